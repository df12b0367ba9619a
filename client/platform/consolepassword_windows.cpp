#include "consolepassword.h"

#include <cstdio>
#include <iterator>
#include <windows.h>

namespace Platform {

namespace {
// The console's echo off while the object lives; line input stays on, so the console still
// takes the line as a whole (backspace works) and hands it over at Enter.
class QuietConsole
{
public:
    QuietConsole(HANDLE input, DWORD mode) : m_input(input), m_mode(mode)
    {
        SetConsoleMode(m_input, (m_mode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
    }
    ~QuietConsole() { SetConsoleMode(m_input, m_mode); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    HANDLE m_input;
    DWORD m_mode;
};

// The console's own UTF-16, not the code page the C library would translate through: a
// password with Turkish letters arrives as typed.
QString readConsoleLine(HANDLE input)
{
    QString line;
    wchar_t buffer[256];
    for (;;) {
        DWORD read = 0;
        if (!ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &read, nullptr) || read == 0)
            break;
        line += QString::fromWCharArray(buffer, int(read));
        if (line.endsWith(QLatin1Char('\n')))
            break;
    }
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}
} // namespace

QString readConsolePassword(const char* prompt)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails on a file or a pipe: then standard input is read as it comes.
    if (input == INVALID_HANDLE_VALUE || input == nullptr || !GetConsoleMode(input, &mode))
        return readStandardInputLine();
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    QString line;
    {
        const QuietConsole quiet(input, mode);
        line = readConsoleLine(input);
    }
    std::fputs("\n", stderr);
    return line;
}

} // namespace Platform
