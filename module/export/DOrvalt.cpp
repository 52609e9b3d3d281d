#include "export/DOrvalt.h"

#include "data/USClientDataSet.h"
#include "export/DOrvaltLinea.h"
#include "export/IFrmOrvalt.h"

#include "db/Definition.h"

TDtmOrvalt *DtmOrvalt = nullptr;

namespace
{

QString TextoCampo(const db::DataSet &pDataSet, const char *pStCampo)
{
    return pDataSet.fieldByName(QLatin1String(pStCampo))->asString();
}

// First name, a blank and last name of the third party found by CdsTerce;
// just the blank when it is closed or found nobody.
QString NombreTercero(const db::DataSet &pCdsTerce)
{
    QString lStNombre, lStApellido;
    if (pCdsTerce.active() && !pCdsTerce.isEmpty()) {
        lStNombre = TextoCampo(pCdsTerce, "NOM_TERC").trimmed();
        lStApellido = TextoCampo(pCdsTerce, "APE_TERC").trimmed();
    }
    return lStNombre + u' ' + lStApellido;
}

// The record the fields of an open data set read now.
db::RecordId RegistroActual(const db::DataSet &pDataSet)
{
    pDataSet.checkActive();
    return pDataSet.activeRecord();
}

} // namespace

TDtmOrvalt::TDtmOrvalt(QObject *AOwner) : QObject(AOwner)
{
    db::loadDefinition(this, QStringLiteral(":/export/DOrvalt.dfm.json"));
    cdsOrvalt = db::component<SClientDataSet>(this, QStringLiteral("cdsOrvalt"));
    CdsTerce = db::component<SClientDataSet>(this, QStringLiteral("CdsTerce"));
    cdsOrvalt->afterOpen = [this](db::DataSet &DataSet) { cdsOrvaltAfterOpen(DataSet); };
    cdsOrvalt->afterClose = [this](db::DataSet &DataSet) { cdsOrvaltAfterClose(DataSet); };
    DtmOrvalt = this;
}

TDtmOrvalt::~TDtmOrvalt()
{
    // The data sets go after this object; they must not call back into it.
    cdsOrvalt->afterOpen = nullptr;
    cdsOrvalt->afterClose = nullptr;
    if (DtmOrvalt == this)
        DtmOrvalt = nullptr;
}

QString TDtmOrvalt::generarlinea(const QString &pStSeparador) const
{
    return generarlinea(pStSeparador, NombreTercero(*CdsTerce));
}

QString TDtmOrvalt::generarlinea(const QString &pStSeparador, const QString &pStNombreTercero) const
{
    TLineaOrvalt lLinea(pStSeparador);
    lLinea.Enlazar(*cdsOrvalt);
    return lLinea.Construir(RegistroActual(*cdsOrvalt), pStNombreTercero);
}

QString TDtmOrvalt::TextoImporte() const
{
    TLineaOrvalt lLinea(QString{});
    lLinea.Enlazar(*cdsOrvalt);
    return lLinea.TextoImporte(RegistroActual(*cdsOrvalt));
}

void TDtmOrvalt::cdsOrvaltAfterOpen(db::DataSet &DataSet)
{
    if (FForma)
        FForma->AsignarCaptionGrbDatos(QStringLiteral("Nro. Reg(%1)").arg(DataSet.recordCount()));
}

void TDtmOrvalt::cdsOrvaltAfterClose(db::DataSet &)
{
    if (FForma)
        FForma->AsignarCaptionGrbDatos(QStringLiteral("Nro. Reg(0)"));
}
