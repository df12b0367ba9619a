#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPropertyAnimation;

// How alerts look and behave: fonts, the fixed picture, how long they stay.
struct DesktopAlertStyle
{
    QFont headerFont;
    QFont textFont;
    QPixmap picture;
    int displayMilliseconds = 5000;
    int fadeMilliseconds = 250;
    QSize size = QSize(330, 96);

    // Segoe UI 9 pt, the header bold, and a speech-bubble picture.
    static DesktopAlertStyle standard();
};

// One alert window over the desktop: the picture, a bold header and the text. It fades in,
// stays for the display time (longer while the pointer rests on it) and fades out. A click runs
// the alert's action, if it has one, and closes it.
class DesktopAlert : public QWidget
{
    Q_OBJECT
public:
    DesktopAlert(const QString& header, const QString& text, const DesktopAlertStyle& style,
                 std::function<void()> clickAction = {});

    QString header() const { return m_header; }
    QString text() const { return m_text; }
    void popup(const QPoint& topLeft);
    void moveTo(const QPoint& topLeft);
    // Fades out and closes.
    void dismiss();

signals:
    void finished(DesktopAlert* alert);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_header;
    QString m_text;
    DesktopAlertStyle m_style;
    std::function<void()> m_clickAction;
    QTimer m_display;
    QPropertyAnimation* m_fade;
    bool m_closing = false;
};
