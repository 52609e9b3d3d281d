#pragma once
// The exit status of lurien-export and the error that ends it before or
// instead of the export run.

#include "rtl/Exception.h"

namespace exportcli
{

enum ExitStatus {
    ExitSuccess = 0,    // every row written
    ExitWithErrors = 1, // the run ended with errors, was stopped, or had no rows
    ExitRefused = 2,    // usage, connection, login or rights; the server lost during the run
    ExitExported = 3,   // the date was exported before (and --again was not given)
};

class RunnerError : public rtl::Exception
{
public:
    RunnerError(QString message, ExitStatus status)
        : rtl::Exception(std::move(message)), m_status(status)
    {
    }
    ExitStatus status() const { return m_status; }

private:
    ExitStatus m_status;
};

} // namespace exportcli
