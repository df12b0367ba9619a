#pragma once

#include <QList>
#include <QString>

// What the process closer needs of the operating system's process table. The Linux
// implementation is in processtable_linux.cpp, the Windows one in processtable_windows.cpp.
namespace ProcessTable {

struct Entry
{
    qint64 pid = 0;
    // The program file the process runs, with every link resolved by the system.
    QString executablePath;
};

// The running processes of the user this updater runs as (by real user id on Linux; on Windows
// the same account in the same logon session, so that the dealer's own session on a terminal
// server leaves the same account's other sessions alone), other than the updater itself.
// Processes of other users are not listed, whatever the updater could do to them.
QList<Entry> processesOfThisUser();
// Whether two paths as the process table and resolvedPath write them name the same file, as the
// system compares names (ignoring the letter case on Windows).
bool samePath(const QString& first, const QString& second);
// The program path as the process table writes it, so that executablePath can be compared
// with it; empty when the file is not there.
QString resolvedPath(const QString& programPath);
// Ends the process at once; false when it could not be ended (gone already, not ours).
bool terminate(qint64 pid);

} // namespace ProcessTable
