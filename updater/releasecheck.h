#pragma once

#include "releasemanifest.h"
#include "releasenumber.h"
#include "updateoutcome.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class ReleaseTransfer;
struct TransferResult;

// Everything the updater can learn before it closes a single program of the dealer: the key
// and the installed release in Update.ini, the download address, a folder that takes files,
// and the release's manifest with its signature, fetched and checked. Only a release that the
// distributor signed for this program and that is newer than the installed one passes.
//
// Lives on the download thread and reports through one signal that the window receives on the
// GUI thread.
class ReleaseCheck : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        QUrl url;
        QString folder;
        QString programName;
        QByteArray publicKey;
        std::optional<ReleaseNumber> installedRelease;
        QList<QByteArray> codeSigningCertificates;
        qint64 maximumBytes = 0;
        // Both answers together, and the longest silence within each.
        int deadlineMs = 45000;
        int stallMs = 20000;
    };

    explicit ReleaseCheck(const Job& job, QObject* parent = nullptr);

    static QUrl manifestUrl(const QUrl& release);
    static QUrl signatureUrl(const QUrl& release);
    // True when a file can be created in the folder, as the new program file will be.
    static bool folderTakesFiles(const QString& folder);

public slots:
    void start();

signals:
    // The manifest is the checked one when the outcome is Verified, else empty.
    void finished(UpdateOutcome outcome, const QString& detail, const ReleaseManifest& manifest);

private:
    std::optional<UpdateOutcome> settingsFailure() const;
    ReleaseTransfer* fetch(const QUrl& url, qint64 maximumBytes, QByteArray* into);
    void onManifestFinished(const TransferResult& result);
    void onSignatureFinished(const TransferResult& result);
    void judge(const QByteArray& signature);
    void finish(UpdateOutcome outcome, const QString& detail = {},
                const ReleaseManifest& manifest = ReleaseManifest());

    Job m_job;
    QNetworkAccessManager* m_network = nullptr;
    QDeadlineTimer m_deadline;
    QByteArray m_manifestText;
    QByteArray m_signatureText;
};
