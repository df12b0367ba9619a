/*
 * Downloads the release into memory and installs it only after the manifest accepts the complete
 * body. start() opens the request, and from then on the reply's signals drive the work: arriving
 * data is appended to m_body and turned into progress, and the end of the reply triggers the
 * checks and the installation. The outcomes, good or bad, leave through finish(), which frees the
 * body and reports once the network work is over.
 */
#include "downloadworker.h"

#include "installer.h"
#include "releasehttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
qint64 contentLengthOf(QNetworkReply* reply)
{
    const QVariant header = reply->header(QNetworkRequest::ContentLengthHeader);
    return header.isValid() ? header.toLongLong() : -1;
}

bool isChunked(QNetworkReply* reply)
{
    return reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}
} // namespace

DownloadWorker::DownloadWorker(const Job& job, QObject* parent) : QObject(parent), m_job(job)
{
    // A queued signal between threads can carry the outcome only if its type is registered.
    qRegisterMetaType<UpdateOutcome>();
}

// For example, 1500 of 4000 bytes give 37, as 37.5 is truncated; a missing length arrives as -1
// and gives no value.
std::optional<int> DownloadWorker::progressPercent(qint64 received, qint64 contentLength,
                                                   const QByteArray& transferEncoding)
{
    if (transferEncoding.toLower().contains("chunked") || contentLength <= 0)
        return std::nullopt;
    // A compressed answer can deliver more bytes than its length announces.
    return static_cast<int>(std::clamp<qint64>(100 * received / contentLength, 0, 100));
}

void DownloadWorker::start()
{
    // Created here rather than in the constructor, so that it belongs to the thread on which
    // start() runs.
    m_network = new QNetworkAccessManager(this);
    QNetworkReply* program = ReleaseHttp::get(m_network, m_job.url);
    // Each arrival of data is a progress report. QNetworkReply::downloadProgress is held back
    // to a few per second and could miss the last step before a pause of the server.
    connect(program, &QNetworkReply::readyRead, this, [this, program] { onReadyRead(program); });
    connect(program, &QNetworkReply::finished, this, [this, program] { onProgramFinished(program); });
}

void DownloadWorker::onReadyRead(QNetworkReply* reply)
{
    // An error page is no part of the release; the end of the answer reports it.
    if (m_tooLarge || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    // The signed manifest says how large the file is; more than that is not the release.
    const qint64 expected = m_job.manifest.size();
    // The announced length can rule the answer out before its body is read; the second test covers
    // answers without one. With 1000 bytes expected, 900 held and 150 waiting make 1050 and end
    // the download.
    if (contentLengthOf(reply) > expected || m_body.size() + reply->bytesAvailable() > expected) {
        // Set before abort(), which emits finished() at once and so enters onProgramFinished()
        // while this call is still running.
        m_tooLarge = true;
        reply->abort();
        return;
    }
    m_body.append(reply->readAll());
    onProgress(reply, m_body.size());
}

void DownloadWorker::onProgress(QNetworkReply* reply, qint64 received)
{
    const std::optional<int> percent =
        progressPercent(received, contentLengthOf(reply), reply->rawHeader("Transfer-Encoding"));
    // Signals only a change of the whole percent; as m_percent starts at 0, a first value of 0 is
    // not sent.
    if (percent && *percent != m_percent) {
        m_percent = *percent;
        emit progressChanged(m_percent);
    }
}

void DownloadWorker::onProgramFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Tested before the reply's own error, because the abort would otherwise be reported as a
    // failed download.
    if (m_tooLarge)
        return finish(UpdateOutcome::FileMismatch,
                      QStringLiteral("dosya %1 bayttan büyük").arg(m_job.manifest.size()));
    const QString failure = ReleaseHttp::failureOf(reply);
    if (!failure.isEmpty())
        return finish(UpdateOutcome::DownloadFailed, failure);
    // Data may still be unread when the reply ends, and it has to count in the size check below.
    if (reply->bytesAvailable() > 0) {
        m_body.append(reply->readAll());
        onProgress(reply, m_body.size());
    }

    const qint64 announced = contentLengthOf(reply);
    const bool compressed = !reply->rawHeader("Content-Encoding").isEmpty() &&
                            reply->rawHeader("Content-Encoding").toLower() != "identity";
    // The announced length can be compared only with a plain body: it counts the bytes sent, and a
    // compressed body may have been unpacked on arrival.
    if (announced >= 0 && !isChunked(reply) && !compressed && m_body.size() != announced)
        return finish(UpdateOutcome::DownloadFailed,
                      QStringLiteral("%1 bayttan %2 bayt alındı").arg(announced).arg(m_body.size()));

    emit transferCompleted();

    if (!m_job.manifest.describes(m_body))
        return finish(UpdateOutcome::FileMismatch);

    Installer installer(m_job.programPath);
    if (!installer.install(m_body))
        return finish(UpdateOutcome::WriteFailed, installer.errorString());
    finish(UpdateOutcome::Installed);
}

void DownloadWorker::finish(UpdateOutcome outcome, const QString& detail)
{
    m_body.clear();
    m_body.squeeze();
    // Deleted later, since this runs inside a signal handler of a reply that the manager created.
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
    emit finished(outcome, detail);
}
