#pragma once

#include <functional>

class TDM;

// Makes sure the ERP answers before a listing: opens the ERP connection when it is closed and
// runs "SELECT 1" through the data module's check query. A failing check is tried again a few
// times after growing pauses, during which the window goes on painting (no busy loop on the GUI
// thread); when the ERP stays out of reach it throws a DatabaseError with a Turkish text that
// says so, followed by the driver's own words.
class ConnectionCheck
{
public:
    // Told before each new attempt (attempt counts from 2).
    using RetryNotice = std::function<void(int attempt, int attempts)>;

    explicit ConnectionCheck(TDM& dm, int attempts = 3, int firstPauseMilliseconds = 1000);
    void setRetryNotice(RetryNotice notice) { m_notice = std::move(notice); }
    void run();

private:
    void checkOnce();

    TDM& m_dm;
    int m_attempts;
    int m_firstPause;
    RetryNotice m_notice;
};
