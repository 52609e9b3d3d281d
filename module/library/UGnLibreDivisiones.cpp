// Names of the political-administrative division: country, department,
// municipality and locality, from the division data sets kept open after
// their first use, or asked of the application server.
#include "library/UGnLibre.h"

#include "data/USClientDataSet.h"
#include "data/USDatabase.h"
#include "wire/RemoteConnection.h"

#include "db/Definition.h"
#include "db/Field.h"

#include "rtl/Exception.h"

namespace
{

// Turns division codes into names in two ways. LocalQuerys opens four client data sets on first
// use and locates each level by its own code together with the codes of the levels above it,
// giving this text when no row matches. DiviPol sends the codes to the server in one call and
// copies the reply into fields of the caller's data set. EnlazarComponentesConsultas must run
// before LocalQuerys, which uses the data set pointers it sets.
const QString kStNoExiste = QStringLiteral("NO EXISTE");

// A set that is already open keeps its rows and its server, so a different connection passed later
// has no effect on it until the set is closed.
void AbrirDivision(SClientDataSet &pCds, wire::RemoteConnection *pConexion)
{
    if (pCds.active())
        return;
    pCds.setRemoteServer(pConexion);
    pCds.setProviderName(QStringLiteral("DtsPTemporal"));
    pCds.open();
}

// The text of the result field of the row located by the fields and values.
bool Nombre(SClientDataSet &pCds, const QString &pStCampos, const rtl::Variant &pVaValores,
            const QString &pStCampoNombre, QString &pStNombre)
{
    // Without a match the output text is left untouched, so the caller has to supply the
    // replacement.
    if (!pCds.locate(pStCampos, pVaValores))
        return false;
    pStNombre = pCds.fieldByName(pStCampoNombre)->asString();
    return true;
}

} // namespace

void TDtmGnLibre::EnlazarComponentesConsultas()
{
    DBGnLibre = db::component<SDatabase>(this, QStringLiteral("DBGnLibre"));
    DBGnLibre->afterConnect = [this](db::Connection &pConexion) {
        DBGnLibreAfterConnect(static_cast<QObject *>(&pConexion));
    };
    QryPais = db::component<SClientDataSet>(this, QStringLiteral("QryPais"));
    QryDpto = db::component<SClientDataSet>(this, QStringLiteral("QryDpto"));
    QryMpio = db::component<SClientDataSet>(this, QStringLiteral("QryMpio"));
    QryLoca = db::component<SClientDataSet>(this, QStringLiteral("QryLoca"));
}

void TDtmGnLibre::LocalQuerys(wire::RemoteConnection *DComConnection, const rtl::Variant &Pais,
                              const rtl::Variant &Dpto, const rtl::Variant &Mpio,
                              const rtl::Variant &Loca, QString &NomPais, QString &NomDpto,
                              QString &NomMpio, QString &NomLoca)
{
    for (SClientDataSet *lCds : {QryPais, QryDpto, QryMpio, QryLoca})
        AbrirDivision(*lCds, DComConnection);

    if (!Nombre(*QryPais, QStringLiteral("cod_pais"), Pais, QStringLiteral("nom_pais"), NomPais))
        NomPais = kStNoExiste;
    if (!Nombre(*QryDpto, QStringLiteral("cod_pais;cod_dpto"), rtl::Variant::arrayOf({Pais, Dpto}),
                QStringLiteral("nom_mpio"), NomDpto))
        NomDpto = kStNoExiste;
    if (!Nombre(*QryMpio, QStringLiteral("cod_pais;cod_dpto;cod_mpio"),
                rtl::Variant::arrayOf({Pais, Dpto, Mpio}), QStringLiteral("nom_mpio"), NomMpio))
        NomMpio = kStNoExiste;
    // The locality is optional: a null code leaves the name blank without a search.
    NomLoca.clear();
    if (!Loca.isNull() && !Nombre(*QryLoca, QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"),
                                  rtl::Variant::arrayOf({Pais, Dpto, Mpio, Loca}),
                                  QStringLiteral("nom_mpio"), NomLoca)) {
        if (!(EsNumero(Loca) && Loca.toDouble() == 0))
            NomLoca = kStNoExiste;
    }
}

void TDtmGnLibre::DiviPol(wire::RemoteConnection *pDcomCnction, db::DataSet *pDataSet,
                          const QStringList &pArCampos, const QList<rtl::Variant> &pArCodigos)
{
    // The bounds are inclusive: four codes give 0 to 3, and an empty list gives 0 to -1, an array
    // without elements.
    rtl::Variant lVaSolicitud = rtl::Variant::array(0, int(pArCodigos.size()) - 1);
    for (int i = 0; i < pArCodigos.size(); ++i)
        lVaSolicitud[i] = pArCodigos.at(i).isNull() ? rtl::Variant(0) : pArCodigos.at(i);
    rtl::Variant lVaRespuesta = rtl::Variant::array(0, -1);
    rtl::Variant lVaError = QString();
    const rtl::Variant lVaResultado =
        pDcomCnction->call(QStringLiteral("DiviPol"), {lVaSolicitud, lVaRespuesta, lVaError});
    // Raised before the loop below, so a failed call leaves the data set's fields as they were.
    if (lVaResultado.toInt() != 0)
        throw rtl::Exception(rtl::varToStr(lVaError));
    // Fields and reply elements pair by position, counted from the reply's own lower bound, so the
    // reply needs at least as many elements as there are field names. Starting the edit and
    // posting it are left to the caller.
    for (int i = 0; i < pArCampos.size(); ++i)
        pDataSet->fieldByName(pArCampos.at(i))
            ->setAsString(rtl::varToStr(lVaRespuesta.at(lVaRespuesta.arrayLow() + i)));
}
