#pragma once
// The command lines of the run records' look-ups:
//   lurien-export history --server HOST[:PORT] --user CODE
//       (--password-stdin | --password-file F) --company N
//       [--date D | --from D --to D] [--json]
//   lurien-export verify FILE --server HOST[:PORT] --user CODE
//       (--password-stdin | --password-file F) [--company N]

#include <QDate>
#include <QString>
#include <QStringList>

namespace exportcli
{

struct AuditOptions {
    enum Command { History, Verify };
    Command command = History;
    QString server;
    QString user;
    QString passwordFile; // --password-file; empty: the first line of standard input
    qint16 company = 0;   // 0: every company of the user (verify only)
    QDate from, to;       // invalid: no bound
    bool json = false;
    QString file; // verify: the file to prove
};

// Whether the arguments (program name excluded) ask for a look-up.
bool isAuditCommand(const QStringList &arguments);
// RunnerError (ExitRefused) with the problem and the usage when the line is wrong.
AuditOptions parseAuditOptions(const QStringList &arguments);

} // namespace exportcli
