/*
 * Keeps the showing alerts in a list whose order is their place on screen, index 0 lowest.
 * showAlert() appends an alert and pops it up at the last slot; when one leaves, arrange() moves
 * the rest to their new slots. Alerts delete themselves on close, so the list does not own them.
 */
#include "desktopalertstack.h"

#include <QGuiApplication>
#include <QScreen>

DesktopAlertStack::DesktopAlertStack(QObject* parent)
    : QObject(parent), m_style(DesktopAlertStyle::standard())
{
}

// With the default 330 x 96 size and the fallback area, whose right() is 1023 and bottom() 767,
// slot 0 is at (687, 665) and slot 1 at (687, 563).
QPoint DesktopAlertStack::slot(int index) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int gap = 6;
    return QPoint(area.right() - m_style.size.width() - gap,
                  area.bottom() - (index + 1) * (m_style.size.height() + gap));
}

DesktopAlert* DesktopAlertStack::showAlert(const QString& header, const QString& text,
                                           std::function<void()> clickAction)
{
    auto* alert = new DesktopAlert(header, text, m_style, std::move(clickAction));
    // An alert destroyed without dismiss() does not send this signal, hence the second connection.
    connect(alert, &DesktopAlert::finished, this, [this](DesktopAlert* gone) {
        m_alerts.removeAll(gone);
        arrange();
    });
    // By address: while it is destroyed the alert is no longer a DesktopAlert to be looked at.
    connect(alert, &QObject::destroyed, this, [this, alert] {
        m_alerts.removeAll(alert);
        arrange();
    });
    m_alerts.append(alert);
    alert->popup(slot(int(m_alerts.size()) - 1));
    return alert;
}

QList<DesktopAlert*> DesktopAlertStack::alerts() const
{
    return m_alerts;
}

void DesktopAlertStack::arrange()
{
    int index = 0;
    for (DesktopAlert* alert : std::as_const(m_alerts))
        alert->moveTo(slot(index++));
}
