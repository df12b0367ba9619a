#pragma once

#include <QThread>
#include <atomic>
#include <chrono>

// A server on 127.0.0.1 that a client cannot trust: it accepts connections and then keeps silent,
// or drips a MySQL greeting one byte at a time, slower than any per-read time-out would notice
// but never finishing. It runs on a thread of its own, so that it keeps its pace whatever the
// thread of the client under test does.
class HostileServer : public QThread
{
public:
    enum class Behaviour
    {
        Silent,
        Dripping,
    };

    explicit HostileServer(Behaviour behaviour,
                           std::chrono::milliseconds dripInterval = std::chrono::seconds(2));
    ~HostileServer() override;

    // The port it listens on, once started (start() waits for it).
    int port() const { return m_port; }
    void start();
    // Connections accepted so far.
    int connections() const { return m_connections; }

protected:
    void run() override;

private:
    Behaviour m_behaviour;
    std::chrono::milliseconds m_interval;
    std::atomic<int> m_port{0};
    std::atomic<int> m_connections{0};
};
