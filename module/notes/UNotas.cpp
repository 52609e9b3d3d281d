/*
 * Sets up the notes window and runs its entry operations. Each operation points the data sets at
 * the caller's server, keeps the user and the scope (form, field, record key), and has a Preparar
 * function set up the query before opening it. The window is then shown modally, except in
 * PExistenNotas, which only reads a count. The handlers for opening and scrolling QryGnNotas bring
 * the employees and files of the current note along with it. While the module loads, the window
 * also registers itself as the one the notes buttons make.
 */
#include "notes/UNotas.h"

#include "ui_UNotas.h"

#include "notes/UNotasBotonEditar.h"
#include "notes/UNotasDatos.h"

#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "db/Definition.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/Format.h"
#include "ui/Desktop.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/Resources.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>

namespace
{

const QString kDefinicion = QStringLiteral(":/notes/UNotas.dfm.json");

// The object name matters: PanelesEstado finds the label again by it and uses the result
// unchecked, so a renamed panel must be renamed there too. The bar owns the label.
QLabel *PanelEstado(QStatusBar &pBarra, const QString &pStNombre, int pInAncho)
{
    auto *lPanel = new QLabel(&pBarra);
    lPanel->setObjectName(pStNombre);
    lPanel->setFixedWidth(pInAncho);
    lPanel->setAlignment(Qt::AlignCenter);
    lPanel->setFrameShape(QFrame::Panel);
    lPanel->setFrameShadow(QFrame::Sunken);
    pBarra.addWidget(lPanel);
    return lPanel;
}

// The print button's picture: a small printer with its sheet.
QIcon IconoImprimir()
{
    QPixmap lImagen(20, 20);
    lImagen.fill(Qt::transparent);
    QPainter lPintor(&lImagen);
    lPintor.setRenderHint(QPainter::Antialiasing);
    lPintor.setPen(QPen(QColor(40, 40, 40), 1));
    lPintor.setBrush(Qt::white);
    lPintor.drawRect(QRectF(5.5, 1.5, 9, 6));
    lPintor.setBrush(QColor(150, 150, 160));
    lPintor.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);
    lPintor.setBrush(Qt::white);
    lPintor.drawRect(QRectF(5.5, 12.5, 9, 6));
    lPintor.setPen(QPen(QColor(120, 120, 120), 1));
    lPintor.drawLine(QPointF(7, 15), QPointF(13, 15));
    lPintor.drawLine(QPointF(7, 17), QPointF(12, 17));
    return QIcon(lImagen);
}

} // namespace

TFrmNotas::TFrmNotas(QWidget *AOwner) : QDialog(AOwner), FUi(std::make_unique<Ui::TFrmNotas>())
{
    FUi->setupUi(this);
    // CustomizeWindowHint turns off the default title bar, so the title, system menu and close
    // button are each asked for; minimise and maximise stay out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui::centerOnScreen(*this);
    // Must run before the lookups below, which find the definition's components by name, and
    // before ConectarEventos, so that the handlers are attached to data sets that exist.
    db::loadDefinition(this, kDefinicion);
    QryGnNotas = db::component<SClientDataSet>(this, QStringLiteral("QryGnNotas"));
    DtsGnNotas = db::component<SDataSource>(this, QStringLiteral("DtsGnNotas"));
    QryExiste = db::component<SClientDataSet>(this, QStringLiteral("QryExiste"));
    QryTemporal = db::component<SClientDataSet>(this, QStringLiteral("QryTemporal"));
    QryUsuarios = db::component<SClientDataSet>(this, QStringLiteral("QryUsuarios"));
    DtsUsuarios = db::component<SDataSource>(this, QStringLiteral("DtsUsuarios"));
    QryGnConot = db::component<SClientDataSet>(this, QStringLiteral("QryGnConot"));
    QryValidar = db::component<SClientDataSet>(this, QStringLiteral("QryValidar"));
    QryGnNfile = db::component<SClientDataSet>(this, QStringLiteral("QryGnNfile"));
    DtsGnNfile = db::component<SDataSource>(this, QStringLiteral("DtsGnNfile"));

    QStatusBar &lBarra = *FUi->StatusBar1;
    PanelEstado(lBarra, QStringLiteral("PnlUsuario"), 80);
    PanelEstado(lBarra, QStringLiteral("PnlEmpresa"), 170)->setText(QStringLiteral("Norvane S.A."));
    PanelEstado(lBarra, QStringLiteral("PnlFecha"), 90);

    FUi->ImgNotas->setPixmap(ui::resourcePicture(QStringLiteral("NOTAS")));
    FUi->SpdBttnGrilla->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    FUi->SpeedButton1->setIcon(IconoImprimir());
    ConectarEventos();
    FormCreate();
}

