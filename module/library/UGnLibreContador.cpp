// Record numbers handed out through the counter table GN_CORMT: one row per
// company and table holding the last number given, never behind the highest
// number the table already holds.
#include "library/UGnLibre.h"

#include "data/USDatabase.h"
#include "data/USQuery.h"

#include "db/Connection.h"

#include "rtl/Exception.h"

#include <QRegularExpression>

#include <memory>
#include <optional>

namespace
{

const QString kStLeerContador =
    QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND  "
                   "(UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ");
const QString kStInsertarContador = QStringLiteral(
    " INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) ");
const QString kStActualizarContador =
    QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) "
                   "AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ");
// Takes the counter row's write lock before it is read, so that two callers
// of the same company and table draw in turn.
const QString kStBloquearContador =
    QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) "
                   "AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ");

// Table and column names enter the statement text: only plain names (an
// optional schema before a dot) are accepted.
QString NombreSql(const rtl::Variant &pVaNombre)
{
    static const QRegularExpression lReNombre(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    const QString lStNombre = rtl::varToStr(pVaNombre).trimmed();
    if (!lReNombre.match(lStNombre).hasMatch())
        throw rtl::Exception(
            QStringLiteral("Nombre de tabla o columna no válido para el consecutivo: \"%1\"")
                .arg(lStNombre));
    return lStNombre;
}

// The parameters every counter statement binds.
void AsignarLlave(SQuery &pQry, qint16 pSmEmpresa, const QString &pStTabla)
{
    pQry.paramByName(QStringLiteral("P_COD_EMPR")).setAsSmallInt(pSmEmpresa);
    if (db::Param *lPrmTabla = pQry.params().findParam(QStringLiteral("P_NOM_TABL")))
        lPrmTabla->setAsString(pStTabla);
}

void Ejecutar(SQuery &pQry, const QString &pStSql, qint16 pSmEmpresa, const QString &pStTabla)
{
    pQry.close();
    pQry.setSqlText(pStSql);
    AsignarLlave(pQry, pSmEmpresa, pStTabla);
    pQry.execSql();
}

// The first column of the statement's first row; nothing without rows.
std::optional<rtl::Variant> Leer(SQuery &pQry, const QString &pStSql, qint16 pSmEmpresa,
                                 const QString &pStTabla)
{
    pQry.close();
    pQry.setSqlText(pStSql);
    AsignarLlave(pQry, pSmEmpresa, pStTabla);
    pQry.open();
    std::optional<rtl::Variant> lVaValor;
    if (!pQry.isEmpty())
        lVaValor = pQry.fields().at(0)->value();
    pQry.close();
    return lVaValor;
}

} // namespace

qint32 TDtmGnLibre::GenerarRMT(rtl::Variant &pDataIn)
{
    const qint16 lSmEmpresa = pDataIn[0].toInt16();
    const QString lStTabla = NombreSql(pDataIn[1]);
    const QString lStColumna = NombreSql(pDataIn[2]);

    if (!DBGnLibre->isConnected())
        DBGnLibre->open();
    auto lQry = std::make_unique<SQuery>();
    lQry->setConnection(DBGnLibre);

    // The read and the write of the counter run in one transaction of their
    // own, unless the caller already keeps one open.
    const bool lBoTransaccionPropia = !DBGnLibre->inTransaction();
    if (lBoTransaccionPropia)
        DBGnLibre->startTransaction();
    try {
        Ejecutar(*lQry, kStBloquearContador, lSmEmpresa, lStTabla);
        const std::optional<rtl::Variant> lVaContador =
            Leer(*lQry, kStLeerContador, lSmEmpresa, lStTabla);
        const std::optional<rtl::Variant> lVaMaximo =
            Leer(*lQry,
                 QStringLiteral(" SELECT MAX (") + lStColumna + QStringLiteral(") AS SECUENCIAL ") +
                     QStringLiteral(" FROM ") + lStTabla +
                     QStringLiteral(" WHERE (COD_EMPR = :P_COD_EMPR) "),
                 lSmEmpresa, lStTabla);
        const qint32 lInMaximo =
            !lVaMaximo || rtl::varIsEmptyOrNull(*lVaMaximo) ? 0 : lVaMaximo->toInt();

        // A counter row without a number is updated like one with a lower
        // number (inserting a second row for the same key would fail).
        const bool lBoHayFila = lVaContador.has_value();
        const qint32 lInNuevo = lBoHayFila && !rtl::varIsEmptyOrNull(*lVaContador)
                                    ? qMax(lVaContador->toInt(), lInMaximo) + 1
                                    : lInMaximo + 1;
        lQry->close();
        lQry->setSqlText(lBoHayFila ? kStActualizarContador : kStInsertarContador);
        AsignarLlave(*lQry, lSmEmpresa, lStTabla);
        lQry->paramByName(QStringLiteral("P_RMT_MAXI")).setAsInteger(lInNuevo);
        lQry->execSql();
        if (lBoTransaccionPropia)
            DBGnLibre->commit();
        return lInNuevo;
    } catch (...) {
        if (lBoTransaccionPropia && DBGnLibre->inTransaction())
            DBGnLibre->rollback();
        throw;
    }
}
