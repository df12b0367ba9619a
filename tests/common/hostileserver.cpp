/*
 * Plays a MySQL server by hand, packet by packet, for a client that must cope with a peer that
 * stalls or never finishes. The helpers build the packets; run() listens, publishes the port that
 * start() waits for, and handles connections in its thread's event loop according to the behaviour
 * chosen. For endless rows the login and the query are answered in turn, and from then on the
 * socket's own write signal asks for more rows. The port and the counters are atomic because the
 * test's thread reads them meanwhile.
 */
#include "hostileserver.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

// Frames a payload with three length bytes, lowest first, and the sequence number. The four header
// bytes are not counted: a payload of 258 bytes gives 02 01 00.
QByteArray packet(quint8 sequence, const QByteArray& payload)
{
    const int size = int(payload.size());
    QByteArray framed;
    framed.append(char(size & 0xff)).append(char((size >> 8) & 0xff)).append(char((size >> 16) & 0xff));
    framed.append(char(sequence));
    return framed + payload;
}

// A length-prefixed text of the protocol (all texts here are shorter than 251 bytes).
QByteArray text(const QByteArray& value)
{
    return char(value.size()) + value;
}

// A protocol-10 greeting of a MariaDB that asks for mysql_native_password and offers no TLS.
QByteArray greetingPacket()
{
    QByteArray payload;
    payload.append(char(10)).append("5.5.5-10.11.0-MariaDB").append('\0');
    payload.append(QByteArray::fromHex("01000000")); // connection id
    payload.append("abcdefgh").append('\0');         // scramble, first part
    payload.append(QByteArray::fromHex("0fa2"));     // capabilities: protocol 4.1, secure connection...
    payload.append(char(45));                        // utf8mb4
    payload.append(QByteArray::fromHex("0200"));     // autocommit
    payload.append(QByteArray::fromHex("0a00"));     // ...multiple results, plugin authentication
    // 21 is the length of the whole scramble: 8 bytes above, 12 below and the closing zero.
    payload.append(char(21)).append(QByteArray(10, '\0'));
    payload.append("ijklmnopqrst").append('\0'); // scramble, second part
    payload.append("mysql_native_password").append('\0');
    return packet(0, payload);
}

// The columns of a result: name and type (253 text, 3 integer, 5 double).
const std::pair<const char*, char> Columns[] = {
    {"SERVER_IP", char(253)}, {"SQL_INSTANCE", char(253)}, {"SQL_PORT", char(3)},    {"SQL_DATA", char(253)},
    {"SQL_USER", char(253)},  {"SQL_PASSWORD", char(253)}, {"APP_VERSION", char(5)}, {"UP_URL", char(253)},
};

QByteArray resultHeader()
{
    // The query was packet 0, so the answer counts from 1: the column count is 1, the eight
    // definitions are 2 to 9 and the closing marker is 10.
    quint8 sequence = 1;
    QByteArray bytes = packet(sequence++, QByteArray(1, char(std::size(Columns))));
    for (const auto& [name, type] : Columns) {
        QByteArray definition = text("def") + text("b2bdirectory") + text("b2b_connections") +
                                text("b2b_connections") + text(name) + text(name);
        // Twelve bytes of fixed fields follow: character set 2, length 4, type 1, flags 2,
        // decimals 1, filler 2.
        definition.append(char(0x0c))
            .append(QByteArray::fromHex("2d00"))
            .append(QByteArray::fromHex("00040000"));
        definition.append(type).append(QByteArray::fromHex("0000")).append(char(type == char(5) ? 31 : 0));
        definition.append(QByteArray(2, '\0'));
        bytes += packet(sequence++, definition);
    }
    return bytes + packet(sequence, QByteArray::fromHex("fe00000200"));
}

// Values travel as text, numbers too, in the order of Columns. The URL has 206 characters plus the
// digits of the number, 225 at most, so one length byte is enough.
QByteArray row(quint8 sequence, long long number)
{
    return packet(sequence,
                  text("10.1.1.20") + text("ERP") + text("1433") + text("velmora") + text("sa") +
                      text("erp-secret") + text("2.72") +
                      text("http://guncelleme.example/" + QByteArray(180, 'b') + QByteArray::number(number)));
}

} // namespace

HostileServer::HostileServer(Behaviour behaviour, std::chrono::milliseconds dripInterval)
    : m_behaviour(behaviour), m_interval(dripInterval)
{
}

HostileServer::~HostileServer()
{
    // run() works on the members, so the thread must have ended before they are destroyed.
    quit();
    wait();
}

void HostileServer::start()
{
    QThread::start();
    // Also ends when run() returned because it could not listen; port() then stays 0.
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
            if (m_behaviour == Behaviour::EndlessRows) {
                answerEndlessly(socket);
                continue;
            }
            if (m_behaviour != Behaviour::Dripping)
                continue; // kept open, never written to
            auto* drip = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            QObject::connect(drip, &QTimer::timeout, socket, [socket, sent] {
                // Starts over after the 4100 bytes of the greeting, which take more than two hours
                // at the default two seconds a byte.
                socket->write(greeting.mid(*sent % greeting.size(), 1));
                ++*sent;
            });
            drip->start(m_interval);
        }
    });
    // Set last, since start() returns as soon as it sees a port.
    m_port = server.serverPort();
    exec();
}

void HostileServer::answerEndlessly(QTcpSocket* socket)
{
    socket->write(greetingPacket());
    // Rows follow one another as fast as the client takes them, a megabyte in flight at most.
    auto sequence = std::make_shared<quint8>(0);
    // Stays false until a query comes: the greeting and the login answer raise bytesWritten as
    // well, and no rows may follow those.
    auto answering = std::make_shared<bool>(false);
    const auto more = [this, socket, sequence, answering] {
        // A row takes about 260 bytes, so some 4000 are queued before the loop pauses until
        // bytesWritten.
        while (*answering && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < (1 << 20)) {
            socket->write(row((*sequence)++, m_rows));
            ++m_rows;
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    auto loggedIn = std::make_shared<bool>(false);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, loggedIn, sequence, answering, more] {
        while (socket->bytesAvailable() >= 4) {
            // Only peeked at, so that a packet that has arrived in part stays in the buffer until
            // the next readyRead.
            const QByteArray header = socket->peek(4);
            const int size = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
            if (socket->bytesAvailable() < 4 + size)
                return;
            const QByteArray received = socket->read(4 + size);
            if (!*loggedIn) {
                *loggedIn = true; // any user, any password
                socket->write(packet(quint8(received[3]) + 1, QByteArray::fromHex("00000002000000")));
            } else if (size > 0 && received[4] == char(0x03)) { // a query
                socket->write(resultHeader());
                *sequence = quint8(std::size(Columns) + 2);
                *answering = true;
                more();
            } else {
                socket->disconnectFromHost(); // a goodbye, or anything else
            }
        }
    });
}
