#pragma once

#include <QLockFile>
#include <QString>

// One updater per program folder: two clients started at once would start two updaters on the
// same file, and the second one leaves the work to the first.
//
// The lock is held for the whole update, which takes far longer than QLockFile's default stale
// time of 30 seconds. It therefore never goes stale by its age: only a lock whose updater is no
// longer running is taken over. Where the file system keeps no lock of its own (a program
// folder on a network share), the age would otherwise be all a second updater looks at.
class UpdaterLock
{
public:
    enum class Result
    {
        Acquired,
        HeldByAnotherUpdater,
        // The folder takes no files; the release check reports that to the dealer.
        NotAcquired
    };

    explicit UpdaterLock(const QString& folder);

    static QString fileName() { return QStringLiteral("Update.lock"); }

    Result acquire();

private:
    QLockFile m_lock;
};
