#include "processtable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// The real user id of a process: the first number of the "Uid:" line of its status.
std::optional<uid_t> realUserOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The line comes within the first kilobyte or two; the file reports no size to go by.
    const QByteArray text = status.read(8192);
    const qsizetype at = text.indexOf("\nUid:");
    if (at < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf('\n', at + 1);
    const QList<QByteArray> fields = text.mid(at + 5, end < 0 ? -1 : end - at - 5).simplified().split(' ');
    bool read = false;
    const qulonglong uid = fields.value(0).toULongLong(&read);
    return read ? std::optional<uid_t>(static_cast<uid_t>(uid)) : std::nullopt;
}

QString executableOf(qint64 pid)
{
    char buffer[4096];
    const QByteArray link = QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit();
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer))
        return {};
    QString path = QFile::decodeName(QByteArray(buffer, static_cast<int>(length)));
    // A program whose file was replaced or removed while it runs is reported with this suffix;
    // it still is a copy started from that path.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}
} // namespace

QList<ProcessTable::Entry> ProcessTable::processesOfThisUser()
{
    const uid_t ownUser = ::getuid();
    const qint64 ownPid = QCoreApplication::applicationPid();
    QList<Entry> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == ownPid || realUserOf(pid) != ownUser)
            continue;
        // Unreadable for processes that have gone meanwhile.
        const QString path = executableOf(pid);
        if (!path.isEmpty())
            processes.append({pid, path});
    }
    return processes;
}

QString ProcessTable::resolvedPath(const QString& programPath)
{
    return QFileInfo(programPath).canonicalFilePath();
}

bool ProcessTable::samePath(const QString& first, const QString& second)
{
    return first == second;
}

bool ProcessTable::terminate(qint64 pid)
{
    // The unconditional end, as a running client must not keep its old program file busy.
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}
