/*
 * Reads one line and drops the carriage return that getline leaves from a CRLF ending; empty input
 * gives an empty string.
 */
#include "consolepassword.h"

#include <iostream>
#include <string>

namespace Platform {

QString readStandardInputLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace Platform
