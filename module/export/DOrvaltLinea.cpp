/*
 * Builds a line of sixteen fields from one record, some constant and some read from the data set,
 * all but three fitted to a width. Enlazar comes first; Inicio then makes the first fifteen fields
 * and FinDeLinea the last, in a buffer of its own, so the two can be made apart or joined at once
 * by Construir. Inicio also leaves behind the values that Movimiento reports.
 */
#include "export/DOrvaltLinea.h"

#include "library/UGnLibre.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Format.h"

namespace
{

void Ajustar(QString &pStLinea, qint16 pSmLongitud, QStringView pStCadena, char16_t pChCorte,
             char16_t pChRelleno, char16_t pChAlineacion)
{
    TDtmGnLibre::AgregarLongitudCorregida(pStLinea, pSmLongitud, pStCadena, pChCorte, pChRelleno,
                                          pChAlineacion);
}

} // namespace

// Keeps plain pointers into pCds, which must outlive their use. A field not found stays null here,
// and its error waits until a row is read.
void TLineaOrvalt::Enlazar(const db::DataSet &pCds)
{
    FCds = &pCds;
    FUnidad = pCds.findField(QStringLiteral("COD_UNEG"));
    FCentroCosto = pCds.findField(QStringLiteral("COD_CCOS"));
    FCuenta = pCds.findField(QStringLiteral("COD_CUEN"));
    FValor = pCds.findField(QStringLiteral("VAL_TRAN"));
    FNaturaleza = pCds.findField(QStringLiteral("NAT_TRAN"));
    FObservacion = pCds.findField(QStringLiteral("OBS_ERVA"));
    FNit = pCds.findField(QStringLiteral("NIT_TERC"));
}

// A field the rows lack raises the error of its lookup by name.
QString TLineaOrvalt::Texto(db::RecordId pRegistro, const db::Field *pCampo,
                            const char *pStNombre) const
{
    if (!pCampo)
        pCampo = FCds->fieldByName(QLatin1String(pStNombre));
    return pCampo->asStringAt(pRegistro);
}

QString TLineaOrvalt::TextoImporte(db::RecordId pRegistro) const
{
    const db::Field *lValor = FValor ? FValor : FCds->fieldByName(QStringLiteral("VAL_TRAN"));
    return rtl::floatToStr(lValor->asFloatAt(pRegistro));
}

const QString &TLineaOrvalt::Construir(db::RecordId pRegistro, const QString &pStNombreTercero)
{
    Inicio(pRegistro);
    // Inicio must run first, since it clears the buffer this appends to.
    FStLinea += FinDeLinea(pStNombreTercero);
    return FStLinea;
}

const QString &TLineaOrvalt::Inicio(db::RecordId pRegistro)
{
    // Read in the order the fields have always been read, so that the first
    // field to fail is the one whose error the row reports.
    FStNaturaleza = Texto(pRegistro, FNaturaleza, "NAT_TRAN");
    FStValor = TextoImporte(pRegistro);
    FStUnidad = Texto(pRegistro, FUnidad, "COD_UNEG");
    // Local, like the observation and the NIT below, because Movimiento has no use for them.
    const QString lStCentroCosto = Texto(pRegistro, FCentroCosto, "COD_CCOS");
    FStCuenta = Texto(pRegistro, FCuenta, "COD_CUEN");
    const QString lStObservacion = Texto(pRegistro, FObservacion, "OBS_ERVA");
    const QString lStNit = Texto(pRegistro, FNit, "NIT_TERC");
    const QStringView lStCero = u"0";
    const QString &lSep = FStSeparador;

    // Every field but the last is followed by the separator; the last one
    // carries it inside its fitted width.
    QString &lLinea = FStLinea;
    lLinea.clear();
    Ajustar(lLinea, 6, u"      ", u'D', u' ', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 4, u"1850", u'D', u'0', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 2, u"CO", u'D', u' ', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 3, FStUnidad, u'D', u'0', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 6, lStCentroCosto, u'I', u'0', u'D');
    lLinea += lSep;
    Ajustar(lLinea, 8, FStCuenta, u'I', u' ', u'D');
    lLinea += lSep;
    Ajustar(lLinea, 8, u"00000000", u'I', u' ', u'D');
    lLinea += lSep;
    Ajustar(lLinea, 8, u"SPLT1003", u'I', u' ', u'D');
    lLinea += lSep;
    Ajustar(lLinea, 4, u"0000", u'D', u'0', u'I');
    lLinea += lSep;
    // The amount goes in the first column for D and in the second for C, with 0 in the other: D
    // with 1500 gives 1500 and then 0. The match is exact, so any other value gives 0 in both.
    // Neither column is fitted, so the positions after them vary with the amount.
    lLinea += FStNaturaleza == u"D" ? QStringView(FStValor) : lStCero;
    lLinea += lSep;
    lLinea += FStNaturaleza == u"C" ? QStringView(FStValor) : lStCero;
    lLinea += lSep;
    Ajustar(lLinea, 40, lStObservacion, u'D', u' ', u'I');
    lLinea += lSep;
    lLinea += u"Individual";
    lLinea += lSep;
    Ajustar(lLinea, 9, lStNit, u'D', u' ', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 8, u" ", u'D', u' ', u'I');
    // This separator closes the fifteenth field, so the text of FinDeLinea can follow directly.
    lLinea += lSep;
    return lLinea;
}

// Reads no record, so it also works on a line that was never bound.
const QString &TLineaOrvalt::FinDeLinea(const QString &pStNombreTercero)
{
    FStNombre.clear();
    FStNombre += pStNombreTercero;
    FStNombre += FStSeparador;
    FStFin.clear();
    Ajustar(FStFin, 16, FStNombre, u'D', u' ', u'I');
    return FStFin;
}

// Valid only after an Inicio that did not raise: one that fails halfway leaves values of two rows
// mixed. The unit and the account lose their outer blanks here, while the line got them untrimmed.
TMovimientoExportado TLineaOrvalt::Movimiento(int pInFila) const
{
    return {pInFila, FStUnidad.trimmed(), FStCuenta.trimmed(), FStNaturaleza, FStValor};
}
