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
    // Defined in the library, with className: the class's type information
    // and virtual table then live there alone, not in every library that
    // raises or catches the error.
    ~Exception() override;

    const QString &message() const { return m_message; }
    void setMessage(const QString &message)
    {
        m_message = message;
        m_utf8.clear();
    }
    // The platform's class name, as error displays show it.
    virtual QString className() const;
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

#define RTL_DECLARE_ERROR(Name, Base)                                                              \
    class LURIEN_RTL_EXPORT Name : public Base                                                     \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
        QString className() const override;                                                        \
    };

// Each error names its platform class (className) in the library.

// A text that is no valid number, date or time, or an impossible date.
RTL_DECLARE_ERROR(ConversionError, Exception)
// A variant that cannot be converted or compared.
RTL_DECLARE_ERROR(VariantError, Exception)
// Data sets, fields, connections and statements.
RTL_DECLARE_ERROR(DatabaseError, Exception)
RTL_DECLARE_ERROR(OutOfMemory, Exception)
RTL_DECLARE_ERROR(OutOfResources, Exception)
// The silent error: ends an operation without a message to the user.
RTL_DECLARE_ERROR(Abort, Exception)
// A plain error whose message the program wrote for the user, such as a
// refused entry ("Por favor asigne una fecha inicial"): it ends the
// operation like any error and is shown as a notice, not as a failure.
RTL_DECLARE_ERROR(UserNotice, Exception)

#undef RTL_DECLARE_ERROR

// File input and output, with the operating system's error number.
class LURIEN_RTL_EXPORT InOutError : public Exception
{
public:
    InOutError(QString message, int errorCode = 0)
        : Exception(std::move(message)), m_errorCode(errorCode)
    {
    }
    QString className() const override;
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
    QString className() const override;
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

} // namespace rtl
