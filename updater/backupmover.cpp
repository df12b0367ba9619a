/*
 * Sets the program file aside by hard link, or by rename when linking fails, and remembers which
 * way worked. restore() chooses its way back from that remembered result, so it must be called on
 * the same object after moveAside().
 */
#include "backupmover.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {
bool pathTaken(const QString& path)
{
    // A dangling link also occupies the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

BackupMover::BackupMover(const QString& programPath, const QString& backupPath)
    : m_programPath(programPath), m_backupPath(backupPath)
{
}

BackupMover::Result BackupMover::moveAside()
{
    if (pathTaken(m_backupPath))
        return m_result = Result::BackupExists;
    if (!QFileInfo(m_programPath).isFile())
        return m_result = Result::NoProgramFile;

    // link() fails with EEXIST rather than replace a name that appeared after the check above;
    // other errors lead on to the rename.
    if (::link(QFile::encodeName(m_programPath).constData(), QFile::encodeName(m_backupPath).constData()) ==
        0)
        return m_result = Result::Linked;
    if (errno == EEXIST)
        return m_result = Result::BackupExists;
    // QFile::rename never replaces an existing file, so a backup appearing meanwhile is kept.
    if (QFile::rename(m_programPath, m_backupPath))
        return m_result = Result::Moved;
    return m_result = pathTaken(m_backupPath) ? Result::BackupExists : Result::Failed;
}

bool BackupMover::restore()
{
    if (pathTaken(m_programPath))
        return true;
    if (m_result == Result::Moved)
        return QFile::rename(m_backupPath, m_programPath);
    // Linking back leaves the backup name in place, unlike the rename above.
    if (m_result == Result::Linked)
        return ::link(QFile::encodeName(m_backupPath).constData(),
                      QFile::encodeName(m_programPath).constData()) == 0;
    // With the other results this run made no backup, so a file under the backup path is not its
    // own to restore.
    return false;
}