TFrmNotas::~TFrmNotas()
{
    // The controls go before the data sets; no handler may reach them then.
    DtsGnNotas->onDataChange = nullptr;
    // The data sets are children of the window and are destroyed by the base class, after FUi is
    // gone. One that closes at that point would otherwise call a handler that uses the freed
    // controls.
    for (SClientDataSet *lDataSet :
         {QryGnNotas, QryExiste, QryTemporal, QryUsuarios, QryGnConot, QryValidar, QryGnNfile}) {
        lDataSet->afterScroll = nullptr;
        lDataSet->afterOpen = nullptr;
        lDataSet->afterClose = nullptr;
    }
}

void TFrmNotas::FormCreate()
{
    FUi->PageControl1->setCurrentIndex(0);
}

void TFrmNotas::FormShow()
{
    FUi->DBGrid1->setVisible(false);
    FUi->PageControl1->setVisible(true);
    FUi->SpdBttnGrilla->setChecked(false);
    // Closed first so that opening reads the users afresh from the server of this operation.
    QryUsuarios->close();
    QryUsuarios->open();
    // Reset at each showing, so PVerNota's answer covers only what was changed while the window
    // was up.
    gBoModificado = false;
}

void TFrmNotas::FormClose()
{
    QryGnNotas->close();
}

void TFrmNotas::SpdBttnGrillaClick()
{
    // The grid and the pages exclude each other. What is on screen decides the switch, not the
    // button's checked state, so the two views cannot both end up visible.
    const bool lBoGrilla = !FUi->DBGrid1->isVisible();
    FUi->DBGrid1->setVisible(lBoGrilla);
    FUi->PageControl1->setVisible(!lBoGrilla);
}

void TFrmNotas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for those would reset the view and gBoModificado in the middle of
    // the work.
    if (!event->spontaneous())
        ui::runGuarded(this, [this] { FormShow(); });
}

void TFrmNotas::done(int r)
{
    // Accepting, rejecting and the close button all end in done, so this one question covers every
    // way out. Returning without calling the base class keeps the dialog open. It must come before
    // FormClose, which closes the data set holding the pending note.
    if (!PreguntarCambiosPendientes())
        return;
    ui::runGuarded(this, [this] { FormClose(); });
    QDialog::done(r);
}

void TFrmNotas::ApuntarDataSets(SDCOMConnection *pDCServidor)
{
    FServidor = pDCServidor;
    for (SClientDataSet *lDataSet :
         {QryGnNotas, QryExiste, QryTemporal, QryUsuarios, QryGnConot, QryValidar, QryGnNfile})
        lDataSet->setRemoteServer(pDCServidor);
}

void TFrmNotas::PanelesEstado()
{
    FUi->StatusBar1->findChild<QLabel *>(QStringLiteral("PnlUsuario"))->setText(FUsuario);
    // In this format nn stands for minutes. The time is this machine's clock at the moment of the
    // call, not the server's.
    FUi->StatusBar1->findChild<QLabel *>(QStringLiteral("PnlFecha"))
        ->setText(rtl::formatDateTime(QStringLiteral("ddddd hh:nn"), rtl::DateTime::now()));
}

void TFrmNotas::MostrarModal()
{
    // The destructor closes the notes when the modal loop ends, also when it ends by an exception.
    struct Cierre {
        SClientDataSet *notas;
        ~Cierre() { notas->close(); }
    } lCierre{QryGnNotas};
    ui::execModal(*this);
}

void TFrmNotas::PrepararVentana(SDCOMConnection *pDCServidor, const QString &pStUsuario,
                                const QString &pStForma, const QString &pStCampo,
                                const QString &pStTema)
{
    // Sets only what the showing operations share. The titles and FAliasName are left to each
    // caller, and those a caller does not set keep their earlier values.
    ApuntarDataSets(pDCServidor);
    FUsuario = pStUsuario;
    PanelesEstado();
    FNombreForma = pStForma;
    FNombreCampo = pStCampo;
    FTemaCampo = pStTema;
}

void TFrmNotas::PGenerarNotas(QObject *, SDCOMConnection *pDCServidor,
                              const QString &pCodigoUsuario, const QString &pNombreForma,
                              const QString &pTituloForma, const QString &pNombreCampo,
                              const QString &pTituloCampo, const QString &pTemaCampo)
{
    PrepararVentana(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo);
    FTituloForma = pTituloForma;
    FTituloCampo = pTituloCampo;
    PrepararNotasEnAlcance(*QryGnNotas, pDCServidor,
                           {pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo});
    // Opened before the window is shown: if the server fails here, the exception leaves the method
    // and no window appears.
    QryGnNotas->open();
    // Without a field the notes belong to the whole form and its title is enough. With one, form
    // "Empleados", field title "Codigo" and key "1045" give "Empleados-Codigo-1045".
    setWindowTitle(pNombreCampo.isEmpty() ? pTituloForma
                                          : pTituloForma + u'-' + pTituloCampo + u'-' + pTemaCampo);
    MostrarModal();
}

