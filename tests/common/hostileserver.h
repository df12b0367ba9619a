#pragma once

#include <QThread>

class QTcpSocket;
#include <atomic>
#include <chrono>

// A server on 127.0.0.1 that a client cannot trust: it accepts connections and then keeps silent,
// or drips a MySQL greeting one byte at a time, slower than any per-read time-out would notice
// but never finishing, or speaks MySQL well enough to let any login in and answers every query
// with the distributor's directory row again and again, never ending the result. It runs on a thread of its
// own, so that it keeps its pace whatever the thread of the client under test does.
class HostileServer : public QThread
{
public:
    enum class Behaviour
    {
        Silent,
        Dripping,
        EndlessRows,
    };

    explicit HostileServer(Behaviour behaviour,
                           std::chrono::milliseconds dripInterval = std::chrono::seconds(2));
    ~HostileServer() override;

    // The port it listens on, once started (start() waits for it).
    int port() const { return m_port; }
    void start();
    // Connections accepted so far, and rows sent (EndlessRows).
    int connections() const { return m_connections; }
    long long rowsSent() const { return m_rows; }

protected:
    void run() override;

private:
    void answerEndlessly(QTcpSocket* socket);

    Behaviour m_behaviour;
    std::chrono::milliseconds m_interval;
    std::atomic<int> m_port{0};
    std::atomic<int> m_connections{0};
    std::atomic<long long> m_rows{0};
};
