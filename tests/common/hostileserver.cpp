#include "hostileserver.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

HostileServer::HostileServer(Behaviour behaviour, std::chrono::milliseconds dripInterval)
    : m_behaviour(behaviour), m_interval(dripInterval)
{
}

HostileServer::~HostileServer()
{
    quit();
    wait();
}

void HostileServer::start()
{
    QThread::start();
    while (m_port == 0 && isRunning())
        QThread::msleep(5);
}

void HostileServer::run()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return;
    // The start of a protocol-10 greeting: length 0x4a, sequence 0, protocol 10, then a
    // version text that never ends.
    static const QByteArray greeting = QByteArray::fromHex("4a00000a") + QByteArray(4096, '5');
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++m_connections;
            if (m_behaviour != Behaviour::Dripping)
                continue; // kept open, never written to
            auto* drip = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            QObject::connect(drip, &QTimer::timeout, socket, [socket, sent] {
                socket->write(greeting.mid(*sent % greeting.size(), 1));
                ++*sent;
            });
            drip->start(m_interval);
        }
    });
    m_port = server.serverPort();
    exec();
}
