#include "desktopalertstack.h"

#include <QGuiApplication>
#include <QScreen>

DesktopAlertStack::DesktopAlertStack(QObject* parent)
    : QObject(parent), m_style(DesktopAlertStyle::standard())
{
}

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
    connect(alert, &DesktopAlert::finished, this, [this](DesktopAlert* gone) {
        m_alerts.removeAll(gone);
        arrange();
    });
    connect(alert, &QObject::destroyed, this, [this] {
        m_alerts.removeAll(nullptr);
        arrange();
    });
    m_alerts.removeAll(nullptr);
    m_alerts.append(alert);
    alert->popup(slot(int(m_alerts.size()) - 1));
    return alert;
}

QList<DesktopAlert*> DesktopAlertStack::alerts() const
{
    QList<DesktopAlert*> list;
    for (const QPointer<DesktopAlert>& alert : m_alerts)
        if (alert)
            list << alert;
    return list;
}

void DesktopAlertStack::arrange()
{
    int index = 0;
    for (const QPointer<DesktopAlert>& alert : std::as_const(m_alerts))
        if (alert)
            alert->moveTo(slot(index++));
}
