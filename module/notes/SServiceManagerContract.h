#pragma once

// What the attachment service's two interfaces share: the data-contract
// namespace of their message types, the outcome type's shape and the
// registration of operations from a table.

#include "soap/InvokableRegistry.h"
#include "soap/RemotableProperty.h"
#include "soap/TypeRegistry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace SServiceManagerContract
{

// A function, not a constant: the registrations run during static
// initialisation of other files.
QString dataContractNamespace();

// The outcome of an operation; each interface declares its own class of
// this shape.
class TSalidaBase : public soap::Remotable
{
public:
    SOAP_INT32_PROPERTY(CODIGO_SALIDA)
    SOAP_TEXT_PROPERTY(DESCRIPCION_SALIDA)
};

using Factory = std::function<std::unique_ptr<soap::Remotable>()>;

template <class T> Factory factory()
{
    return [] { return std::make_unique<T>(); };
}

// Registers the class "<unit>::<name>2" in the data-contract namespace under
// the XML name <name>, and its derived class "<unit>::<name>", which adds
// nothing, under the same XML name.
void registerTypePair(const QString &unit, const QString &name,
                      const QList<soap::PropertyInfo> &properties, Factory create2, Factory create);

// The outcome classes "<unit>::T_SALIDA2" and "<unit>::T_SALIDA".
void registerSalidaTypes(const QString &unit, Factory createSalida2, Factory createSalida);

enum class Result { None, Salida, Bytes, Int32 };

struct Operation {
    Operation(QString name, Result result, QList<soap::PartInfo> parameters = {},
              bool wholeMessageParameter = false)
        : name(std::move(name)), result(result), parameters(std::move(parameters)),
          wholeMessageParameter(wholeMessageParameter)
    {
    }

    QString name;
    Result result = Result::None;
    QList<soap::PartInfo> parameters;
    bool wholeMessageParameter = false;
};

// Registers the operations in order, then each result's name (the
// operation's name followed by "Result") and the options of results and
// parameters. salidaClass is the interface's outcome class.
void registerOperations(const QString &interfaceName, const QString &salidaClass,
                        const QList<Operation> &operations);

} // namespace SServiceManagerContract
