// TFrmNotas: the window's handlers connected to its controls and data sets.
#include "notes/UNotas.h"

#include "ui_UNotas.h"

#include "data/USClientDataSet.h"
#include "data/USDataSource.h"
#include "db/Field.h"
#include "ui/Guard.h"

#include <QPushButton>
#include <QToolButton>

void TFrmNotas::ConectarEventos()
{
    ui::connectGuarded(FUi->SpdBttnGrilla, &QToolButton::clicked, this,
                       &TFrmNotas::SpdBttnGrillaClick);
    ui::connectGuarded(FUi->SpeedButton1, &QToolButton::clicked, this,
                       &TFrmNotas::SpeedButton1Click);
    ui::connectGuarded(FUi->BtnAbrir, &QPushButton::clicked, this, &TFrmNotas::BtnAbrirClick);

    FUi->DBNvgNotas->setDataSource(DtsGnNotas);
    FUi->DBNvgNotas->setConfirmDelete(false);
    FUi->DBNvgNotas->setBotonesVisibles(
        {TBotonNavegador::Primero, TBotonNavegador::Anterior, TBotonNavegador::Siguiente,
         TBotonNavegador::Ultimo, TBotonNavegador::Insertar, TBotonNavegador::Borrar,
         TBotonNavegador::Editar, TBotonNavegador::Aplicar, TBotonNavegador::Cancelar});
    FUi->ZNavegador2->setDataSource(DtsGnNfile);
    FUi->ZNavegador2->setBotonesVisibles({TBotonNavegador::Insertar, TBotonNavegador::Borrar,
                                          TBotonNavegador::Editar, TBotonNavegador::Aplicar,
                                          TBotonNavegador::Cancelar});

    FUi->ZsFchCumplir->setDataSource(DtsGnNotas);
    FUi->ZsFchCumplir->setDatField(QStringLiteral("FEC_ALER"));

    TDBCmbCodigoBox &lPrio = *FUi->DBCCBPrio;
    lPrio.setStyle(TDBCmbCodigoBox::TComboStyle::OwnerDrawFixed);
    lPrio.setItems({QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")});
    lPrio.setCodigos({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    lPrio.setDataSource(DtsGnNotas);
    lPrio.setDataField(QStringLiteral("PRI_ALER"));
    lPrio.OnDrawItem = [this](TDBCmbCodigoBox &, int pInIndice, QPainter &pPintor,
                              const QRect &pRect,
                              QStyle::State) { DBCCBPrioDrawItem(pInIndice, pPintor, pRect); };

    // The alert controls follow the note's "Alertas" value, however it changes.
    DtsGnNotas->onDataChange = [this](db::DataSource &, db::Field *pCampo) {
        if (!pCampo || pCampo->fieldName() == QLatin1String("ALE_NOTA"))
            DBChckBxAlertaClick();
    };

    QryGnNotas->onNewRecord = [this](db::DataSet &) { QryGnNotasNewRecord(); };
    QryGnNotas->fieldByName(QStringLiteral("ALE_NOTA"))->onChange = [this](db::Field &) {
        ALE_NOTAChange();
    };
    QryGnNotas->beforePost = [this](db::DataSet &) { QryGnNotasBeforePost(); };
    QryGnNotas->afterPost = [this](db::DataSet &) { QryGnNotasAfterPost(); };
    QryGnNotas->afterEdit = [this](db::DataSet &) { QryGnNotasAfterEdit(); };
    QryGnNotas->beforeDelete = [this](db::DataSet &) { QryGnNotasBeforeDelete(); };
    QryGnNotas->afterDelete = [this](db::DataSet &) { QryGnNotasAfterDelete(); };
    QryGnNotas->afterOpen = [this](db::DataSet &) { QryGnNotasAfterOpen(); };
    QryGnNotas->afterScroll = [this](db::DataSet &) { QryGnNotasAfterScroll(); };

    QryGnNfile->onNewRecord = [this](db::DataSet &) { QryGnNfileNewRecord(); };
    QryGnNfile->afterEdit = [this](db::DataSet &) { QryGnNfileAfterEdit(); };
    QryGnNfile->afterPost = [this](db::DataSet &) { QryGnNfileAfterPost(); };

    QryGnConot->beforeInsert = [this](db::DataSet &) { QryGnConotBeforeInsertOrEdit(); };
    QryGnConot->beforeEdit = [this](db::DataSet &) { QryGnConotBeforeInsertOrEdit(); };
    QryGnConot->onNewRecord = [this](db::DataSet &) { QryGnConotNewRecord(); };
    QryGnConot->fieldByName(QStringLiteral("COD_EMPL"))->onChange = [this](db::Field &) {
        COD_EMPLChange();
    };
    QryGnConot->onCalcFields = [this](db::DataSet &) { QryGnConotCalcFields(); };
    QryGnConot->afterPost = [this](db::DataSet &) { QryGnConotAfterPost(); };
}
