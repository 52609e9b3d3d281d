#pragma once
// The late-bound operations of the server objects, by name (without regard
// to case): their argument count, whether they are served before the login,
// and what they do. Arguments are passed by reference: an operation leaves
// its outputs in them.

#include "ServerContext.h"

#include "rtl/Variant.h"

#include <QList>

namespace appserver
{

using OperationFunction = rtl::Variant (*)(CallContext &context, QList<rtl::Variant> &args);

struct Operation {
    const char *name;
    int argumentCount;
    bool beforeLogin; // served with the connection token alone
    bool readsOnly;   // writes nothing: safe to run again
    OperationFunction run;
};

// nullptr for an unknown name.
const Operation *findOperation(const QString &name);

// The operations, in their own units.
rtl::Variant setAppserver(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant programLogin(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant asignaEmpresa(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant actualizarSalidas(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant buscarFechaServidor(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant ejecutarSql(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant diviPol(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant generic(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant registrarExportacion(CallContext &context, QList<rtl::Variant> &args);
rtl::Variant consultarExportaciones(CallContext &context, QList<rtl::Variant> &args);

} // namespace appserver
