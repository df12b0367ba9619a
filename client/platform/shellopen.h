#pragma once

#include <QString>
#include <QStringList>

// The shell's "open" verb: a web address in the default browser, a program started on its own
// (the client does not wait for it).
namespace Platform {

bool openAddress(const QString& address);
// Starts the program with its arguments in the working folder; false when it could not start.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);

} // namespace Platform
