/*
 * Connections are served from the event loop of the thread that owns the server: a socket's bytes
 * gather until the request head is complete, its path picks the canned answer, and respond()
 * writes head and body. From there the answer is closed, held for resume(), dripped by a timer or
 * topped up without end. Per-socket state goes when the socket does, so a client may leave at any
 * point.
 */
#include "loopbackhttpserver.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::listen()
{
    // No port is given, so the system picks a free one; url() is of use only after this succeeded.
    return m_server.listen(QHostAddress::LocalHost);
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackHttpServer::setAnswer(const QString& path, const Answer& answer)
{
    m_answers.insert(path, answer);
}

void LoopbackHttpServer::resume()
{
    // The list is emptied first, so a second resume() sends nothing twice. A client that left
    // meanwhile shows as a null socket.
    const QList<Pending> held = std::exchange(m_held, {});
    for (const Pending& pending : held) {
        if (pending.socket) {
            pending.socket->write(pending.rest);
            pending.socket->disconnectFromHost();
        }
    }
}

void LoopbackHttpServer::onNewConnection()
{
    // One signal can stand for several waiting connections, hence the loop.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Without this a later socket at the same address would inherit the old request's bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_requests.remove(socket); });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& request = m_requests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    request.clear();
    respond(socket, path);
}

void LoopbackHttpServer::respond(QTcpSocket* socket, const QString& path)
{
    Answer answer;
    if (m_answers.contains(path)) {
        answer = m_answers.value(path);
    } else {
        answer.status = 404;
        answer.body = "not found";
    }

    if (answer.closeAtOnce) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) +
                      (answer.status == 200 ? " OK" : " Error") + "\r\nConnection: close\r\n" +
                      answer.headers;
    QByteArray payload;
    if (answer.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
        // Each piece is led by its size in hex: 70000 bytes go out as "10000" (65536) and "1170"
        // (4464), then the closing "0".
        for (qsizetype at = 0; at < answer.body.size(); at += 65536) {
            const QByteArray piece = answer.body.mid(at, 65536);
            payload += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        payload += "0\r\n\r\n";
    } else {
        if (!answer.endless)
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        payload = answer.body;
    }
    head += "\r\n";

    // Cut only after Content-Length was set from the whole body, so the client can tell that bytes
    // are missing. For a chunked answer the size lines count too.
    if (answer.sendOnly >= 0)
        payload.truncate(answer.sendOnly);
    socket->write(head);
    if (answer.holdAfter >= 0) {
        socket->write(payload.left(answer.holdAfter));
        // Stored before the signal, so a slot that calls resume() directly finds it. Holding comes
        // before drip and endless: the rest later goes out at once and the connection closes.
        m_held.append({socket, payload.mid(answer.holdAfter)});
        emit held();
        return;
    }
    if (answer.dripMs > 0)
        return drip(socket, payload, answer.dripMs);
    socket->write(payload);
    if (answer.endless)
        return sendWithoutEnd(socket);
    socket->disconnectFromHost();
}

void LoopbackHttpServer::sendWithoutEnd(QTcpSocket* socket)
{
    const QByteArray filler(64 * 1024, 'x');
    // Filling stops at 1 MiB unsent, 16 pieces from empty, and bytesWritten starts it again;
    // without that bound the loop would not return to the event loop and memory would grow.
    const auto topUp = [socket, filler] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
            socket->write(filler);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

void LoopbackHttpServer::drip(QTcpSocket* socket, const QByteArray& payload, int intervalMs)
{
    auto* timer = new QTimer(socket);
    // Shared, as the lambda's own copies are const. Three bytes at 300 ms go out at 300, 600 and
    // 900, and the close follows at 1200.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, payload, sent] {
        if (*sent >= payload.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(payload.mid((*sent)++, 1));
    });
    timer->start(intervalMs);
}
