// Operations on the session itself: the company it works on, the program's
// exit and the server's clock.
#include "Operations.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "UserCompanies.h"
#include "VariantArgs.h"
#include "WorkerDatabase.h"

#include "rtl/Exception.h"

#include "rtl/DateTime.h"

namespace appserver
{

rtl::Variant asignaEmpresa(CallContext &context, QList<rtl::Variant> &args)
{
    // The company may come as the first element of an array or as a plain value; args must hold at
    // least one argument.
    const rtl::Variant value = args[0].isArray() ? element(args[0], 0) : args[0];
    int company = 0;
    try {
        company = value.toInt();
    } catch (const rtl::Exception &) {
        // A value that is no integer gets the same result 1 as a company the user lacks; 0 means
        // the company was set.
        return rtl::Variant(1);
    }
    // The user's companies are asked for on the call's connection, not taken from the list in the
    // session.
    const bool allowed = companiesOfUser(context.database.connection(), context.session.user)
                             .codes.contains(company);
    if (!allowed) {
        log::warning(QStringLiteral("AsignaEmpresa rechazado: el usuario %1 no tiene la empresa %2")
                         .arg(context.session.user)
                         .arg(company));
        return rtl::Variant(1);
    }
    // This changes the store's entry; context.session keeps the former company for the rest of
    // this call.
    context.server.sessions->update(context.token,
                                    [company](Session &session) { session.company = company; });
    return rtl::Variant(0);
}

rtl::Variant actualizarSalidas(CallContext &context, QList<rtl::Variant> &)
{
    // The exit time is stamped in UTC on the rows with this session's number. The result is 0 even
    // when no row matches; a failing statement throws.
    sql::run(context.database.connection(),
             QStringLiteral("UPDATE SV_SPROG SET FEC_SALI = ? WHERE RMT_SESI = ?"),
             {sql::nowStamp(), context.session.number});
    return rtl::Variant(0);
}

rtl::Variant buscarFechaServidor(CallContext &, QList<rtl::Variant> &)
{
    return rtl::Variant(rtl::DateTime::now());
}

} // namespace appserver
