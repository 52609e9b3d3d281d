/*
 * Generates the inline accessors of classes derived from Remotable. The accessors keep no data of
 * their own: they turn the property name into a string key and go through the base's value or
 * object store. Renaming a macro argument therefore changes the key as well, and the name in the
 * type registry has to change with it. Object getters cast without a check, so code that calls
 * setObject directly must store an object of the declared type.
 */
#pragma once

// Typed accessors of a Remotable's properties: Name() reads, setName()
// stores and marks the property assigned, Name_Assigned() tells whether it
// was assigned. The property name in the registry is the accessor's name.

#include "soap/Remotable.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Conversion is the bare name of a QVariant method. With qint32, Count and toInt this yields
// Count(), setCount() and Count_Assigned(), all using the key "Count", and Count() returns
// value("Count").toInt(). A null variant converts to the type's default, such as 0, so the getter
// alone cannot tell nil from a real zero.
#define SOAP_SCALAR_PROPERTY(Type, Name, Conversion)                                               \
    Type Name() const                                                                              \
    {                                                                                              \
        return Type(value(QStringLiteral(#Name)).Conversion());                                    \
    }                                                                                              \
    void set##Name(const Type &pValue)                                                             \
    {                                                                                              \
        setValue(QStringLiteral(#Name), pValue);                                                   \
    }                                                                                              \
    bool Name##_Assigned() const                                                                   \
    {                                                                                              \
        return isAssigned(QStringLiteral(#Name));                                                  \
    }

// A number stored by the setter is not null, so sending nil takes a direct setValue() with a null
// variant. Name passes through a second macro here, so a property named like a defined macro would
// be expanded before it becomes the key.
#define SOAP_INT32_PROPERTY(Name) SOAP_SCALAR_PROPERTY(qint32, Name, toInt)
#define SOAP_INT64_PROPERTY(Name) SOAP_SCALAR_PROPERTY(qint64, Name, toLongLong)
#define SOAP_TEXT_PROPERTY(Name) SOAP_SCALAR_PROPERTY(QString, Name, toString)
// Holds the raw bytes; base64 belongs to the message form only.
#define SOAP_BYTES_PROPERTY(Name) SOAP_SCALAR_PROPERTY(QByteArray, Name, toByteArray)

// Stores the enumerator as an int, since an enumeration value is held as its ordinal. The
// enumerators must therefore count from 0 in the order of the registered EnumInfo values: for Red,
// Green the setter stores 1 for Green, which stands for values[1]. A null variant reads as 0, the
// first enumerator.
#define SOAP_ENUM_PROPERTY(Type, Name)                                                             \
    Type Name() const                                                                              \
    {                                                                                              \
        return Type(value(QStringLiteral(#Name)).toInt());                                         \
    }                                                                                              \
    void set##Name(Type pValue)                                                                    \
    {                                                                                              \
        setValue(QStringLiteral(#Name), int(pValue));                                              \
    }                                                                                              \
    bool Name##_Assigned() const                                                                   \
    {                                                                                              \
        return isAssigned(QStringLiteral(#Name));                                                  \
    }

// The object is owned by the holder and freed with it.
#define SOAP_OBJECT_PROPERTY(Type, Name)                                                           \
    Type *Name() const                                                                             \
    {                                                                                              \
        return static_cast<Type *>(object(QStringLiteral(#Name)));                                 \
    }                                                                                              \
    void set##Name(std::unique_ptr<Type> pValue)                                                   \
    {                                                                                              \
        setObject(QStringLiteral(#Name), std::move(pValue));                                       \
    }                                                                                              \
    bool Name##_Assigned() const                                                                   \
    {                                                                                              \
        return isAssigned(QStringLiteral(#Name));                                                  \
    }
