#pragma once

#include <QObject>

class DesktopAlertStack;

// The reply watcher of the main window: counts the signed-in dealer's replies that the
// distributor flagged (ISNEW = 1) and raises a desktop alert when the count climbs above the
// highest count seen in the session. Replies flagged before the main window opened raise none;
// a count that falls (flags cleared, rows deleted) is not remembered, so the next alert comes only
// above the highest count. The main window owns the timer and the remembered count (cevapsayi).
class ReplyWatcher : public QObject
{
    Q_OBJECT
public:
    explicit ReplyWatcher(DesktopAlertStack* alerts, QObject* parent = nullptr);

    // The number of flagged replies now: the starting point when the main window is shown.
    int flaggedReplies() const;
    // One look at the replies: above highestSeen, remembers the new count and raises one alert.
    void check(int& highestSeen);

    // What a click on the alert does: the message list comes up with the reply in it.
    static void openMessages();

private:
    DesktopAlertStack* m_alerts;
};
