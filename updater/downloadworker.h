#pragma once

#include "releasemanifest.h"
#include "updateoutcome.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the new program file, checks it against the manifest the release check verified and
// installs it. Lives on the download thread: it never touches a window, it reports through
// signals that the window receives on the GUI thread.
class DownloadWorker : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        QUrl url;
        QString programPath;
        ReleaseManifest manifest;
    };

    explicit DownloadWorker(const Job& job, QObject* parent = nullptr);

    // The progress rule: 100 × received ÷ Content-Length in 64-bit integers, truncating, when
    // the answer is not chunked and has a positive length; otherwise nothing (the bar stays).
    static std::optional<int> progressPercent(qint64 received, qint64 contentLength,
                                              const QByteArray& transferEncoding);

public slots:
    void start();

signals:
    void progressChanged(int percent);
    // The whole body has arrived; sent before the file is checked against the manifest.
    void transferCompleted();
    // Installed, DownloadFailed, FileMismatch or WriteFailed.
    void finished(UpdateOutcome outcome, const QString& detail);

private:
    void onProgramFinished(QNetworkReply* reply);
    void onProgress(QNetworkReply* reply, qint64 received);
    void onReadyRead(QNetworkReply* reply);
    void finish(UpdateOutcome outcome, const QString& detail = {});

    Job m_job;
    QNetworkAccessManager* m_network = nullptr;
    QByteArray m_body;
    int m_percent = 0;
    bool m_tooLarge = false;
};
