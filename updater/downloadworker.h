#pragma once

#include "releasemanifest.h"
#include "transferresult.h"
#include "updateoutcome.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTemporaryFile;
class ReleaseTransfer;

// Fetches the new program file into a hidden file of the program's folder as it arrives, never
// more than the manifest's size, and checks its size and SHA-256 against the manifest the
// release check verified, then its code signature where the system signs program files (see
// CodeSignature). Nothing is installed here: the window does that once the running
// copies are closed. A download that fails, or a worker destroyed half way (the dealer's
// cancel), leaves no file behind.
//
// Lives on the download thread: it never touches a window, it reports through signals that
// the window receives on the GUI thread.
class DownloadWorker : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        QUrl url;
        QString programPath;
        ReleaseManifest manifest;
        // The signers whose code signature the file may carry, where the system signs files.
        QList<QByteArray> codeSigningCertificates;
        int deadlineMs = 900000;
        int stallMs = 20000;
    };

    explicit DownloadWorker(const Job& job, QObject* parent = nullptr);
    ~DownloadWorker() override;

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
    // Downloaded with the path of the verified file, which is the receiver's from then on;
    // else the failure (DownloadFailed, DownloadTooLarge, TimedOut, FileMismatch,
    // CodeSignatureInvalid, WriteFailed) and an empty path.
    void finished(UpdateOutcome outcome, const QString& detail, const QString& downloadedFile);

private:
    bool keep(const QByteArray& piece);
    void onReceived(qint64 received, qint64 contentLength, bool chunked);
    void onTransferFinished(const TransferResult& result);
    void finish(UpdateOutcome outcome, const QString& detail = {});

    Job m_job;
    QNetworkAccessManager* m_network = nullptr;
    std::unique_ptr<QTemporaryFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    int m_percent = 0;
};
