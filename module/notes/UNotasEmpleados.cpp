// TFrmNotas: the employees listed on a note (GN_CONOT), with their names
// looked up in BI_EMPLE and NM_CONTR. No control of the window shows them.
#include "notes/UNotas.h"

#include "data/UConsultaTemporal.h"
#include "data/USClientDataSet.h"
#include "data/USDCOMConnection.h"
#include "db/Field.h"
#include "db/Params.h"
#include "rtl/Exception.h"

namespace
{

const QString kProveedorTemporal = QStringLiteral("DtsPTemporal");
// The inner join leaves out employees without a contract and gives one row per contract, so one
// code may return several rows, in no fixed order.
const QString kSqlEmpleado = QStringLiteral(
    "SELECT E.COD_EMPR, E.COD_EMPL, E.NOM_EMPL, E.APE_EMPL, C.IND_ACTI FROM BI_EMPLE E "
    "INNER JOIN NM_CONTR C ON C.COD_EMPR = E.COD_EMPR AND C.COD_EMPL = E.COD_EMPL "
    "WHERE E.COD_EMPL = :P_COD_EMPL");

bool NotaEnEdicion(const SClientDataSet &pNotas)
{
    return pNotas.state() == db::DataSetState::Edit || pNotas.state() == db::DataSetState::Insert;
}

} // namespace

void TFrmNotas::AbrirEmpleados(bool pBoFormaMayusculas)
{
    // Closed first, so that without a current note the list stays closed instead of showing the
    // employees of an earlier one.
    QryGnConot->close();
    if (!QryGnNotas->active() || QryGnNotas->isEmpty())
        return;
    const QString lStForma = QryGnNotas->fieldByName(QStringLiteral("FOR_NOTA"))->asString();
    // The key is passed either upper-cased or exactly as the note holds it; the caller chooses.
    QryGnConot->params()
        .paramByName(QStringLiteral("FOR_NOTA"))
        .setAsString(pBoFormaMayusculas ? lStForma.toUpper() : lStForma);
    QryGnConot->params()
        .paramByName(QStringLiteral("RMT_NOTA"))
        .setValue(QryGnNotas->fieldByName(QStringLiteral("RMT_NOTA"))->value());
    QryGnConot->open();
}

// Employees can be added or changed only once the note is saved: a new note gets its number in
// QryGnNotasBeforePost, and the employee rows need it.
void TFrmNotas::QryGnConotBeforeInsertOrEdit()
{
    if (NotaEnEdicion(*QryGnNotas))
        throw rtl::Abort(QString());
}

void TFrmNotas::QryGnConotNewRecord()
{
    QryGnConot->fieldByName(QStringLiteral("FOR_NOTA"))->setAsString(FNombreForma);
    QryGnConot->fieldByName(QStringLiteral("ACT_USUA"))->setAsString(FUsuario);
    QryGnConot->fieldByName(QStringLiteral("ACT_ESTA"))->setAsString(QStringLiteral("A"));
    QryGnConot->fieldByName(QStringLiteral("ACT_HORA"))->setValue(FechaHoraServidor());
    // Relies on FRMT_NOTA as the last save of a note left it or as the window set it otherwise.
    QryGnConot->fieldByName(QStringLiteral("RMT_NOTA"))->setAsInteger(FRMT_NOTA);
}

// Returns surname and first name of the first row that passes the tests, or an empty string when
// none does. With pBoSoloActivo, a row whose IND_ACTI is not "A" is skipped and the next is tried,
// so the company returned is that of an active contract. QryValidar is prepared anew on each call.
QString TFrmNotas::NombreEmpleado(double pDbCodEmpl, bool pBoSoloActivo, qint16 *pSmCodEmpr) const
{
    PrepararConsultaTemporal(*QryValidar, FServidor, kProveedorTemporal, kSqlEmpleado);
    QryValidar->params().paramByName(QStringLiteral("P_COD_EMPL")).setAsFloat(pDbCodEmpl);
    return LeerYCerrar(*QryValidar, [&](SClientDataSet &pQuery) {
        for (pQuery.first(); !pQuery.eof(); pQuery.next()) {
            if (pQuery.fieldByName(QStringLiteral("COD_EMPL"))->asFloat() != pDbCodEmpl)
                continue;
            if (pBoSoloActivo &&
                pQuery.fieldByName(QStringLiteral("IND_ACTI"))->asString().trimmed() !=
                    QLatin1String("A"))
                continue;
            // Written only on a match, so the caller's initial value survives a failed search. The
            // code must fit in 16 bits.
            if (pSmCodEmpr)
                *pSmCodEmpr = qint16(pQuery.fieldByName(QStringLiteral("COD_EMPR"))->asInteger());
            return pQuery.fieldByName(QStringLiteral("APE_EMPL"))->asString().trimmed() + u' ' +
                   pQuery.fieldByName(QStringLiteral("NOM_EMPL"))->asString().trimmed();
        }
        return QString();
    });
}

void TFrmNotas::COD_EMPLChange()
{
    const db::Field &lEmpleado = *QryGnConot->fieldByName(QStringLiteral("COD_EMPL"));
    if (lEmpleado.isNull())
        return;
    qint16 lSmCodEmpr = 0;
    const QString lStNombre = NombreEmpleado(lEmpleado.asFloat(), true, &lSmCodEmpr);
    // No active contract was found: company and name keep the values they had.
    if (lStNombre.isEmpty())
        return;
    QryGnConot->fieldByName(QStringLiteral("COD_EMPR"))->setAsInteger(lSmCodEmpr);
    QryGnConot->fieldByName(QStringLiteral("DtfNmbEmpleado"))->setAsString(lStNombre);
}

void TFrmNotas::QryGnConotCalcFields()
{
    const db::Field &lEmpleado = *QryGnConot->fieldByName(QStringLiteral("COD_EMPL"));
    if (lEmpleado.isNull())
        return;
    // Accepts inactive contracts as well, so an employee who has left still shows a name on old
    // notes. Each calculation costs a query to the server.
    QryGnConot->fieldByName(QStringLiteral("DtfNmbEmpleado"))
        ->setAsString(NombreEmpleado(lEmpleado.asFloat(), false, nullptr));
}

void TFrmNotas::QryGnConotAfterPost()
{
    // The changes must be sent before closing, and the reopening reads the rows back with the
    // parameters AbrirEmpleados last set.
    QryGnConot->applyUpdates(-1);
    QryGnConot->close();
    QryGnConot->open();
}
