/*
 * Fills the SOAP type and invokable registries from compact descriptions. Message types go in as a
 * base class and a derived class, described by one property list. Operations go in from a table
 * that is walked three times: first the signatures, then the names and options of the results,
 * then the options of the parameters. No state is kept here; it all lives in the two registry
 * instances.
 */
#include "notes/SServiceManagerContract.h"

namespace SServiceManagerContract
{

QString dataContractNamespace()
{
    return QStringLiteral("http://schemas.datacontract.org/2004/07/MTOMServiceManager");
}

void registerTypePair(const QString &unit, const QString &name,
                      const QList<soap::PropertyInfo> &properties, Factory create2, Factory create)
{
    auto &types = soap::TypeRegistry::instance();
    // For unit "U" and name "T_SALIDA" the base becomes "U::T_SALIDA2" and the derived class
    // "U::T_SALIDA". The XML name stays "T_SALIDA", without the 2.
    const QString base = unit + QStringLiteral("::") + name + QStringLiteral("2");
    // The base goes in first, because the derived registration refers to it by its qualified name.
    types.registerType({base, name, dataContractNamespace(), properties, std::move(create2)});
    types.registerDerivedType(unit + QStringLiteral("::") + name, base, std::move(create));
}

void registerSalidaTypes(const QString &unit, Factory createSalida2, Factory createSalida)
{
    using soap::ValueKind;
    registerTypePair(unit, QStringLiteral("T_SALIDA"),
                     {{QStringLiteral("CODIGO_SALIDA"), ValueKind::Int32, {}, true, false},
                      {QStringLiteral("DESCRIPCION_SALIDA"), ValueKind::Text}},
                     std::move(createSalida2), std::move(createSalida));
}

namespace
{

// The result's type; its name and options are registered afterwards.
std::optional<soap::PartInfo> resultType(const Operation &op, const QString &salidaClass)
{
    // There is no default branch, so a compiler can warn when a new enumerator lacks a case. The
    // return below the switch covers a value outside the enumeration.
    switch (op.result) {
    case Result::None:
        return std::nullopt;
    case Result::Salida:
        return soap::PartInfo{op.name, soap::ValueKind::Object, salidaClass};
    case Result::Bytes:
        return soap::PartInfo{op.name, soap::ValueKind::Bytes};
    case Result::Int32:
        return soap::PartInfo{op.name, soap::ValueKind::Int32};
    }
    return std::nullopt;
}

} // namespace

void registerOperations(const QString &interfaceName, const QString &salidaClass,
                        const QList<Operation> &operations)
{
    auto &invokables = soap::InvokableRegistry::instance();
    for (const Operation &op : operations) {
        soap::OperationInfo info;
        info.name = op.name;
        info.wholeMessageParameter = op.wholeMessageParameter;
        // Only name, kind and type name are copied here. The optional and nillable flags and the
        // namespace of each parameter follow in the last loop.
        for (const soap::PartInfo &p : op.parameters)
            info.parameters << soap::PartInfo{p.name, p.kind, p.typeName};
        info.result = resultType(op, salidaClass);
        invokables.registerOperation(interfaceName, std::move(info));
    }
    for (const Operation &op : operations) {
        // An operation without a result has no result part, so it gets neither a result name nor
        // options.
        if (op.result == Result::None)
            continue;
        const QString resultName = op.name + QStringLiteral("Result");
        invokables.registerResultName(interfaceName, op.name, resultName);
        // Every result may be absent; a byte array may also be nil; an
        // outcome is qualified with the data-contract namespace.
        invokables.registerPartOptions(
            interfaceName, op.name, resultName, true, op.result == Result::Bytes,
            op.result == Result::Salida ? dataContractNamespace() : QString());
    }
    for (const Operation &op : operations)
        for (const soap::PartInfo &p : op.parameters)
            invokables.registerPartOptions(interfaceName, op.name, p.name, p.optional, p.nillable,
                                           p.xmlNamespace);
}

} // namespace SServiceManagerContract
