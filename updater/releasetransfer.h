#pragma once

#include "transferresult.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET from the distributor's release server that takes no more than it may: the body goes
// piece by piece to a sink as it arrives and is never gathered by this class, an answer longer
// than its bound is stopped at the bound, an answer other than 200 is stopped early
// (its page is read no further than a short prefix, and dropped), and a server that sends nothing for the
// stall time or runs past the stage's deadline is left. Qt keeps at most a small read buffer of its own.
//
// Lives on the thread of its network access manager and reports there.
class ReleaseTransfer : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maximumBytes = 0;
        int stallMs = 20000;
        // The end of the stage this transfer belongs to, and its length for the message.
        QDeadlineTimer deadline = QDeadlineTimer::Forever;
        qint64 stageMs = 0;
    };
    // Takes the next piece of the body; false when it could not keep it.
    using Sink = std::function<bool(const QByteArray& piece)>;

    ReleaseTransfer(QNetworkAccessManager* network, const QUrl& url, const Limits& limits, Sink sink,
                    QObject* parent = nullptr);
    ~ReleaseTransfer() override;

signals:
    void received(qint64 bytes, qint64 contentLength, bool chunked);
    void finished(const TransferResult& result);

private:
    void onReadyRead();
    void onFinished();
    bool takeAvailable();
    qint64 contentLength() const;
    int status() const;
    void end(TransferResult::Kind kind, qint64 limit = 0);

    // The manager deletes its replies when it goes, which may be before this object.
    QPointer<QNetworkReply> m_reply;
    Limits m_limits;
    Sink m_sink;
    TransferResult m_result;
    QTimer m_stall;
    QTimer m_deadline;
    qint64 m_errorPageBytes = 0;
    bool m_ended = false;
};
