#pragma once

#include <QString>

namespace Platform {

// A password for a command-line tool: typed at the console with its echo off (the prompt on
// standard error), or the first line of standard input when that is a file or a pipe (a script
// or a test feeds it). The console's echo is restored however the reading ends.
QString readConsolePassword(const char* prompt);

// The first line of standard input, without its end of line in either system's form.
QString readStandardInputLine();

} // namespace Platform
