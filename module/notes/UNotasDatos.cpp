/*
 * Builds the SQL over GN_NOTAS and fills its parameters, and runs two small reads itself: whether
 * notes are in scope and which number comes next. The Sentencia functions return only text; the
 * Preparar functions hand that text to PrepararConsultaTemporal, then fill the parameters and
 * leave the opening to the caller. The listing and the count share one condition, so they agree on
 * which notes a user sees, and differ only in provider, parameter prefix and selected columns. No
 * state is kept between calls apart from the constant column list.
 */
#include "notes/UNotasDatos.h"

#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"

#include "data/UConsultaTemporal.h"
#include "db/Field.h"
#include "db/LikeLiteral.h"
#include "db/Params.h"
#include "rtl/Format.h"
#include "rtl/Variant.h"

namespace
{

const QString kProveedorExiste = QStringLiteral("DtsPExiste");
const QString kProveedorTemporal = QStringLiteral("DtsPTemporal");
const QString kProveedorNotas = QStringLiteral("DtsPGnNotas");
// The prefix enters both the statement text and the names given to paramByName, so both sides must
// take it from the same constant.
const QString kPrefijoExiste = QStringLiteral("P_");
const QString kPrefijoNotas = QStringLiteral("PST_");

} // namespace

const QStringList &ColumnasGnNotas()
{
    // Built on the first call and then shared by reference. The listing, the single note and the
    // view all join this list into their SELECT, so a column added here reaches the three
    // statements.
    static const QStringList lColumnas{
        QStringLiteral("FOR_NOTA"), QStringLiteral("RMT_NOTA"), QStringLiteral("CAM_NOTA"),
        QStringLiteral("CON_CAMP"), QStringLiteral("ALE_NOTA"), QStringLiteral("TIP_ALER"),
        QStringLiteral("FEC_ALER"), QStringLiteral("CUM_ALER"), QStringLiteral("TEM_NOTA"),
        QStringLiteral("PRI_ALER"), QStringLiteral("COR_ALER"), QStringLiteral("USU_NOTA"),
        QStringLiteral("USU_ALTE"), QStringLiteral("FEC_NOTA"), QStringLiteral("DES_NOT1"),
        QStringLiteral("DES_NOT2"), QStringLiteral("DES_NOT3"), QStringLiteral("DES_NOT4"),
        QStringLiteral("DES_NOT5"), QStringLiteral("MOS_NOTA"), QStringLiteral("LIT_NOTA"),
        QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    return lColumnas;
}

// An integer 42 gives "42". Floating point and date-time texts depend on the default format in
// force, so a changed format yields another text, and notes stored under the old one no longer
// match their record.
QString TextoValorCampo(const db::Field &pField)
{
    switch (pField.dataType()) {
    case db::FieldType::String:
    case db::FieldType::WideString:
        return pField.asString();
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
        return QString::number(pField.asInteger());
    case db::FieldType::Float:
        return rtl::floatToStr(pField.asFloat());
    case db::FieldType::DateTime:
        return rtl::dateTimeToStr(pField.asDateTime());
    default:
        return {};
    }
}

QString CondicionAlcanceNotas(bool pBoConCampo, const QString &pStPrefijo)
{
    // The column name fills both %1 places: FOR_NOTA with prefix PST_ gives UPPER(FOR_NOTA) LIKE
    // :PST_FOR_NOTA ESCAPE '\'. Only the column is upper-cased here, so the parameter must arrive
    // in upper case.
    const auto lCoincide = [&pStPrefijo](const QString &pStColumna) {
        return QStringLiteral("UPPER(%1) LIKE :%2%1 ESCAPE '\\'").arg(pStColumna, pStPrefijo);
    };
    QString lStCondicion = lCoincide(QStringLiteral("FOR_NOTA"));
    // Without a field the notes tied to one are shut out by CAM_NOTA IS NULL, so form-level and
    // record-level notes never mix in one result.
    if (pBoConCampo)
        lStCondicion += QStringLiteral(" AND ") + lCoincide(QStringLiteral("CAM_NOTA")) +
                        QStringLiteral(" AND ") + lCoincide(QStringLiteral("CON_CAMP"));
    else
        lStCondicion += QStringLiteral(" AND CAM_NOTA IS NULL");
    // The parentheses keep the OR inside the form and field tests. Without them a generic note of
    // any other form would meet the whole condition.
    lStCondicion += QStringLiteral(" AND (") + lCoincide(QStringLiteral("USU_NOTA")) +
                    QStringLiteral(" OR TIP_ALER = :%1TIP_ALER)").arg(pStPrefijo);
    return lStCondicion;
}

void AsignarAlcanceNotas(db::Params &pParams, const QString &pStPrefijo,
                         const TAlcanceNotas &pAlcance)
{
    const auto lAsignar = [&](const QString &pStColumna, const QString &pStValor) {
        pParams.paramByName(pStPrefijo + pStColumna).setAsString(pStValor);
    };
    lAsignar(QStringLiteral("FOR_NOTA"), db::likeLiteral(pAlcance.Forma.toUpper()));
    lAsignar(QStringLiteral("USU_NOTA"), db::likeLiteral(pAlcance.Usuario.toUpper()));
    // "G" marks the generic notes, which are in scope whoever wrote them.
    lAsignar(QStringLiteral("TIP_ALER"), QStringLiteral("G"));
    // The statement names these two parameters only when it was built with a field, so this test
    // must agree with the pBoConCampo used for its text.
    if (pAlcance.ConCampo()) {
        lAsignar(QStringLiteral("CAM_NOTA"), db::likeLiteral(pAlcance.Campo.toUpper()));
        lAsignar(QStringLiteral("CON_CAMP"), db::likeLiteral(pAlcance.Valor.toUpper()));
    }
}

namespace
{

// A statement over the notes in scope of one of the two kinds.
struct TConsultaAlcance {
    // References, not copies: they must be bound to the constants above, as a temporary string
    // would be gone by the time the statement is built.
    const QString &proveedor;
    const QString &prefijo;
    QString columnas;
};

TConsultaAlcance ConsultaNotas()
{
    return {kProveedorNotas, kPrefijoNotas, ColumnasGnNotas().join(QStringLiteral(", "))};
}

TConsultaAlcance ConsultaExiste()
{
    return {kProveedorExiste, kPrefijoExiste, QStringLiteral("COUNT(FOR_NOTA) AS EXISTE")};
}

QString SentenciaAlcance(const TConsultaAlcance &pConsulta, bool pBoConCampo)
{
    return QStringLiteral("SELECT ") + pConsulta.columnas +
           QStringLiteral(" FROM GN_NOTAS WHERE ") +
           CondicionAlcanceNotas(pBoConCampo, pConsulta.prefijo);
}

// Statement and parameters take the same scope and prefix here, which keeps the choice of the
// field branch identical in both. The text goes in first and the values after it.
void PrepararAlcance(const TConsultaAlcance &pConsulta, SClientDataSet &pQuery,
                     SDCOMConnection *pConexion, const TAlcanceNotas &pAlcance)
{
    PrepararConsultaTemporal(pQuery, pConexion, pConsulta.proveedor,
                             SentenciaAlcance(pConsulta, pAlcance.ConCampo()));
    AsignarAlcanceNotas(pQuery.params(), pConsulta.prefijo, pAlcance);
}

} // namespace

QString SentenciaNotasEnAlcance(bool pBoConCampo)
{
    return SentenciaAlcance(ConsultaNotas(), pBoConCampo);
}

void PrepararNotasEnAlcance(SClientDataSet &pQuery, SDCOMConnection *pConexion,
                            const TAlcanceNotas &pAlcance)
{
    PrepararAlcance(ConsultaNotas(), pQuery, pConexion, pAlcance);
}

QString SentenciaNotaUnica()
{
    return QStringLiteral("SELECT ") + ColumnasGnNotas().join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM GN_NOTAS WHERE UPPER(FOR_NOTA) LIKE :P_FOR_NOTA ESCAPE '\\' AND "
               "UPPER(USU_NOTA) LIKE :P_USU_NOTA ESCAPE '\\' AND RMT_NOTA = :P_RMT_NOTA");
}

