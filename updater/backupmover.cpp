#include "backupmover.h"

#include "programfile.h"

#include <QFile>
#include <QFileInfo>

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

    switch (ProgramFile::addName(m_programPath, m_backupPath)) {
    case ProgramFile::LinkResult::Linked:
        return m_result = Result::Linked;
    case ProgramFile::LinkResult::NameTaken:
        return m_result = Result::BackupExists;
    case ProgramFile::LinkResult::Unsupported:
        break;
    }
    // The rename never replaces an existing file, so a backup appearing meanwhile is kept.
    if (ProgramFile::rename(m_programPath, m_backupPath))
        return m_result = Result::Moved;
    return m_result = pathTaken(m_backupPath) ? Result::BackupExists : Result::Failed;
}

bool BackupMover::restore()
{
    const Result made = std::exchange(m_result, Result::Failed);
    if (made == Result::Moved && !pathTaken(m_programPath))
        return ProgramFile::rename(m_backupPath, m_programPath);
    if (made == Result::Linked) {
        if (!pathTaken(m_programPath) &&
            ProgramFile::addName(m_backupPath, m_programPath) != ProgramFile::LinkResult::Linked)
            return false;
        // The program path names the same file again: the second name goes.
        QFile::remove(m_backupPath);
    }
    return pathTaken(m_programPath);
}

void BackupMover::settleEarlierUpdate()
{
    if (!pathTaken(m_backupPath))
        return;
    // Power failed between moving the old file aside and moving the new one in: the old one is
    // the program again.
    if (!pathTaken(m_programPath)) {
        ProgramFile::rename(m_backupPath, m_programPath);
        return;
    }
    // A copy still running from the old file keeps it; the next start tries again.
    if (!ProgramFile::keepsBackupBetweenUpdates())
        QFile::remove(m_backupPath);
}
