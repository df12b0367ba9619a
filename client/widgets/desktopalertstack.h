#pragma once

#include "desktopalert.h"

#include <QList>
#include <QObject>

// The desktop alerts of the program: each new alert appears at the bottom right of the screen's
// work area, above the alerts still showing; when one goes, those above it move down.
class DesktopAlertStack : public QObject
{
    Q_OBJECT
public:
    explicit DesktopAlertStack(QObject* parent = nullptr);

    void setStyle(const DesktopAlertStyle& style) { m_style = style; }
    const DesktopAlertStyle& style() const { return m_style; }
    void setHeaderFont(const QFont& font) { m_style.headerFont = font; }
    void setTextFont(const QFont& font) { m_style.textFont = font; }
    void setPicture(const QPixmap& picture) { m_style.picture = picture; }
    void setDisplayTime(int milliseconds) { m_style.displayMilliseconds = milliseconds; }

    DesktopAlert* showAlert(const QString& header, const QString& text,
                            std::function<void()> clickAction = {});
    QList<DesktopAlert*> alerts() const;

private:
    void arrange();
    QPoint slot(int index) const;

    DesktopAlertStyle m_style;
    QList<DesktopAlert*> m_alerts; // each leaves when it finishes or is destroyed
};
