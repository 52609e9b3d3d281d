// TFrmNotas: the window's handlers connected to its controls and data sets.
#include "notes/UNotas.h"

#include "ui_UNotas.h"

#include "notes/UNotasBotonEditar.h"

#include "data/USClientDataSet.h"
#include "data/USDataSource.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/Guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Binds controls, data sources and data set events to this window's methods. The data sets must
// already have their fields, since several are looked up by name here to set handlers, limits and
// sizes. The handlers capture this, so they must not fire after the window is gone.
void TFrmNotas::ConectarEventos()
{
    ui::connectGuarded(FUi->SpdBttnGrilla, &QToolButton::clicked, this,
                       &TFrmNotas::SpdBttnGrillaClick);
    ui::connectGuarded(FUi->SpeedButton1, &QToolButton::clicked, this,
                       &TFrmNotas::SpeedButton1Click);
    ui::connectGuarded(FUi->BtnAbrir, &QPushButton::clicked, this, &TFrmNotas::BtnAbrirClick);

    FUi->DBNvgNotas->setDataSource(DtsGnNotas);
    // The line above has already linked the navigator to DtsGnNotas. Swapping the two would let
    // the navigator enable Editar again after this link had disabled it for an empty data set.
    FEnlaceBotonEditar = std::make_unique<TEnlaceBotonEditar>(*FUi->DBNvgNotas, *DtsGnNotas);
    // QryGnNotasBeforeDelete asks for itself; leaving the navigator's confirmation on would put
    // the question twice.
    FUi->DBNvgNotas->setConfirmDelete(false);
    FUi->DBNvgNotas->setBotonesVisibles(
        {TBotonNavegador::Primero, TBotonNavegador::Anterior, TBotonNavegador::Siguiente,
         TBotonNavegador::Ultimo, TBotonNavegador::Insertar, TBotonNavegador::Borrar,
         TBotonNavegador::Editar, TBotonNavegador::Aplicar, TBotonNavegador::Cancelar});
    // Leaving a note that is being written asks first.
    FUi->DBNvgNotas->BeforeAction = [this](TNavegadorDatos &, TBotonNavegador pBoton) {
        switch (pBoton) {
        case TBotonNavegador::Primero:
        case TBotonNavegador::Anterior:
        case TBotonNavegador::Siguiente:
        case TBotonNavegador::Ultimo:
        case TBotonNavegador::Insertar:
        case TBotonNavegador::Refrescar:
            // A negative answer raises Abort before the navigator acts, so the user stays on the
            // note being written. Editar, Aplicar, Cancelar and Borrar fall to the default because
            // they work on the current note instead of leaving it.
            if (!PreguntarCambiosPendientes())
                throw rtl::Abort(QString());
            break;
        default:
            break;
        }
    };
    FUi->ZNavegador2->setDataSource(DtsGnNfile);
    // The attachments are deleted after the window's own question.
    FUi->ZNavegador2->setConfirmDelete(false);
    FUi->ZNavegador2->BeforeAction = [this](TNavegadorDatos &, TBotonNavegador pBoton) {
        // The question is tied to the button, not to QryGnNfile, so the loop in
        // QryGnNotasBeforeDelete can remove a note's attachments without asking for each one.
        if (pBoton == TBotonNavegador::Borrar && !ConfirmarBorrado())
            throw rtl::Abort(QString());
    };
    FUi->ZNavegador2->setBotonesVisibles({TBotonNavegador::Insertar, TBotonNavegador::Borrar,
                                          TBotonNavegador::Editar, TBotonNavegador::Aplicar,
                                          TBotonNavegador::Cancelar});

    // Holding the controls through their common ui::DBFieldControl base lets one loop bind edits,
    // check boxes, memo, radio group and lookup alike. The priority combo and the date picker are
    // bound separately further down.
    const std::pair<ui::DBFieldControl *, const char *> lCampos[] = {
        {FUi->DBEdtTema, "TEM_NOTA"},       {FUi->DBEdtNota1, "DES_NOT1"},
        {FUi->DBEdtNota2, "DES_NOT2"},      {FUi->DBEdtNota3, "DES_NOT3"},
        {FUi->DBEdtNota4, "DES_NOT4"},      {FUi->DBEdtNota5, "DES_NOT5"},
        {FUi->DBEdtFecha, "FEC_ALER"},      {FUi->DBChckBxAlerta, "ALE_NOTA"},
        {FUi->DBChckBxCorreo, "COR_ALER"},  {FUi->DBChckBxCumplida, "CUM_ALER"},
        {FUi->DBChckBxMostrar, "MOS_NOTA"}, {FUi->DBMemoTexto, "LIT_NOTA"},
        {FUi->DBRdGrpTipo, "TIP_ALER"},     {FUi->DBLkpCmbBxUsuAlte, "USU_ALTE"}};
    for (const auto &[lControl, lCampo] : lCampos) {
        lControl->setDataSource(DtsGnNotas);
        lControl->setDataField(QString::fromLatin1(lCampo));
    }

    // Each note line shows how much of its room it uses, so that a line that
    // reaches the field's length stops visibly instead of being cut unseen.
    const std::pair<QLineEdit *, QLabel *> lLineas[] = {{FUi->DBEdtNota1, FUi->LblLongitudNota1},
                                                        {FUi->DBEdtNota2, FUi->LblLongitudNota2},
                                                        {FUi->DBEdtNota3, FUi->LblLongitudNota3},
                                                        {FUi->DBEdtNota4, FUi->LblLongitudNota4},
                                                        {FUi->DBEdtNota5, FUi->LblLongitudNota5}};
    for (int i = 0; i < int(std::size(lLineas)); ++i) {
        QLabel *lLongitud = lLineas[i].second;
        // Index 0 stands for DES_NOT1, so lLineas must list the lines in column order or a label
        // would show another column's limit.
        const int lInMaximo =
            QryGnNotas->fieldByName(QStringLiteral("DES_NOT%1").arg(i + 1))->size();
        // Both values are captured by copy because these locals are gone when the signal fires.
        // With 12 characters typed in a field of size 80 the label reads "12/80".
        const auto lMostrar = [lLongitud, lInMaximo](const QString &pStTexto) {
            lLongitud->setText(QStringLiteral("%1/%2").arg(pStTexto.size()).arg(lInMaximo));
        };
        // textChanged fires only when the text changes, so the label gets its starting "0/..."
        // here.
        lMostrar(QString());
        // With the label as context object, Qt drops the connection when the label is destroyed,
        // and the lambda never touches a dead pointer.
        connect(lLineas[i].first, &QLineEdit::textChanged, lLongitud, lMostrar);
    }

    FUi->DBRdGrpTipo->setItems({QStringLiteral("Genérica"), QStringLiteral("Usuario")});
    // Values pair with the captions by position: "Genérica" stores "G" and "Usuario" stores "U",
    // the value QryGnNotasNewRecord gives a new note.
    FUi->DBRdGrpTipo->setValues({QStringLiteral("G"), QStringLiteral("U")});
    FUi->DBRdGrpTipo->setColumns(2);
    FUi->DBLkpCmbBxUsuAlte->setListSource(DtsUsuarios);
    FUi->DBLkpCmbBxUsuAlte->setListField(QStringLiteral("nom_usua;cod_usua"));
    // The list shows name and code, but it is the code that goes into USU_ALTE, and
    // LeerDestinatario later looks up the mailbox by it.
    FUi->DBLkpCmbBxUsuAlte->setKeyField(QStringLiteral("cod_usua"));

    FUi->DBGrid1->setDataSource(DtsGnNotas);
    const std::pair<const char *, int> lColumnas[] = {
        {"TEM_NOTA", 160}, {"ALE_NOTA", 40},  {"FEC_ALER", 110}, {"CUM_ALER", 40},
        {"PRI_ALER", 40},  {"COR_ALER", 40},  {"FEC_NOTA", 110}, {"DES_NOT1", 160},
        {"DES_NOT2", 160}, {"DES_NOT3", 160}, {"DES_NOT4", 160}, {"DES_NOT5", 160}};
    for (const auto &[lCampo, lAncho] : lColumnas)
        FUi->DBGrid1->columns()->add(QString::fromLatin1(lCampo))->setWidth(lAncho);
    FUi->DBGrid2->setDataSource(DtsGnNfile);
    FUi->DBGrid2->columns()->add(QStringLiteral("DES_FILE"))->setWidth(120);
    ui::DBGridColumn *lRuta = FUi->DBGrid2->columns()->add(QStringLiteral("RUT_FILE"));
    lRuta->setWidth(190);
    lRuta->setButtonStyle(ui::DBGridColumn::ButtonStyle::Ellipsis);
    ui::connectGuarded(FUi->DBGrid2, &ui::DBGrid::editButtonClicked, this, [this] {
        // There may be no selected column, hence the null test; only the path column's button
        // leads to DBGrid2EditButtonClick.
        const ui::DBGridColumn *lColumna = FUi->DBGrid2->selectedColumn();
        if (lColumna && lColumna->fieldName() == QLatin1String("RUT_FILE"))
            DBGrid2EditButtonClick();
    });
    ui::connectGuarded(FUi->DBGrid2, &ui::DBGrid::doubleClicked, this, &TFrmNotas::BtnAbrirClick);

    FUi->ZsFchCumplir->setDataSource(DtsGnNotas);
    FUi->ZsFchCumplir->setDatField(QStringLiteral("FEC_ALER"));

    TDBCmbCodigoBox &lPrio = *FUi->DBCCBPrio;
    lPrio.setStyle(TDBCmbCodigoBox::TComboStyle::OwnerDrawFixed);
    lPrio.setItems({QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")});
    // Codes pair with the items by position, so choosing "Media" stores "1". Reordering either
    // list changes the meaning of saved notes, and the pictures in kImagenesPrioridad follow the
    // same order.
    lPrio.setCodigos({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    lPrio.setDataSource(DtsGnNotas);
    lPrio.setDataField(QStringLiteral("PRI_ALER"));
    lPrio.OnDrawItem = [this](TDBCmbCodigoBox &, int pInIndice, QPainter &pPintor,
                              const QRect &pRect,
                              QStyle::State) { DBCCBPrioDrawItem(pInIndice, pPintor, pRect); };

    // The alert controls follow the note's "Alertas" value, however it changes.
    DtsGnNotas->onDataChange = [this](db::DataSource &, db::Field *pCampo) {
        // A notice without a field is not limited to one column, as when another note becomes
        // current, so the alert controls are worked out again then too. Changes to other columns
        // are ignored.
        if (!pCampo || pCampo->fieldName() == QLatin1String("ALE_NOTA"))
            DBChckBxAlertaClick();
    };

    // Texts longer than their columns are refused, never cut.
    for (const char *lCampo :
         {"TEM_NOTA", "CON_CAMP", "DES_NOT1", "DES_NOT2", "DES_NOT3", "DES_NOT4", "DES_NOT5"})
        QryGnNotas->fieldByName(QString::fromLatin1(lCampo))->setRefusesLongText(true);
    for (const char *lCampo : {"RUT_FILE", "DES_FILE"})
        QryGnNfile->fieldByName(QString::fromLatin1(lCampo))->setRefusesLongText(true);

    // A change the server refuses is undone in the data set; the window
    // writes the note again and says why (GuardarEnServidor).
    QryGnNotas->onReconcileError = [this](db::DataSet &, db::ReconcileError &pError, db::UpdateKind,
                                          db::ReconcileAction &pAccion) {
        // Kept for later because this handler only records the reason; QryGnNotasAfterDelete, for
        // one, shows it to the user. Cancel is handed back through the reference parameter.
        FStRechazo = pError.message();
        pAccion = db::ReconcileAction::Cancel;
    };
    QryGnNotas->onNewRecord = [this](db::DataSet &) { QryGnNotasNewRecord(); };
    // This also runs for assignments made in code, such as the one in QryGnNotasNewRecord, and not
    // only for the user's clicks.
    QryGnNotas->fieldByName(QStringLiteral("ALE_NOTA"))->onChange = [this](db::Field &) {
        ALE_NOTAChange();
    };
    // The handlers of a save work as a pair: the first can still refuse by throwing and fixes the
    // note's number, the second sends the row to the server and then the e-mail.
    QryGnNotas->beforePost = [this](db::DataSet &) { QryGnNotasBeforePost(); };
    QryGnNotas->afterPost = [this](db::DataSet &) { QryGnNotasAfterPost(); };
    QryGnNotas->afterEdit = [this](db::DataSet &) { QryGnNotasAfterEdit(); };
    QryGnNotas->beforeDelete = [this](db::DataSet &) { QryGnNotasBeforeDelete(); };
    QryGnNotas->afterDelete = [this](db::DataSet &) { QryGnNotasAfterDelete(); };
    QryGnNotas->afterOpen = [this](db::DataSet &) { QryGnNotasAfterOpen(); };
    QryGnNotas->afterScroll = [this](db::DataSet &) { QryGnNotasAfterScroll(); };

    // The attachments have no handler before a save or a deletion here; the confirmation sits in
    // ZNavegador2's BeforeAction.
    QryGnNfile->onNewRecord = [this](db::DataSet &) { QryGnNfileNewRecord(); };
    QryGnNfile->afterEdit = [this](db::DataSet &) { QryGnNfileAfterEdit(); };
    QryGnNfile->afterPost = [this](db::DataSet &) { QryGnNfileAfterPost(); };
    QryGnNfile->afterDelete = [this](db::DataSet &) { QryGnNfileAfterDelete(); };

    // Inserting and editing go through the same check, so a condition added there applies to both.
    QryGnConot->beforeInsert = [this](db::DataSet &) { QryGnConotBeforeInsertOrEdit(); };
    QryGnConot->beforeEdit = [this](db::DataSet &) { QryGnConotBeforeInsertOrEdit(); };
    QryGnConot->onNewRecord = [this](db::DataSet &) { QryGnConotNewRecord(); };
    QryGnConot->fieldByName(QStringLiteral("COD_EMPL"))->onChange = [this](db::Field &) {
        COD_EMPLChange();
    };
    QryGnConot->onCalcFields = [this](db::DataSet &) { QryGnConotCalcFields(); };
    QryGnConot->afterPost = [this](db::DataSet &) { QryGnConotAfterPost(); };
}