// The user's name is part of the condition, so a number that belongs to somebody else's note of
// the same form gives no row.
void PrepararNotaUnica(SClientDataSet &pQuery, SDCOMConnection *pConexion,
                       const QString &pStUsuario, const QString &pStForma, int pInRmtNota)
{
    PrepararConsultaTemporal(pQuery, pConexion, kProveedorNotas, SentenciaNotaUnica());
    db::Params &lParams = pQuery.params();
    lParams.paramByName(QStringLiteral("P_FOR_NOTA"))
        .setAsString(db::likeLiteral(pStForma.toUpper()));
    lParams.paramByName(QStringLiteral("P_USU_NOTA"))
        .setAsString(db::likeLiteral(pStUsuario.toUpper()));
    lParams.paramByName(QStringLiteral("P_RMT_NOTA")).setAsInteger(pInRmtNota);
}

QString SentenciaVerNota()
{
    return QStringLiteral("SELECT ") + ColumnasGnNotas().join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM GN_NOTAS WHERE UPPER(FOR_NOTA) = :FOR_NOTA AND RMT_NOTA = :RMT_NOTA");
}

void PrepararVerNota(SClientDataSet &pQuery, SDCOMConnection *pConexion, const QString &pStForma,
                     int pInRmtNota)
{
    PrepararConsultaTemporal(pQuery, pConexion, kProveedorNotas, SentenciaVerNota());
    // The value is passed without upper-casing although the column is upper-cased in the
    // statement, so the caller must supply the form key in upper case to find the note.
    pQuery.params().paramByName(QStringLiteral("FOR_NOTA")).setAsString(pStForma);
    pQuery.params().paramByName(QStringLiteral("RMT_NOTA")).setAsInteger(pInRmtNota);
}

