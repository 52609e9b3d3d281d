// Generic: a table of named server functions. The request's element 0 names
// the function, the rest are its arguments; the reply's element 0 is the
// error text ("" on success), the rest the results.
#include "Operations.h"
#include "ServerLog.h"
#include "ServerSql.h"
#include "UserCompanies.h"
#include "VariantArgs.h"
#include "WorkerDatabase.h"

#include "rtl/Exception.h"

#include "rtl/DateTime.h"

#include <array>

namespace appserver
{

namespace
{

using Results = QList<rtl::Variant>;
using GenericFunction = Results (*)(CallContext &context, const Results &arguments);

// Arguments are ignored; the value is the server's own clock reading, as a date-time variant.
Results serverDate(CallContext &, const Results &)
{
    return {rtl::Variant(rtl::DateTime::now())};
}

Results serverVersionOf(CallContext &, const Results &)
{
    return {serverVersion(), serverBuildDate()};
}

// The user comes from the session and the arguments are ignored, so a client cannot ask for
// another user's companies by naming one. The codes and the names travel as two separate texts.
Results userCompanies(CallContext &context, const Results &)
{
    const UserCompanies companies =
        companiesOfUser(context.database.connection(), context.session.user);
    return {companies.codesText(), companies.namesText()};
}

Results companyName(CallContext &context, const Results &arguments)
{
    // first() below needs a non-empty list, so the count is checked before the query is built.
    if (arguments.isEmpty())
        throw rtl::DatabaseError(QStringLiteral("NombreEmpresa necesita el número de la empresa"));
    return {
        sql::text(sql::scalar(context.database.connection(),
                              QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?"),
                              {arguments.first().toInt()}))
            .trimmed()};
}

Results echo(CallContext &, const Results &arguments)
{
    return arguments;
}

// One row of the dispatch table. The name is compared as Latin-1 text, so it has to stay within
// that character set.
struct NamedFunction {
    const char *name;
    GenericFunction run;
};

const std::array<NamedFunction, 5> functions{{
    {"FechaServidor", serverDate},
    {"VersionServidor", serverVersionOf},
    {"EmpresasUsuario", userCompanies},
    {"NombreEmpresa", companyName},
    {"Eco", echo},
}};

} // namespace

// Reads the request from args[0], writes the reply to args[1] and returns 0 on success or 1 on
// failure. For example, ["eco", 5, "x"] finds Eco, leaves ["", 5, "x"] in args[1] and returns 0.
rtl::Variant generic(CallContext &context, QList<rtl::Variant> &args)
{
    const rtl::Variant request = args[0];
    const QString name = rtl::varToStr(element(request, 0)).trimmed();
    Results arguments;
    // Starts at 1 because element 0 is the function name: ["NombreEmpresa", 3] leaves [3] as the
    // arguments.
    for (int i = 1; i < elementCount(request); ++i)
        arguments << element(request, i);
    for (const NamedFunction &function : functions) {
        if (name.compare(QLatin1String(function.name), Qt::CaseInsensitive) != 0)
            continue;
        // Only rtl::Exception becomes a reply; an exception of another type passes on to the
        // caller. A failed function leaves a one-element reply, without partial results.
        try {
            args[1] = arrayOf(Results{QString()} + function.run(context, arguments));
            return rtl::Variant(0);
        } catch (const rtl::Exception &error) {
            log::warning(QStringLiteral("Generic %1 falló: %2").arg(name, error.message()));
            args[1] = arrayOf({error.message()});
            return rtl::Variant(1);
        }
    }
    // Reached only when no table name matched, since a matching row returns from inside the loop.
    args[1] = arrayOf({QStringLiteral("Función remota desconocida: %1").arg(name)});
    return rtl::Variant(1);
}

} // namespace appserver
