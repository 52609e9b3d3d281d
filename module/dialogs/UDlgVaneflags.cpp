/*
 * Lists the flags with given codes that apply to the current company and its country. Each show
 * first reads the country through QryTemporal, then builds and opens the flag query on QryGnVanef,
 * whose open and close handlers copy its rows to the grid. The codes and the connection are fixed
 * at construction. The data sets come from a form definition, which must be loaded before they are
 * looked up by name.
 */
#include "dialogs/UDlgVaneflags.h"

#include "ui_UDlgVaneflags.h"

#include "dialogs/URejillaLectura.h"

#include "data/UConsultaTemporal.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "data/USDataSource.h"
#include "db/Definition.h"
#include "db/Field.h"
#include "ui/Application.h"
#include "ui/Guard.h"

#include <QShowEvent>

namespace
{

const QString kSqlEmpresa = QStringLiteral("SELECT * FROM GN_EMPRE WHERE COD_EMPR = :CODEMPR");
// A 0 in the company or country column matches every company or country: company 5 in country 1
// gets rows with EMP_VARI 5 or 0 and PAI_VARI 1 or 0. The condition on the codes is appended to
// this text.
const QString kSqlVaneflags = QStringLiteral(" SELECT COD_VARI, DES_VARI, VAL_VARI  FROM GN_VANEF "
                                             " WHERE ((EMP_VARI = :EMPVARI) OR (EMP_VARI = 0)) AND "
                                             "       ((PAI_VARI = :PAIVARI) OR (PAI_VARI = 0))");
const QString kProveedor = QStringLiteral("DtsPTemporal");

QString ParametroCodigo(int pInNumero)
{
    return QStringLiteral("CODVARI%1").arg(pInNumero);
}

// Closes the data set and points it at the connection with a new statement,
// no filter and the statement's parameters (those it had keep their types).
void PrepararConsulta(SClientDataSet &pConsulta, SDCOMConnection *pConexion, const QString &pStSql)
{
    PrepararConsultaTemporal(pConsulta, pConexion, kProveedor, pStSql);
    pConsulta.setFiltered(false);
    pConsulta.setFilter(QString());
}

} // namespace

// The connection is not owned: its pointer is kept and used at each load, so it has to outlive
// those.
TDlgVaneflags::TDlgVaneflags(QWidget *AOwner, const QStringList &pSlCodVane,
                             SDCOMConnection *pConexionDcom)
    : QDialog(AOwner), FUi(std::make_unique<Ui::TDlgVaneflags>()), fArCodVari(pSlCodVane),
      fDcomConnection(pConexionDcom)
{
    FUi->setupUi(this);
    db::loadDefinition(this, QStringLiteral(":/dialogs/UDlgVaneflags.dfm.json"));
    QryGnVanef = db::component<SClientDataSet>(this, QStringLiteral("QryGnVanef"));
    DtsGnVanef = db::component<SDataSource>(this, QStringLiteral("DtsGnVanef"));
    QryTemporal = db::component<SClientDataSet>(this, QStringLiteral("QryTemporal"));

    // The handlers are in place before the first show opens the query; otherwise that opening
    // would fill neither the calculated column nor the grid.
    QryGnVanef->onCalcFields = [this](db::DataSet &) { QryGnVanefCalcFields(); };
    QryGnVanef->afterOpen = [this](db::DataSet &) { MostrarFilas(); };
    QryGnVanef->afterClose = [this](db::DataSet &) { MostrarFilas(); };

    PrepararRejillaLectura(*FUi->DbgGnVanef, true);
    MostrarFilas();
}

TDlgVaneflags::TDlgVaneflags(QWidget *AOwner, const std::vector<QString> &pArCodVane,
                             SDCOMConnection *pConexionDcom)
    : TDlgVaneflags(AOwner, QStringList(pArCodVane.begin(), pArCodVane.end()), pConexionDcom)
{
}

// FUi is destroyed before the base-class destructors run, so a handler called from those would use
// a freed form.
TDlgVaneflags::~TDlgVaneflags()
{
    // The grid goes before the data sets; they must not refill it then.
    QryGnVanef->afterClose = nullptr;
    QryGnVanef->afterOpen = nullptr;
}