QString SentenciaExistenNotas(bool pBoConCampo)
{
    return SentenciaAlcance(ConsultaExiste(), pBoConCampo);
}

void PrepararExistenNotas(SClientDataSet &pQuery, SDCOMConnection *pConexion,
                          const TAlcanceNotas &pAlcance)
{
    PrepararAlcance(ConsultaExiste(), pQuery, pConexion, pAlcance);
}

bool ExistenNotasEnAlcance(SDCOMConnection *pConexion, const TAlcanceNotas &pAlcance)
{
    SClientDataSet lQryExiste;
    PrepararExistenNotas(lQryExiste, pConexion, pAlcance);
    // COUNT without GROUP BY gives exactly one row, 0 when nothing matches, so the field can be
    // read without an end test. It is read inside the callback because the query is closed
    // afterwards.
    return LeerYCerrar(lQryExiste, [](SClientDataSet &pQuery) {
        return pQuery.fieldByName(QStringLiteral("EXISTE"))->asInteger() > 0;
    });
}

QString SentenciaMaximoNota()
{
    // RTRIM on the column lets keys padded with blanks count as the same form. The LIKE test
    // receives the trimmed key with its wildcards taken literally.
    return QStringLiteral("SELECT MAX(RMT_NOTA) AS MAXIMO FROM GN_NOTAS WHERE "
                          "RTRIM(FOR_NOTA) = RTRIM(:P_FOR_NOTA) OR "
                          "RTRIM(FOR_NOTA) LIKE :P_FOR_LIKE ESCAPE '\\'");
}

int SiguienteNumeroNota(const rtl::Variant &pVrMaximo)
{
    // MAX over no rows is null, so the first note of a form gets 1; a maximum of 7 gives 8.
    return pVrMaximo.isNull() || pVrMaximo.isEmpty() ? 1 : pVrMaximo.toInt() + 1;
}

int SiguienteNumeroNota(SDCOMConnection *pConexion, const QString &pStForma)
{
    SClientDataSet lQryTemporal;
    PrepararConsultaTemporal(lQryTemporal, pConexion, kProveedorTemporal, SentenciaMaximoNota());
    lQryTemporal.params().paramByName(QStringLiteral("P_FOR_NOTA")).setAsString(pStForma);
    lQryTemporal.params()
        .paramByName(QStringLiteral("P_FOR_LIKE"))
        .setAsString(db::likeLiteral(pStForma.trimmed()));
    return LeerYCerrar(lQryTemporal, [](SClientDataSet &pQuery) {
        return SiguienteNumeroNota(pQuery.fieldByName(QStringLiteral("MAXIMO"))->value());
    });
}
