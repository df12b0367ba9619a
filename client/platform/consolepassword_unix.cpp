/*
 * Asks for a password at the terminal, or hands over to readStandardInputLine, without a prompt,
 * when standard input is no terminal. The echo is off only within the inner block, whose end
 * restores the saved mode before the closing newline is written.
 */
#include "consolepassword.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace Platform {

namespace {
// The terminal's echo off while the object lives.
class QuietTerminal
{
public:
    QuietTerminal()
    {
        // When the mode cannot be read, m_saved is false and neither the constructor nor the
        // destructor changes the terminal.
        m_saved = tcgetattr(STDIN_FILENO, &m_mode) == 0;
        termios quiet = m_mode;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        if (m_saved)
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    ~QuietTerminal()
    {
        if (m_saved)
            tcsetattr(STDIN_FILENO, TCSANOW, &m_mode);
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

private:
    termios m_mode{};
    bool m_saved = false;
};
} // namespace

QString readConsolePassword(const char* prompt)
{
    if (!isatty(STDIN_FILENO))
        return readStandardInputLine();
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string line;
    {
        const QuietTerminal quiet;
        std::getline(std::cin, line);
    }
    // The dealer's Enter was not echoed either.
    std::fputs("\n", stderr);
    return QString::fromStdString(line);
}

} // namespace Platform