// Builds the condition on the codes, with one numbered parameter for each. The loop stops before
// the last code, whose step also closes the bracket: 3 codes give CODVARI1, CODVARI2 and CODVARI3
// joined by OR, while 1 code skips the loop and just gets the bracket. The brackets matter because
// AND binds tighter than OR: without them, later codes would escape the company and country
// conditions.
QString TDlgVaneflags::CondicionCodigos(int pInCodigos)
{
    if (pInCodigos <= 0)
        return QString();
    QString lStCondicion = QStringLiteral(" AND (COD_VARI = :%1 ").arg(ParametroCodigo(1));
    for (int lInCodigo = 2; lInCodigo < pInCodigos; ++lInCodigo)
        lStCondicion += QStringLiteral(" OR COD_VARI = :%1 ").arg(ParametroCodigo(lInCodigo));
    if (pInCodigos > 1)
        lStCondicion += QStringLiteral(" OR COD_VARI = :%1)").arg(ParametroCodigo(pInCodigos));
    else
        lStCondicion += u')';
    return lStCondicion;
}

void TDlgVaneflags::FormShow()
{
    CargarCodigos();
}

// The grid shows DtfDesVari, not DES_VARI, so without this copy the description column would have
// no text.
void TDlgVaneflags::QryGnVanefCalcFields()
{
    QryGnVanef->fieldByName(QStringLiteral("DtfDesVari"))
        ->setAsString(QryGnVanef->fieldByName(QStringLiteral("DES_VARI"))->asString());
}

// The company code is taken from the application's tag. Without an application it is 0, and then
// only rows with EMP_VARI 0 match.
qint16 TDlgVaneflags::EmpresaActual() const
{
    const ui::Application *lAplicacion = ui::Application::forObject(this);
    return lAplicacion ? lAplicacion->tag() : qint16(0);
}

void TDlgVaneflags::LeerPaisEmpresa(qint16 pSmCodEmpr)
{
    PrepararConsulta(*QryTemporal, fDcomConnection, kSqlEmpresa);
    QryTemporal->params().paramByName(QStringLiteral("CODEMPR")).setAsSmallInt(pSmCodEmpr);
    QryTemporal->open();
    // A company that is not found counts as country 1. The result stays in fSmPaiEmpr, so this has
    // to run before PAIVARI is set.
    fSmPaiEmpr = QryTemporal->isEmpty()
                     ? qint16(1)
                     : qint16(QryTemporal->fieldByName(QStringLiteral("PAI_EMPR"))->asInteger());
    QryTemporal->close();
}

void TDlgVaneflags::CargarCodigos()
{
    // A process without codes declares no flags: nothing to list.
    if (fArCodVari.isEmpty()) {
        QryGnVanef->close();
        return;
    }
    const qint16 lSmCodEmpr = EmpresaActual();
    LeerPaisEmpresa(lSmCodEmpr);

    // Every code travels as a parameter, never inside the statement's text.
    PrepararConsulta(*QryGnVanef, fDcomConnection,
                     kSqlVaneflags + CondicionCodigos(int(fArCodVari.size())));
    // List positions start at 0 and parameter names at 1: the first code goes to CODVARI1. The
    // names must match those that CondicionCodigos wrote.
    for (int lInCodigo = 0; lInCodigo < fArCodVari.size(); ++lInCodigo)
        QryGnVanef->params()
            .paramByName(ParametroCodigo(lInCodigo + 1))
            .setAsString(fArCodVari.at(lInCodigo));
    QryGnVanef->params().paramByName(QStringLiteral("EMPVARI")).setAsSmallInt(lSmCodEmpr);
    QryGnVanef->params().paramByName(QStringLiteral("PAIVARI")).setAsSmallInt(fSmPaiEmpr);
    // Opened last, once the parameters hold their values; the afterOpen handler then fills the
    // grid.
    QryGnVanef->open();
}

void TDlgVaneflags::MostrarFilas()
{
    LlenarRejillaLectura(*FUi->DbgGnVanef, *QryGnVanef,
                         {{QStringLiteral("COD_VARI"), 76},
                          {QStringLiteral("DtfDesVari"), 412},
                          {QStringLiteral("VAL_VARI"), 96}});
}

void TDlgVaneflags::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show by the program queries again, so changed values appear; a restore by the window
    // system does not.
    if (!event->spontaneous())
        ui::runGuarded(this, [this] { FormShow(); });
}
