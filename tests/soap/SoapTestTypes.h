#pragma once

// A small contract registered for the tests: a record with one property of
// every kind, a child record, and an interface with a function, a procedure
// carrying one whole-message object, and a function with scalar parameters.

#include "soap/Remotable.h"

#include <QString>

namespace soaptest
{

inline const QString kNs = QStringLiteral("urn:test:types");
inline const QString kServiceNs = QStringLiteral("urn:test:service");
inline const QString kInterface = QStringLiteral("ITestService");

class Child : public soap::Remotable
{
public:
    QString className() const override { return QStringLiteral("Child"); }
};

class Record : public soap::Remotable
{
public:
    QString className() const override { return QStringLiteral("Record"); }
};

// Registers the types and the interface once; safe to call repeatedly.
void registerTestContract();

} // namespace soaptest
