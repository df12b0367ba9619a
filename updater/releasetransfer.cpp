#include "releasetransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// What Qt may hold of an answer before this class has taken it.
constexpr qint64 readBufferBytes = 256 * 1024;
constexpr qint64 pieceBytes = 64 * 1024;
// An error page is read this far and dropped, so that a short one ends as the server meant it;
// a longer one ends the transfer.
constexpr qint64 errorPageBytes = 64 * 1024;
} // namespace

ReleaseTransfer::ReleaseTransfer(QNetworkAccessManager* network, const QUrl& url, const Limits& limits,
                                 Sink sink, QObject* parent)
    : QObject(parent), m_limits(limits), m_sink(std::move(sink))
{
    qRegisterMetaType<TransferResult>();
    m_result.url = url.toString();

    QNetworkRequest request(url);
    // The bytes counted are the bytes on the wire: a compressed answer could unpack to any size.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = network->get(request);
    m_reply->setReadBufferSize(readBufferBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReleaseTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ReleaseTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ReleaseTransfer::onFinished);

    m_stall.setSingleShot(true);
    m_stall.setInterval(m_limits.stallMs);
    connect(&m_stall, &QTimer::timeout, this,
            [this] { end(TransferResult::Kind::Stalled, m_limits.stallMs); });
    m_stall.start();
    if (!m_limits.deadline.isForever()) {
        m_deadline.setSingleShot(true);
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this,
                [this] { end(TransferResult::Kind::DeadlinePassed, m_limits.stageMs); });
        m_deadline.start(static_cast<int>(std::clamp<qint64>(m_limits.deadline.remainingTime(), 0, INT_MAX)));
    }
}

ReleaseTransfer::~ReleaseTransfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

qint64 ReleaseTransfer::contentLength() const
{
    const QVariant header = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return header.isValid() ? header.toLongLong() : -1;
}

int ReleaseTransfer::status() const
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void ReleaseTransfer::onReadyRead()
{
    if (m_ended)
        return;
    const int code = status();
    // No head yet, or a redirection that Qt follows itself.
    if (code == 0 || (code >= 300 && code < 400 && m_reply->hasRawHeader("Location")))
        return;
    m_stall.start();
    if (code != 200) {
        m_result.httpStatus = code;
        m_errorPageBytes += m_reply->skip(m_reply->bytesAvailable());
        if (m_errorPageBytes > errorPageBytes)
            end(TransferResult::Kind::HttpStatus);
        return;
    }
    m_result.expected = contentLength();
    if (m_result.expected > m_limits.maximumBytes)
        return end(TransferResult::Kind::TooLarge, m_limits.maximumBytes);
    takeAvailable();
}

bool ReleaseTransfer::takeAvailable()
{
    while (!m_ended && m_reply->bytesAvailable() > 0) {
        const QByteArray piece = m_reply->read(pieceBytes);
        if (m_result.received + piece.size() > m_limits.maximumBytes) {
            end(TransferResult::Kind::TooLarge, m_limits.maximumBytes);
            return false;
        }
        if (!m_sink(piece)) {
            end(TransferResult::Kind::WriteFailed);
            return false;
        }
        m_result.received += piece.size();
        const bool chunked = m_reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
        emit received(m_result.received, m_result.expected, chunked);
    }
    return !m_ended;
}

void ReleaseTransfer::onFinished()
{
    if (m_ended)
        return;
    const int code = status();
    if (code == 200 && !takeAvailable())
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (code == 200 && error == QNetworkReply::RemoteHostClosedError)
        return end(TransferResult::Kind::Truncated);
    // Failures of the connection and of a proxy (Qt numbers them below 200) say more than the
    // status of the last answer, such as the 302 of a redirection without end.
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        m_result.networkError = error;
        return end(TransferResult::Kind::NetworkError);
    }
    if (code != 200) {
        m_result.httpStatus = code;
        return end(TransferResult::Kind::HttpStatus);
    }
    if (m_result.expected >= 0 && m_result.received != m_result.expected)
        return end(TransferResult::Kind::Truncated);
    end(TransferResult::Kind::Complete);
}

void ReleaseTransfer::end(TransferResult::Kind kind, qint64 limit)
{
    if (m_ended)
        return;
    m_ended = true;
    m_stall.stop();
    m_deadline.stop();
    m_result.kind = kind;
    m_result.limit = limit;
    if (kind == TransferResult::Kind::Complete)
        m_result.url.clear();
    // Whatever the server still sends is no longer read.
    m_reply->disconnect(this);
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->abort();
    reply->deleteLater();
    emit finished(m_result);
}
