#include "export/DOrvalt.h"

#include "data/USClientDataSet.h"
#include "export/IFrmOrvalt.h"
#include "library/UGnLibre.h"

#include "db/Definition.h"
#include "rtl/Format.h"

#include <QStringList>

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
    const TDtmGnLibre &lLib = *DtmGnLibre;
    const auto lAjustar = [&lLib](qint16 pSmLongitud, const QString &pStCadena, char16_t pChCorte,
                                  char16_t pChRelleno, char16_t pChAlineacion) {
        return lLib.CorregirLongitud(pSmLongitud, pStCadena, pChCorte, pChRelleno, pChAlineacion);
    };
    const db::DataSet &lCds = *cdsOrvalt;
    const QString lStNaturaleza = TextoCampo(lCds, "NAT_TRAN");
    const QString lStValor = TextoImporte();
    const QString lStCero = QStringLiteral("0");

    // Every field but the last is followed by the separator; the last one
    // carries it inside its fitted width.
    const QStringList lLstCampos = {
        lAjustar(6, QStringLiteral("      "), u'D', u' ', u'I'),
        lAjustar(4, QStringLiteral("1850"), u'D', u'0', u'I'),
        lAjustar(2, QStringLiteral("CO"), u'D', u' ', u'I'),
        lAjustar(3, TextoCampo(lCds, "COD_UNEG"), u'D', u'0', u'I'),
        lAjustar(6, TextoCampo(lCds, "COD_CCOS"), u'I', u'0', u'D'),
        lAjustar(8, TextoCampo(lCds, "COD_CUEN"), u'I', u' ', u'D'),
        lAjustar(8, QStringLiteral("00000000"), u'I', u' ', u'D'),
        lAjustar(8, QStringLiteral("SPLT1003"), u'I', u' ', u'D'),
        lAjustar(4, QStringLiteral("0000"), u'D', u'0', u'I'),
        lStNaturaleza == u"D" ? lStValor : lStCero,
        lStNaturaleza == u"C" ? lStValor : lStCero,
        lAjustar(40, TextoCampo(lCds, "OBS_ERVA"), u'D', u' ', u'I'),
        QStringLiteral("Individual"),
        lAjustar(9, TextoCampo(lCds, "NIT_TERC"), u'D', u' ', u'I'),
        lAjustar(8, QStringLiteral(" "), u'D', u' ', u'I'),
    };
    return lLstCampos.join(pStSeparador) + pStSeparador +
           lAjustar(16, pStNombreTercero + pStSeparador, u'D', u' ', u'I');
}

QString TDtmOrvalt::TextoImporte() const
{
    return rtl::floatToStr(cdsOrvalt->fieldByName(QStringLiteral("VAL_TRAN"))->asFloat());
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
