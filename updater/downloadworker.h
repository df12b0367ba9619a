#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the new program file and its signature, checks the signature and installs the
// file. Lives on the download thread: it never touches a window, it reports through signals
// that the window receives on the GUI thread.
class DownloadWorker : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        Installed,
        KeyMissing,       // no valid public key in the settings: nothing is trusted
        SignatureMissing, // the signature file could not be fetched or read
        DownloadFailed,   // error, non-200 answer, short body, too large
        SignatureInvalid, // the file is not the distributor's
        WriteFailed       // the folder refused the new file
    };
    Q_ENUM(Outcome)

    struct Job
    {
        QUrl url;
        QString programPath;
        QByteArray publicKey;
        qint64 maximumBytes = 0;
    };

    explicit DownloadWorker(const Job& job, QObject* parent = nullptr);

    // The progress rule: 100 × received ÷ Content-Length in 64-bit integers, truncating, when
    // the answer is not chunked and has a positive length; otherwise nothing (the bar stays).
    static std::optional<int> progressPercent(qint64 received, qint64 contentLength,
                                              const QByteArray& transferEncoding);
    // Where the signature of a download lives: the same address with ".sig" added to its path.
    static QUrl signatureUrl(const QUrl& url);

public slots:
    void start();

signals:
    void progressChanged(int percent);
    // The whole body has arrived; sent before the signature check.
    void transferCompleted();
    void finished(DownloadWorker::Outcome outcome, const QString& detail);

private:
    QNetworkReply* get(const QUrl& url);
    void onSignatureFinished(QNetworkReply* reply);
    void onProgramFinished(QNetworkReply* reply);
    void onProgress(QNetworkReply* reply, qint64 received);
    void onReadyRead(QNetworkReply* reply);
    static QString failureOf(QNetworkReply* reply);
    void finish(Outcome outcome, const QString& detail = {});

    Job m_job;
    QNetworkAccessManager* m_network = nullptr;
    QByteArray m_signature;
    QByteArray m_body;
    int m_percent = 0;
    bool m_tooLarge = false;
};
