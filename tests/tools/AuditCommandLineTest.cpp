// The command lines of history and verify: what each takes, and every line
// refused before any login.
#include "AuditOptions.h"
#include "RunnerError.h"

#include <gtest/gtest.h>

namespace exportcli
{

namespace
{

// A complete login, so that the lines built on it differ only in the options under test.
const QStringList kLogin{"--server", "srv:8300", "--user", "DEMOC", "--password-stdin"};

TEST(AuditCommandLine, HistoryAndVerifyTakeTheirOptions)
{
    EXPECT_TRUE(isAuditCommand({"history"}));
    EXPECT_TRUE(isAuditCommand({"verify", "f.csv"}));
    // Only the first word names the command; here "history" is merely the value of --server.
    EXPECT_FALSE(isAuditCommand({"--server", "history"}));

    // --date is shorthand for a range of one day: it fills both `from` and `to`.
    const AuditOptions day =
        parseAuditOptions(QStringList{"history"} + kLogin +
                          QStringList{"--company", "2", "--date", "2024-03-01", "--json"});
    EXPECT_EQ(day.command, AuditOptions::History);
    EXPECT_EQ(day.company, 2);
    EXPECT_EQ(day.from, QDate(2024, 3, 1));
    EXPECT_EQ(day.to, QDate(2024, 3, 1));
    EXPECT_TRUE(day.json);

    const AuditOptions open = parseAuditOptions(
        QStringList{"history"} + kLogin + QStringList{"--company", "1", "--from", "2024-01-01"});
    EXPECT_EQ(open.from, QDate(2024, 1, 1));
    // A missing --to leaves an invalid date, which is how an open end is told from a given one.
    EXPECT_FALSE(open.to.isValid());

    // verify without --company looks in every company of the user.
    const AuditOptions proof = parseAuditOptions(QStringList{"verify", "/tmp/f.csv"} + kLogin);
    EXPECT_EQ(proof.command, AuditOptions::Verify);
    EXPECT_EQ(proof.file, "/tmp/f.csv");
    // 0 stands for no company given.
    EXPECT_EQ(proof.company, 0);
}

TEST(AuditCommandLine, LinesThatCannotBeRunAreRefused)
{
    // Both bases have a full login but lack what their command requires, --company or the file, so
    // each is itself a case below. The other cases add to them, or leave out one part of the
    // login.
    const QStringList history{"history", "--server", "s", "--user", "U", "--password-stdin"};
    const QStringList verify{"verify", "--server", "s", "--user", "U", "--password-stdin"};
    const struct {
        QStringList line;
        // Only the start of the expected message, so "--date espera" matches whatever follows it.
        // That case gives 30 February: well formed, but no such day.
        const char *problem;
    } cases[] = {
        {history, "falta --company"},
        {history + QStringList{"--company", "1", "--date", "2024-03-01", "--from", "2024-03-01"},
         "--date y --from/--to no van juntas"},
        {history + QStringList{"--company", "1", "--from", "2024-03-02", "--to", "2024-03-01"},
         "--from es posterior a --to"},
        {history + QStringList{"--company", "1", "--date", "2024-02-30"}, "--date espera"},
        {history + QStringList{"--company", "1", "f.csv"}, "argumento de más: f.csv"},
        {verify, "falta el ARCHIVO"},
        {verify + QStringList{"f.csv", "--json"}, "opción desconocida: --json"},
        {verify + QStringList{"f.csv", "--date", "2024-03-01"}, "opción desconocida: --date"},
        {verify + QStringList{"f.csv", "--password-file", "p"},
         "--password-stdin y --password-file no van juntas"},
        {QStringList{"verify", "f.csv", "--server", "s", "--user", "U"},
         "falta --password-stdin o --password-file"},
        {QStringList{"history", "--user", "U", "--password-stdin", "--company", "1"},
         "falta --server"},
    };
    for (const auto &c : cases) {
        try {
            parseAuditOptions(c.line);
            // Reached only when nothing was thrown. The failure does not end the loop, so the
            // remaining lines are still tried.
            ADD_FAILURE() << "accepted: " << c.line.join(' ').toStdString();
        } catch (const RunnerError &error) {
            // The status is checked along with the text, since callers of the program see the
            // refusal through it.
            EXPECT_EQ(error.status(), ExitRefused);
            // The expected texts hold accented letters, as in "opción", so they are decoded as
            // UTF-8 before comparing.
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.problem)))
                << c.line.join(' ').toStdString() << ": " << error.message().toStdString();
        }
    }
}

} // namespace

} // namespace exportcli
