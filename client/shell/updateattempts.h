#pragma once

#include <QDateTime>
#include <QString>

// The release the client last handed to the updater, kept in "UpdateAttempt.ini" beside the
// program. A client that still runs its own release while the directory announces that same
// newer release knows the update failed, whatever the reason (a refused release, a download
// error, an updater that was stopped). Without this record it would start the updater again at
// every start, and a release that cannot be installed would keep the dealer from working.
//
//   [Attempt]
//   Release=2.73
//   StartedAt=2024-05-06T08:15:00Z
//   Told=1
class UpdateAttempts
{
public:
    static constexpr qint64 retryAfterSeconds = 24 * 60 * 60;

    explicit UpdateAttempts(const QString& path);
    // "UpdateAttempt.ini" in the program folder.
    static QString defaultPath();

    // Decides whether the updater may start for the announced release and records the attempt
    // when it may. The updater is held back for a day after an attempt for the same release;
    // the first time it is held back, the dealer is told that the update failed. It is held
    // back as well (with a message) when the attempt cannot be recorded, since an updater that
    // cannot write into the program folder would fail at every start.
    bool beginAttempt(double announced, const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    bool isRecentAttemptFor(double announced, const QDateTime& now) const;
    void tellOnce(double announced);

    QString m_path;
};
