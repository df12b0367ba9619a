#pragma once

#include <QList>
#include <QString>

// What the process closer needs of the operating system's process table. The Linux
// implementation is in processtable_linux.cpp; each system brings its own file.
namespace ProcessTable {

struct Entry
{
    qint64 pid = 0;
    // The program file the process runs, with every link resolved by the system.
    QString executablePath;
};

// The running processes of the user this updater runs as (by real user id), other than the
// updater itself. Processes of other users are not listed, whatever the updater could do to them.
QList<Entry> processesOfThisUser();
// The program path as the process table writes it, so that executablePath can be compared
// with it; empty when the file is not there.
QString resolvedPath(const QString& programPath);
// Ends the process at once; false when it could not be ended (gone already, not ours).
bool terminate(qint64 pid);

} // namespace ProcessTable
