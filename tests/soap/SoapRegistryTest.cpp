/*
 * Checks what the type and interface registries hold after the test contract is registered,
 * without writing any message. The tests look up entries by name and compare their XML names,
 * options and order, and confirm that unknown names are refused. Both registries are shared by the
 * whole process, so a type added by one test stays visible to tests that run after it.
 */
#include "SoapTestTypes.h"

#include "soap/InvokableRegistry.h"
#include "soap/SoapError.h"
#include "soap/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace soap;

namespace
{

// Adds no property, only its own class name, so an object made by the registry can be told from a
// plain Record.
class Derived : public soaptest::Record
{
public:
    QString className() const override { return QStringLiteral("Derived"); }
};

class SoapRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { soaptest::registerTestContract(); }
};

TEST_F(SoapRegistryTest, DerivedTypeSharesBasePropertiesAndXmlName)
{
    auto &types = TypeRegistry::instance();
    types.registerDerivedType(QStringLiteral("Derived"), QStringLiteral("Record"),
                              [] { return std::make_unique<Derived>(); });
    const TypeInfo *base = types.type(QStringLiteral("Record"));
    const TypeInfo *derived = types.type(QStringLiteral("Derived"));
    ASSERT_TRUE(base && derived);
    // The derived type keeps the base's element name, so on the wire it looks like a Record; its
    // own name exists only in the registry.
    EXPECT_EQ(derived->xmlName, QStringLiteral("RECORD"));
    EXPECT_EQ(derived->xmlNamespace, soaptest::kNs);
    ASSERT_EQ(derived->properties.size(), base->properties.size());
    for (qsizetype i = 0; i < base->properties.size(); ++i)
        EXPECT_EQ(derived->properties[i].elementName(), base->properties[i].elementName());
    EXPECT_EQ(types.create(QStringLiteral("Derived"))->className(), QStringLiteral("Derived"));
}

TEST_F(SoapRegistryTest, ExternalNameRenamesOnlyTheElement)
{
    const TypeInfo *type = TypeRegistry::instance().type(QStringLiteral("Record"));
    ASSERT_TRUE(type);
    const PropertyInfo *file = type->property(QStringLiteral("FILE_"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->elementName(), QStringLiteral("FILE"));
    // Compares addresses: the lookup by element must reach the same entry as the lookup by
    // property, not a copy. The original name FILE_ then no longer works as an element name.
    EXPECT_EQ(type->propertyByElement(QStringLiteral("FILE")), file);
    EXPECT_EQ(type->propertyByElement(QStringLiteral("FILE_")), nullptr);
}

TEST_F(SoapRegistryTest, UnknownNamesAreRefused)
{
    auto &types = TypeRegistry::instance();
    auto &invokables = InvokableRegistry::instance();
    // type() reports an unknown name with a null pointer, while create() throws, so callers of
    // type() must check its result.
    EXPECT_EQ(types.type(QStringLiteral("Nope")), nullptr);
    EXPECT_THROW(types.create(QStringLiteral("Nope")), SoapError);
    EXPECT_THROW(types.registerExternalPropertyName(QStringLiteral("Record"), QStringLiteral("X"),
                                                    QStringLiteral("Y")),
                 SoapError);
    EXPECT_THROW(types.registerDerivedType(QStringLiteral("D2"), QStringLiteral("Nope"), nullptr),
                 SoapError);
    // Store is registered without a result, so there is nothing to rename.
    EXPECT_THROW(invokables.registerResultName(soaptest::kInterface, QStringLiteral("Store"),
                                               QStringLiteral("StoreResult")),
                 SoapError);
    // Send exists, but NOPE is neither one of its parameters nor its result.
    EXPECT_THROW(invokables.registerPartOptions(soaptest::kInterface, QStringLiteral("Send"),
                                                QStringLiteral("NOPE"), true, true),
                 SoapError);
    EXPECT_THROW(invokables.registerOperation(QStringLiteral("INope"), {}), SoapError);
}

TEST_F(SoapRegistryTest, InterfaceKeepsOptionsAndDeclarationOrder)
{
    const InterfaceInfo *info = InvokableRegistry::instance().interface(soaptest::kInterface);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->encoding, QStringLiteral("utf-8"));
    EXPECT_TRUE(info->documentStyle);
    // The %operationName% mark in the registered template is replaced by the operation's name.
    EXPECT_EQ(info->soapAction(QStringLiteral("Send")),
              QStringLiteral("urn:test:service/ITestService/Send"));
    // An exact count also shows that registering the contract again, when several tests share a
    // process, adds no duplicates.
    ASSERT_EQ(info->operations.size(), 3);
    EXPECT_EQ(info->operations[0].name, QStringLiteral("Send"));
    EXPECT_EQ(info->operations[2].name, QStringLiteral("Fetch"));
    const OperationInfo *send = info->operation(QStringLiteral("Send"));
    ASSERT_TRUE(send && send->result);
    EXPECT_EQ(send->result->name, QStringLiteral("SendResult"));
    EXPECT_TRUE(send->result->optional);
    EXPECT_FALSE(send->result->nillable);
    EXPECT_EQ(send->parameters[0].xmlNamespace, soaptest::kNs);
    EXPECT_TRUE(send->parameters[1].nillable);
    // With no namespace of its own, NOTE is written in that of the service.
    EXPECT_TRUE(send->parameters[1].xmlNamespace.isEmpty());
}

} // namespace
