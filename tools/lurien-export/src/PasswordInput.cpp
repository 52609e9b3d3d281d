/*
 * Reads a password from standard input or from a file and refuses with a RunnerError when there is
 * none to take. Both readers keep the first line only and share withoutLineEnd, so text with
 * Windows line ends gives the same password. On a terminal, a scoped EchoOff hides the typing and
 * puts the settings back even if reading throws.
 */
#include "PasswordInput.h"

#include "RunnerError.h"

#include <QFile>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace exportcli
{

namespace
{

// Turns the terminal's echo off while it lives.
class EchoOff
{
public:
    EchoOff()
    {
        // On failure m_active stays false, so the destructor does not write back settings that
        // were never read.
        if (tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so keys pressed before the echo
        // went off are not taken as part of the password.
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

QString withoutLineEnd(std::string line)
{
    // The callers have already removed the '\n': "abc\r\n" arrives as "abc\r" and leaves as "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

QString readPassword()
{
    const bool fromTerminal = isatty(STDIN_FILENO) == 1;
    std::string line;
    bool gotLine = false;
    {
        std::unique_ptr<EchoOff> echoOff;
        if (fromTerminal) {
            std::fputs("Contraseña: ", stderr);
            std::fflush(stderr);
            echoOff = std::make_unique<EchoOff>();
        }
        // An int, so that EOF stays distinct from every byte value.
        int c = 0;
        while ((c = std::getchar()) != EOF) {
            gotLine = true;
            if (c == '\n')
                break;
            line.push_back(char(c));
        }
    }
    // The user's Enter was not echoed, so the cursor is still on the prompt's line.
    if (fromTerminal)
        std::fputc('\n', stderr);
    // An empty line counts as a line and gives an empty password; only input that ends at once is
    // refused.
    if (!gotLine)
        throw RunnerError(QStringLiteral("--password-stdin: la entrada estándar no trae la "
                                         "contraseña"),
                          ExitRefused);
    return withoutLineEnd(line);
}

QString readPasswordFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat facts {
    };
    // stat follows symbolic links, so the type and permissions checked are those of the target.
    if (::stat(name.constData(), &facts) != 0)
        throw RunnerError(
            QStringLiteral("--password-file: no se puede leer el archivo %1").arg(path),
            ExitRefused);
    if (!S_ISREG(facts.st_mode))
        throw RunnerError(QStringLiteral("--password-file: %1 no es un archivo").arg(path),
                          ExitRefused);
    // A password others may read is no secret; one others may write is not
    // the owner's.
    if ((facts.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw RunnerError(QStringLiteral("--password-file: el archivo %1 tiene permisos %2: solo "
                                         "su dueño debe poder leerlo (chmod 600)")
                              .arg(path)
                              .arg(facts.st_mode & 0777, 4, 8, QLatin1Char('0')),
                          ExitRefused);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RunnerError(
            QStringLiteral("--password-file: no se puede leer el archivo %1").arg(path),
            ExitRefused);
    const QByteArray first = file.readLine();
    if (first.isEmpty())
        throw RunnerError(QStringLiteral("--password-file: el archivo %1 está vacío").arg(path),
                          ExitRefused);
    std::string line = first.toStdString();
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return withoutLineEnd(line);
}

} // namespace exportcli
