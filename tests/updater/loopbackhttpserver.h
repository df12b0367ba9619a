#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the updater tests. Each path gets a canned
// answer; an answer can be chunked, cut short, held half way until the test resumes it, sent a
// byte at a time, or go on without end, as broken and hostile servers do.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool chunked = false;
        // Bytes of the body actually sent before the connection is closed; -1 for all.
        qint64 sendOnly = -1;
        // Bytes sent before the answer waits for resume(); -1 for none.
        qint64 holdAfter = -1;
        // After the body, filler as fast as the client takes it, without a Content-Length and
        // without end, until the client goes.
        bool endless = false;
        // The body sent one byte every so many milliseconds; 0 for all at once.
        int dripMs = 0;
        // More lines of the head ("Location: /x\r\n").
        QByteArray headers{};
        // The connection closed before a byte of the answer.
        bool closeAtOnce = false;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    bool listen();
    QUrl url(const QString& path) const;
    void setAnswer(const QString& path, const Answer& answer);
    // Sends the rest of every held answer.
    void resume();

signals:
    void held();

private:
    struct Pending
    {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& path);
    static void sendWithoutEnd(QTcpSocket* socket);
    static void drip(QTcpSocket* socket, const QByteArray& payload, int intervalMs);

    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_requests;
    QList<Pending> m_held;
    // Last, so that its sockets go while the tables above still exist.
    QTcpServer m_server;
};
