/*
 * Tries once, without waiting, for a lock file in the folder and tells a held lock from other
 * failures.
 */
#include "updaterlock.h"

#include <QDir>

UpdaterLock::UpdaterLock(const QString& folder) : m_lock(QDir(folder).filePath(fileName()))
{
    m_lock.setStaleLockTime(0);
}

UpdaterLock::Result UpdaterLock::acquire()
{
    if (m_lock.tryLock(0))
        return Result::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnotherUpdater : Result::NotAcquired;
}
