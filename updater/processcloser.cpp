#include "processcloser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The process table records at most this many characters of an executable's path.
constexpr int maximumPathLength = 260;

QString upperFileName(const QString& path)
{
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1).toUpper();
}
} // namespace

bool ProcessCloser::matches(const QString& executablePath, const QString& programName)
{
    if (executablePath.isEmpty() || programName.isEmpty())
        return false;
    const QString wanted = programName.toUpper();
    const QString path = executablePath.left(maximumPathLength);
    return upperFileName(path) == wanted || path.toUpper() == wanted;
}

int ProcessCloser::closeRunningCopies(const QString& programName, int passes) const
{
    const qint64 ownPid = QCoreApplication::applicationPid();
    int terminated = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (const RunningProcess& process : runningProcesses()) {
            if (process.pid != ownPid && matches(process.executablePath, programName) &&
                terminate(process.pid))
                ++terminated;
        }
    }
    return terminated;
}

QList<ProcessCloser::RunningProcess> ProcessCloser::runningProcesses()
{
    QList<RunningProcess> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        // Unreadable for processes of other users, which this updater could not end anyway,
        // and for processes that have already gone.
        char buffer[4096];
        const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit();
        const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
        if (length <= 0)
            continue;
        QString path = QFile::decodeName(QByteArray(buffer, static_cast<int>(length)));
        // A program whose file was replaced while it runs is reported with this suffix.
        const QLatin1String deleted(" (deleted)");
        if (path.endsWith(deleted))
            path.chop(deleted.size());
        processes.append({pid, path});
    }
    return processes;
}

bool ProcessCloser::terminate(qint64 pid)
{
    // The unconditional end, as a running client must not keep its old program file busy.
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}
