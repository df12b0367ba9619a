/*
 * Swaps a finished download into the program path: install() settles the permissions first, then
 * replaces the file and syncs the folder, and a failure leaves its reason through fail().
 */
#include "installer.h"

#include "programfile.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr QFile::Permissions runPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
    QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
} // namespace

Installer::Installer(const QString& programPath) : m_programPath(programPath) {}

QString Installer::downloadPattern(const QString& programPath)
{
    const QFileInfo target(programPath);
    // For /opt/app/client this gives /opt/app/.client.XXXXXX, whose X's QTemporaryFile fills in.
    // The same folder keeps the later rename within one file system.
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX");
}

bool Installer::install(const QString& downloadedFile)
{
    m_errorString.clear();
    const QFileInfo target(m_programPath);

    // Keep what the administrator set on the old file, but make sure it can be run.
    const QFile::Permissions permissions =
        target.exists() ? (target.permissions() | QFile::ExeOwner | QFile::ExeUser) : runPermissions;
    QFile downloaded(downloadedFile);
    // Set before the replacement, so that the program path never names a file that cannot be run.
    if (!downloaded.setPermissions(permissions))
        return fail(downloaded.errorString());

    QString error;
    if (!ProgramFile::replace(downloadedFile, m_programPath, &error))
        return fail(error);
    ProgramFile::syncFolder(target.absolutePath());
    return true;
}

bool Installer::fail(const QString& reason)
{
    m_errorString = reason;
    return false;
}
