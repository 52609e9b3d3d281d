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

// The name of the third party comes from these columns of GN_TERCE.
const char *const kStCampoNombre = "NOM_TERC APE_TERC";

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

const QString &TLineaOrvalt::Inicio(db::RecordId pRegistro, const QString *pStNit)
{
    // Read in the order the fields have always been read, so that the first
    // field to fail is the one whose error the row reports.
    FStNaturaleza = Texto(pRegistro, FNaturaleza, "NAT_TRAN");
    FStValor = TextoImporte(pRegistro);
    FStUnidad = Texto(pRegistro, FUnidad, "COD_UNEG");
    const QString lStCentroCosto = Texto(pRegistro, FCentroCosto, "COD_CCOS");
    FStCuenta = Texto(pRegistro, FCuenta, "COD_CUEN");
    const QString lStObservacion = Texto(pRegistro, FObservacion, "OBS_ERVA");
    const QString lStNit = pStNit ? *pStNit : Texto(pRegistro, FNit, "NIT_TERC");
    const QStringView lStCero = u"0";
    const QString &lSep = FStSeparador;

    // Every field but the last is followed by the separator; the last one
    // carries it inside its fitted width. The line is emptied with
    // resize(0), which keeps the last line's room (clear() would free it and
    // every row would grow a new one).
    QString &lLinea = FStLinea;
    lLinea.resize(0);
    FAjustes.clear();
    Ajustar(lLinea, 6, u"      ", u'D', u' ', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 4, u"1850", u'D', u'0', u'I');
    lLinea += lSep;
    Ajustar(lLinea, 2, u"CO", u'D', u' ', u'I');
    lLinea += lSep;
    AjustarCampo(3, FStUnidad, u'D', u'0', u'I', 0, "COD_UNEG");
    lLinea += lSep;
    AjustarCampo(6, lStCentroCosto, u'I', u'0', u'D', 1, "COD_CCOS");
    lLinea += lSep;
    AjustarCampo(8, FStCuenta, u'I', u' ', u'D', 2, "COD_CUEN");
    lLinea += lSep;
    Ajustar(lLinea, 8, u"00000000", u'I', u' ', u'D');
    lLinea += lSep;
    Ajustar(lLinea, 8, u"SPLT1003", u'I', u' ', u'D');
    lLinea += lSep;
    Ajustar(lLinea, 4, u"0000", u'D', u'0', u'I');
    lLinea += lSep;
    lLinea += FStNaturaleza == u"D" ? QStringView(FStValor) : lStCero;
    lLinea += lSep;
    lLinea += FStNaturaleza == u"C" ? QStringView(FStValor) : lStCero;
    lLinea += lSep;
    AjustarCampo(40, lStObservacion, u'D', u' ', u'I', 3, "OBS_ERVA");
    lLinea += lSep;
    lLinea += u"Individual";
    lLinea += lSep;
    AjustarCampo(9, lStNit, u'D', u' ', u'I', 4, "NIT_TERC");
    lLinea += lSep;
    Ajustar(lLinea, 8, u" ", u'D', u' ', u'I');
    lLinea += lSep;
    return lLinea;
}

// A field of the row fitted into the line; the blanks replace what would
// break it in the part that stays (a blank for a character leaves the
// lengths as they were, so fitting first keeps what fitting after would).
void TLineaOrvalt::AjustarCampo(qint16 pSmLongitud, QStringView pStCadena, char16_t pChCorte,
                                char16_t pChRelleno, char16_t pChAlineacion, int pInTramo,
                                const char *pStCampo)
{
    TTramo &lTramo = FTramos[pInTramo];
    lTramo.campo = pStCampo;
    lTramo.desde = FStLinea.size();
    Ajustar(FStLinea, pSmLongitud, pStCadena, pChCorte, pChRelleno, pChAlineacion);
    lTramo.hasta = FStLinea.size();
    QuitarRupturas(FStLinea, lTramo.desde, lTramo.hasta, FChSeparador, pStCampo, FAjustes);
}

void TLineaOrvalt::AnotarFueraDePagina(const QList<qsizetype> &pPosiciones)
{
    for (const TTramo &lTramo : FTramos)
        ::AnotarSinPaginaDeCodigos(FAjustes, FStLinea, pPosiciones, lTramo.desde, lTramo.hasta,
                                   lTramo.campo);
}

const QString &TLineaOrvalt::FinDeLinea(const QString &pStNombreTercero)
{
    // The name loses what would break the line or add a column; the
    // separator after it is the line's own.
    FStNombre.resize(0);
    FStNombre += pStNombreTercero;
    FAjustesFin.clear();
    QuitarRupturas(FStNombre, 0, qMin(FStNombre.size(), qsizetype(16)), FChSeparador,
                   kStCampoNombre, FAjustesFin);
    FStNombre += FStSeparador;
    FStFin.resize(0);
    Ajustar(FStFin, 16, FStNombre, u'D', u' ', u'I');
    FInNombreEnFin = qMin(pStNombreTercero.size(), FStFin.size());
    return FStFin;
}

void TLineaOrvalt::AnotarFueraDePaginaDelFin(const QList<qsizetype> &pPosiciones)
{
    ::AnotarSinPaginaDeCodigos(FAjustesFin, FStFin, pPosiciones, 0, FInNombreEnFin, kStCampoNombre);
}

TMovimientoExportado TLineaOrvalt::Movimiento(int pInFila) const
{
    return {pInFila, FStUnidad.trimmed(), FStCuenta.trimmed(), FStNaturaleza, FStValor, FAjustes};
}
