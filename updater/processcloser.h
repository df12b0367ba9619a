#pragma once

#include <QList>
#include <QString>

// Ends every running copy of the client before its program file is replaced. Running copies
// are found in the operating system's process table (/proc on Linux) by the file name of
// their executable, compared in upper case with the folder ignored, so a copy started from
// another folder is closed too.
class ProcessCloser
{
public:
    static constexpr int defaultPasses = 101;

    // True when the executable path belongs to a copy of the program named programName:
    // its file-name part, or else the whole path, equals programName ignoring case.
    static bool matches(const QString& executablePath, const QString& programName);

    // Walks the process table `passes` times and terminates each match. A process that cannot
    // be terminated (another user's, already gone) is passed over; the next pass tries again.
    // The updater's own process is never a match. Returns the number of terminations sent.
    int closeRunningCopies(const QString& programName, int passes = defaultPasses) const;

private:
    struct RunningProcess
    {
        qint64 pid = 0;
        QString executablePath;
    };
    static QList<RunningProcess> runningProcesses();
    static bool terminate(qint64 pid);
};
