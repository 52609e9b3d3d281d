#pragma once
// The error classes of the run-time layer. Every error carries its message
// text; the module tells the classes apart where the original platform did.

#include "rtl/RtlExport.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace rtl
{

class LURIEN_RTL_EXPORT Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)) {}
    ~Exception() override = default;

    const QString &message() const { return m_message; }
    void setMessage(const QString &message)
    {
        m_message = message;
        m_utf8.clear();
    }
    // The platform's class name, as error displays show it.
    virtual QString className() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override
    {
        if (m_utf8.isEmpty())
            m_utf8 = m_message.toUtf8();
        return m_utf8.constData();
    }

private:
    QString m_message;
    mutable QByteArray m_utf8;
};

#define RTL_DECLARE_ERROR(Name, Base, PlatformName)                                                \
    class LURIEN_RTL_EXPORT Name : public Base                                                     \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        QString className() const override { return QStringLiteral(PlatformName); }                \
    };

// A text that is no valid number, date or time, or an impossible date.
RTL_DECLARE_ERROR(ConversionError, Exception, "EConvertError")
// A variant that cannot be converted or compared.
RTL_DECLARE_ERROR(VariantError, Exception, "EVariantError")
// Data sets, fields, connections and statements.
RTL_DECLARE_ERROR(DatabaseError, Exception, "EDatabaseError")
RTL_DECLARE_ERROR(OutOfMemory, Exception, "EOutOfMemory")
RTL_DECLARE_ERROR(OutOfResources, Exception, "EOutOfResources")
// The silent error: ends an operation without a message to the user.
RTL_DECLARE_ERROR(Abort, Exception, "EAbort")
// A plain error whose message the program wrote for the user, such as a
// refused entry ("Por favor asigne una fecha inicial"): it ends the
// operation like any error and is shown as a notice, not as a failure.
RTL_DECLARE_ERROR(UserNotice, Exception, "Exception")

#undef RTL_DECLARE_ERROR

// File input and output, with the operating system's error number.
class LURIEN_RTL_EXPORT InOutError : public Exception
{
public:
    InOutError(QString message, int errorCode = 0)
        : Exception(std::move(message)), m_errorCode(errorCode)
    {
    }
    QString className() const override { return QStringLiteral("EInOutError"); }
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

// A failed operating-system call, with its error number.
class LURIEN_RTL_EXPORT OSError : public Exception
{
public:
    OSError(QString message, int errorCode = 0)
        : Exception(std::move(message)), m_errorCode(errorCode)
    {
    }
    QString className() const override { return QStringLiteral("EOSError"); }
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

} // namespace rtl
