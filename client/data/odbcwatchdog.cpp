#include "odbcwatchdog.h"

#include "odbcapi.h"

OdbcWatchdog::OdbcWatchdog() : m_thread([this] { watch(); }) {}

OdbcWatchdog::~OdbcWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void OdbcWatchdog::arm(void* statement, int seconds)
{
    {
        std::lock_guard lock(m_mutex);
        m_fired = false;
        m_statement = seconds > 0 ? statement : nullptr;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    }
    m_changed.notify_all();
}

bool OdbcWatchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    m_statement = nullptr;
    return m_fired;
}

void OdbcWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_statement) {
            m_changed.wait(lock);
            continue;
        }
        if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_statement &&
            std::chrono::steady_clock::now() >= m_deadline) {
            // The lock is held through the call, so disarm() waits until the cancel is done
            // and the statement handle is never freed under it.
            SQLCancel(m_statement);
            m_fired = true;
            m_statement = nullptr;
        }
    }
}
