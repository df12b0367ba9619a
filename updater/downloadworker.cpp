#include "downloadworker.h"

#include "installer.h"
#include "signatureverifier.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
constexpr int signatureTextLimit = 4096;
// An answer that stalls this long without a byte ends the download.
constexpr int transferTimeoutMs = 60000;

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
    qRegisterMetaType<DownloadWorker::Outcome>();
}

std::optional<int> DownloadWorker::progressPercent(qint64 received, qint64 contentLength,
                                                   const QByteArray& transferEncoding)
{
    if (transferEncoding.toLower().contains("chunked") || contentLength <= 0)
        return std::nullopt;
    // A compressed answer can deliver more bytes than its length announces.
    return static_cast<int>(std::clamp<qint64>(100 * received / contentLength, 0, 100));
}

QUrl DownloadWorker::signatureUrl(const QUrl& url)
{
    QUrl result = url;
    result.setPath(url.path() + QStringLiteral(".sig"));
    return result;
}

void DownloadWorker::start()
{
    if (!SignatureVerifier(m_job.publicKey).hasKey())
        return finish(Outcome::KeyMissing);
    const QString scheme = m_job.url.scheme().toLower();
    if (!m_job.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return finish(Outcome::DownloadFailed,
                      QStringLiteral("unsupported address: ") + m_job.url.toString());

    m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply = get(signatureUrl(m_job.url));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onSignatureFinished(reply); });
}

QNetworkReply* DownloadWorker::get(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    return m_network->get(request);
}

void DownloadWorker::onSignatureFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    const QString failure = failureOf(reply);
    if (!failure.isEmpty())
        return finish(Outcome::SignatureMissing, failure);
    m_signature = SignatureVerifier::decodeSignature(reply->read(signatureTextLimit));
    if (m_signature.isEmpty())
        return finish(Outcome::SignatureMissing, QStringLiteral("unreadable signature file"));

    QNetworkReply* program = get(m_job.url);
    // Each arrival of data is a progress report. QNetworkReply::downloadProgress is held back
    // to a few per second and could miss the last step before a pause of the server.
    connect(program, &QNetworkReply::readyRead, this, [this, program] { onReadyRead(program); });
    connect(program, &QNetworkReply::finished, this, [this, program] { onProgramFinished(program); });
}

void DownloadWorker::onReadyRead(QNetworkReply* reply)
{
    if (m_tooLarge)
        return;
    if (contentLengthOf(reply) > m_job.maximumBytes ||
        m_body.size() + reply->bytesAvailable() > m_job.maximumBytes) {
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
    if (percent && *percent != m_percent) {
        m_percent = *percent;
        emit progressChanged(m_percent);
    }
}

void DownloadWorker::onProgramFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (m_tooLarge)
        return finish(Outcome::DownloadFailed,
                      QStringLiteral("file larger than %1 bytes").arg(m_job.maximumBytes));
    const QString failure = failureOf(reply);
    if (!failure.isEmpty())
        return finish(Outcome::DownloadFailed, failure);
    if (reply->bytesAvailable() > 0) {
        m_body.append(reply->readAll());
        onProgress(reply, m_body.size());
    }

    const qint64 announced = contentLengthOf(reply);
    const bool compressed = !reply->rawHeader("Content-Encoding").isEmpty() &&
                            reply->rawHeader("Content-Encoding").toLower() != "identity";
    if (announced >= 0 && !isChunked(reply) && !compressed && m_body.size() != announced)
        return finish(Outcome::DownloadFailed,
                      QStringLiteral("received %1 of %2 bytes").arg(m_body.size()).arg(announced));

    emit transferCompleted();

    if (!SignatureVerifier(m_job.publicKey).verify(m_body, m_signature))
        return finish(Outcome::SignatureInvalid);

    Installer installer(m_job.programPath);
    if (!installer.install(m_body))
        return finish(Outcome::WriteFailed, installer.errorString());
    finish(Outcome::Installed);
}

QString DownloadWorker::failureOf(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return QStringLiteral("HTTP %1 from %2").arg(status).arg(reply->url().toString());
    return {};
}

void DownloadWorker::finish(Outcome outcome, const QString& detail)
{
    m_body.clear();
    m_body.squeeze();
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
    emit finished(outcome, detail);
}
