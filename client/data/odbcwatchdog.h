#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The command time-out of an ODBC session. Not every driver honours the statement's query
// time-out attribute (MariaDB's ignores it), so the session keeps a watchdog of its own: armed
// for a statement, it cancels that statement with SQLCancel when the time is up, the one ODBC
// call meant to be made from another thread while the statement runs.
class OdbcWatchdog
{
public:
    OdbcWatchdog();
    ~OdbcWatchdog();
    OdbcWatchdog(const OdbcWatchdog&) = delete;
    OdbcWatchdog& operator=(const OdbcWatchdog&) = delete;

    // Seconds <= 0 arm nothing: the statement may run as long as it takes.
    void arm(void* statement, int seconds);
    // After it returns, the watchdog no longer touches the statement. Returns true when the time
    // ran out and the statement was cancelled.
    bool disarm();

private:
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    void* m_statement = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_fired = false;
    bool m_stopping = false;
    std::thread m_thread;
};
