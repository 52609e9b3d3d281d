// The menu's login dialog, its command line, and the texts it hands a
// program's entry.

#include "EntryArgumentsFor.h"
#include "LoginDialog.h"
#include "MenuOptions.h"
#include "PersonInput.h"

#include "rtl/Exception.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace
{

// A login that knows one user and one password.
wire::HostSession checkPassword(const QString &user, const QString &password)
{
    // Compares both texts exactly, so a user still padded with blanks is refused here; the refusal
    // text is the one the dialog test expects to see.
    if (user != QStringLiteral("DEMOC") || password != QStringLiteral("clave"))
        throw rtl::DatabaseError(QStringLiteral("Usuario o contraseña inválidos"));
    return {QStringLiteral("sesion-secreta"), user, {}};
}

class LoginDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { person::showActive(&dialog); }

    void type(const char *user, const char *password)
    {
        person::type(dialog.findChild<QLineEdit *>(QStringLiteral("EdtUsuario")),
                     QString::fromUtf8(user));
        person::type(password_(), QString::fromUtf8(password));
    }
    // "Ingresar".
    void enter()
    {
        person::click(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
    }
    QLineEdit *password_() { return dialog.findChild<QLineEdit *>(QStringLiteral("EdtClave")); }

    // Declared before the dialog, so it is in place before the dialog is built and outlives it.
    ui::MessageScript script;
    host::LoginDialog dialog{&checkPassword, QString()};
};

TEST_F(LoginDialogTest, ARefusalIsShownAndTheDialogStaysOpen)
{
    type("DEMOC", "otra");
    enter();

    // Stops the test when no message came, since at(0) on an empty list would abort.
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().at(0).text, QStringLiteral("Usuario o contraseña inválidos"));
    EXPECT_EQ(script.messages().at(0).kind, ui::MessageKind::Error);
    // Rejected is also the result of a dialog that was never closed, so this says only that the
    // login was not accepted.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(password_()->text().isEmpty());
    EXPECT_EQ(password_()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginDialogTest, AnEmptyUserIsNotSentToTheServer)
{
    // The password is the right one, so only the blank user can cause the refusal. A call to
    // checkPassword would have thrown and shown an Error, as in the test above; the Warning below
    // tells the two apart.
    type("  ", "clave");
    enter();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().at(0).kind, ui::MessageKind::Warning);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(LoginDialogTest, TheAcceptedLoginKeepsItsSession)
{
    // checkPassword knows only "DEMOC" without blanks, so being accepted shows that the dialog
    // trims the user before it asks.
    type(" DEMOC ", "clave");
    enter();
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.session().session, QStringLiteral("sesion-secreta"));
    EXPECT_EQ(dialog.session().user, QStringLiteral("DEMOC"));
}

QStringList commandLine(const std::vector<const char *> &arguments)
{
    // The program's own name comes first, as in QCoreApplication::arguments(), so the cases list
    // only what follows it.
    QStringList line{QStringLiteral("lurien-menu")};
    for (const char *argument : arguments)
        line.append(QString::fromUtf8(argument));
    return line;
}

// One command line and the options it must give. The expected texts are compared with std::string,
// so by content and not by pointer.
struct OptionsCase {
    std::vector<const char *> arguments;
    const char *server;
    const char *user;
    bool passwordFromStdin;
    const char *company;
    const char *mode;
    const char *params;
    const char *program;
};

class MenuOptionsTest : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P(MenuOptionsTest, ReadsTheCommandLine)
{
    const OptionsCase &c = GetParam();
    QString error;
    const std::optional<host::MenuOptions> options =
        host::parseMenuOptions(commandLine(c.arguments), error);
    // An empty optional must not be dereferenced below, so the test stops here and prints the
    // parser's reason.
    ASSERT_TRUE(options.has_value()) << error.toStdString();
    EXPECT_EQ(options->server.toStdString(), c.server);
    EXPECT_EQ(options->user.toStdString(), c.user);
    EXPECT_EQ(options->passwordFromStdin, c.passwordFromStdin);
    EXPECT_EQ(options->companyAndType.toStdString(), c.company);
    EXPECT_EQ(options->mode.toStdString(), c.mode);
    EXPECT_EQ(options->params.toStdString(), c.params);
    EXPECT_EQ(options->program.toStdString(), c.program);
}

// The first case gives no arguments and pins the defaults: company "1C", mode "DCOM", no password
// from standard input and the rest empty. The second sets every option to something else; its
// params value holds blanks and quotes inside a single argument and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuOptionsTest,
    ::testing::Values(OptionsCase{{}, "", "", false, "1C", "DCOM", "", ""},
                      OptionsCase{{"--server", "srv:9000", "--user", "DEMOD", "--password-stdin",
                                   "--company", "2D", "--mode", "NET", "--params",
                                   "X1 \"AND COD_EMPR = 3\"", "--program", "ZOrvalt.dll"},
                                  "srv:9000",
                                  "DEMOD",
                                  true,
                                  "2D",
                                  "NET",
                                  "X1 \"AND COD_EMPR = 3\"",
                                  "ZOrvalt.dll"}));

class MenuOptionsRefusedTest : public ::testing::TestWithParam<std::vector<const char *>>
{
};

TEST_P(MenuOptionsRefusedTest, SaysWhatIsWrong)
{
    QString error;
    EXPECT_FALSE(host::parseMenuOptions(commandLine(GetParam()), error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

// In order: --password-stdin alone, though the case above accepts it beside the other options; an
// option the parser does not know; a loose word that belongs to no option; and an option whose
// value is missing.
INSTANTIATE_TEST_SUITE_P(Cases, MenuOptionsRefusedTest,
                         ::testing::Values(std::vector<const char *>{"--password-stdin"},
                                           std::vector<const char *>{"--clave", "x"},
                                           std::vector<const char *>{"suelto"},
                                           std::vector<const char *>{"--server"}));

// The entry takes its nine texts by position, so a swap would still compile; each index is pinned
// here.
TEST(EntryArgumentsFor, HandsTheSessionToTheProgramInTheHostsOrder)
{
    host::MenuOptions options;
    options.server = QStringLiteral("srv:9000");
    options.companyAndType = QStringLiteral("2D");
    options.mode = QStringLiteral("NET");
    options.params = QStringLiteral("X1");
    const host::EntryArguments arguments = host::entryArgumentsFor(
        options, {QStringLiteral("sesion-secreta"), QStringLiteral("DEMOD"), {}});

    EXPECT_TRUE(arguments[0].isEmpty());
    EXPECT_EQ(arguments[1], QStringLiteral("NET"));
    EXPECT_EQ(arguments[2], QStringLiteral("sesion-secreta"));
    EXPECT_EQ(arguments[3], QStringLiteral("srv:9000"));
    // options.user was left unset, so this text can only come from the session.
    EXPECT_EQ(arguments[4], QStringLiteral("DEMOD"));
    EXPECT_FALSE(arguments[5].isEmpty());
    EXPECT_EQ(arguments[6], QStringLiteral("2D"));
    EXPECT_EQ(arguments[7], QStringLiteral("X1"));
    // The last text is two parts joined by one semicolon. Their number is asserted before they are
    // indexed, and their values are only required not to be empty.
    const QStringList versionAndDate = arguments[8].split(u';');
    ASSERT_EQ(versionAndDate.size(), 2);
    EXPECT_FALSE(versionAndDate[0].isEmpty());
    EXPECT_FALSE(versionAndDate[1].isEmpty());
}

} // namespace
