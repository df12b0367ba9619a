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
// answer; an answer can be chunked, cut short, or held half way until the test resumes it.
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

    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_requests;
    QList<Pending> m_held;
    // Last, so that its sockets go while the tables above still exist.
    QTcpServer m_server;
};