void TFrmNotas::PGenerarNotaUnica(QObject *, SDCOMConnection *pDCServidor,
                                  const QString &pCodigoUsuario, const QString &pNombreForma,
                                  const QString &pTituloForma, const QString &pNombreCampo,
                                  const QString &pTituloCampo, const QString &pTemaCampo,
                                  int pRmtNota)
{
    PrepararVentana(pDCServidor, pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo);
    FTituloForma = pTituloForma;
    FTituloCampo = pTituloCampo;
    // The printing library reads the note's number from the alias.
    FAliasName = QString::number(pRmtNota);
    // The navigator offers no insertion or movement, since this operation deals with a single
    // existing note. Nothing here gives the other buttons back.
    FUi->DBNvgNotas->setBotonesVisibles({TBotonNavegador::Borrar, TBotonNavegador::Editar,
                                         TBotonNavegador::Aplicar, TBotonNavegador::Cancelar});
    PrepararNotaUnica(*QryGnNotas, pDCServidor, pCodigoUsuario, pNombreForma, pRmtNota);
    QryGnNotas->open();
    setWindowTitle(pNombreCampo.isEmpty() ? pNombreForma
                                          : pNombreForma + u'-' + pTituloCampo + u'-' + pTemaCampo);
    MostrarModal();
}

bool TFrmNotas::PExistenNotas(QObject *, SDCOMConnection *pDCServidor,
                              const QString &pCodigoUsuario, const QString &pNombreForma,
                              const QString &pNombreCampo, const QString &pTemaCampo,
                              const QString &pAliasName)
{
    // Sets the state itself instead of calling PrepararVentana, which would also write the status
    // panels of a window that is not shown.
    ApuntarDataSets(pDCServidor);
    FUsuario = pCodigoUsuario;
    FNombreForma = pNombreForma;
    FNombreCampo = pNombreCampo;
    FTemaCampo = pTemaCampo;
    FAliasName = pAliasName;
    PrepararExistenNotas(*QryExiste, pDCServidor,
                         {pCodigoUsuario, pNombreForma, pNombreCampo, pTemaCampo});
    // Closes both data sets on the way out, whether a value is returned or an exception leaves the
    // method.
    struct Cierre {
        SClientDataSet *existe;
        SClientDataSet *notas;
        ~Cierre()
        {
            existe->close();
            notas->close();
        }
    } lCierre{QryExiste, QryGnNotas};
    QryExiste->open();
    // The count is read before lCierre closes the data set, because a return value is computed
    // before local objects are destroyed. A count of 3 gives true, 0 gives false.
    return QryExiste->fieldByName(QStringLiteral("EXISTE"))->asInteger() > 0;
}

QString TFrmNotas::PVerNota(QObject *, SDCOMConnection *pDCServidor, const QString &pCodUsua,
                            const QString &pStForNota, int pInRmtNota)
{
    // Field and key stay empty: the note is found by its form key and number alone.
    PrepararVentana(pDCServidor, pCodUsua, pStForNota, QString(), QString());
    FAliasName = QString::number(pInRmtNota);
    PrepararVerNota(*QryGnNotas, pDCServidor, pStForNota, pInRmtNota);
    QryGnNotas->open();
    setWindowTitle(QStringLiteral("Nota"));
    MostrarModal();
    // Read after the modal loop; FormShow had set it to false when the window appeared.
    return gBoModificado ? QStringLiteral("S") : QStringLiteral("N");
}

void TFrmNotas::QryGnNotasAfterOpen()
{
    AbrirEmpleados(false);
    DBChckBxAlertaClick();
}

void TFrmNotas::QryGnNotasAfterScroll()
{
    const db::Field &lNumero = *QryGnNotas->fieldByName(QStringLiteral("RMT_NOTA"));
    // On a row without a number, such as a note not yet numbered, FRMT_NOTA keeps the number of
    // the last note visited.
    if (!lNumero.isNull())
        FRMT_NOTA = lNumero.asInteger();
    AbrirEmpleados(true);
    // Needs no check here: CargarArchivos leaves the list closed when there is no note or no
    // number.
    CargarArchivos();
}

void RegistrarFrmNotas()
{
    // Only the maker is stored, so no widget is created during static initialisation, before the
    // application object exists. An owner that is not a widget casts to nullptr and gives a window
    // without a parent. The returned pointer must be released before the owner is destroyed, or
    // both would delete the window.
    RegistrarFabricaFrmNotas([](QObject *pOwner) -> std::unique_ptr<IFrmNotas> {
        return std::make_unique<TFrmNotas>(qobject_cast<QWidget *>(pOwner));
    });
}

namespace
{

// Every notes button of the module opens this window.
const bool kRegistrada = (RegistrarFrmNotas(), true);

} // namespace
