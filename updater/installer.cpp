/*
 * Replaces the program file through a temporary neighbour, so that a failure before the rename
 * leaves the old file untouched. The order matters: the data must be on the disk before the rename
 * makes it visible under the program path.
 */
#include "installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Used when there is no old file: the owner may write, everyone may read and run (0755).
constexpr QFile::Permissions runPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
    QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Flushes the folder entry, so that the rename itself survives a power cut. Errors are ignored, as
// the new file is already in place.
void syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
} // namespace

Installer::Installer(const QString& programPath) : m_programPath(programPath) {}

bool Installer::install(const QByteArray& data)
{
    m_errorString.clear();
    const QFileInfo target(m_programPath);
    const QString folder = target.absolutePath();

    // The same folder means the same file system, without which rename() could not work in one
    // step.
    QTemporaryFile temporary(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(temporary.errorString());
    if (temporary.write(data) != data.size() || !temporary.flush())
        return fail(temporary.errorString());
    // flush() only hands the bytes to the operating system; fsync() waits for the disk.
    if (::fsync(temporary.handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));

    // Keep what the administrator set on the old file, but make sure it can be run.
    const QFile::Permissions permissions =
        target.exists() ? (target.permissions() | QFile::ExeOwner | QFile::ExeUser) : runPermissions;
    if (!temporary.setPermissions(permissions))
        return fail(temporary.errorString());

    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(m_programPath).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Until here an early return lets the destructor delete the temporary file; now its name has
    // become the program path.
    temporary.setAutoRemove(false);
    syncFolder(folder);
    return true;
}

bool Installer::fail(const QString& reason)
{
    m_errorString = reason;
    return false;
}
