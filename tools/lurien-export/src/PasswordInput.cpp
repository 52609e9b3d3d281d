/*
 * Reads one line from standard input as the password, byte by byte, and returns it without its
 * line ending. On a terminal it first prompts on stderr, which keeps stdout free for other output,
 * and holds an EchoOff object for just as long as the reading lasts.
 */
#include "PasswordInput.h"

#include "RunnerError.h"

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
        if (tcgetattr(STDIN_FILENO, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        // Restored only if the change took effect; otherwise m_saved may never have been filled.
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

} // namespace

QString readPassword()
{
    const bool fromTerminal = isatty(STDIN_FILENO) == 1;
    std::string line;
    bool gotLine = false;
    {
        // This scope ends before the error below can be thrown, so the echo is back on either way.
        std::unique_ptr<EchoOff> echoOff;
        if (fromTerminal) {
            std::fputs("Contraseña: ", stderr);
            std::fflush(stderr);
            echoOff = std::make_unique<EchoOff>();
        }
        int c = 0;
        while ((c = std::getchar()) != EOF) {
            gotLine = true;
            if (c == '\n')
                break;
            line.push_back(char(c));
        }
    }
    if (fromTerminal)
        std::fputc('\n', stderr);
    // An empty line is accepted as an empty password; only an end of input before the first byte
    // is refused.
    if (!gotLine)
        throw RunnerError(QStringLiteral("--password-stdin: la entrada estándar no trae la "
                                         "contraseña"),
                          ExitRefused);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace exportcli
