/*
 * Builds the default look of an alert, paints it and runs its life: fade in, timed stay, fade out,
 * delete. One animation serves both fades, and m_closing tells its finished handler whether to
 * start the display timer or close the window. The timer and a left click both end in dismiss().
 */
#include "desktopalert.h"

#include "messageservice.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

DesktopAlertStyle DesktopAlertStyle::standard()
{
    DesktopAlertStyle style;
    style.headerFont = QFont(QStringLiteral("Segoe UI"));
    style.headerFont.setPointSize(9);
    style.headerFont.setBold(true);
    style.textFont = QFont(QStringLiteral("Segoe UI"));
    style.textFont.setPointSize(9);
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x3d, 0x7c, 0xc9));
    painter.setPen(Qt::NoPen);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 2, 36, 26), 6, 6);
    bubble.moveTo(10, 27);
    bubble.lineTo(8, 37);
    bubble.lineTo(20, 27);
    painter.drawPath(bubble.simplified());
    painter.setBrush(Qt::white);
    // The dots are centred at x = 12, 20 and 28.
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(12 + i * 8, 15), 2.5, 2.5);
    painter.end();
    style.picture = picture;
    return style;
}

DesktopAlert::DesktopAlert(const QString& header, const QString& text, const DesktopAlertStyle& style,
                           std::function<void()> clickAction)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_header(header),
      m_text(text), m_style(style), m_clickAction(std::move(clickAction))
{
    // The window has no parent, so closing it is what frees it; pointers to the alert are invalid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(style.size);
    // Tests the member, since the parameter was moved from in the initializer list.
    setCursor(m_clickAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_display.setSingleShot(true);
    m_display.setInterval(style.displayMilliseconds);
    connect(&m_display, &QTimer::timeout, this, &DesktopAlert::dismiss);
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(style.fadeMilliseconds);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_closing)
            close();
        else
            m_display.start();
    });
}

void DesktopAlert::popup(const QPoint& topLeft)
{
    move(topLeft);
    // Made transparent before show(), or the alert could flash at full opacity first.
    setWindowOpacity(0.0);
    show();
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void DesktopAlert::moveTo(const QPoint& topLeft)
{
    move(topLeft);
}

// finished() goes out as the fade-out starts, not when the window is gone, so a listener can
// rearrange while this alert is still visible. m_closing is set first, so a repeated call returns
// early and the signal is sent once.
void DesktopAlert::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    m_display.stop();
    emit finished(this);
    m_fade->stop();
    // Starts from the present opacity, so an alert dismissed during its fade-in does not jump to
    // full opacity first.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void DesktopAlert::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the given width and height; shrinking keeps the
    // right and bottom edges inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int margin = 10;
    QRect textArea = rect().adjusted(margin, margin, -margin, -margin);
    if (!m_style.picture.isNull()) {
        const QSize picture = m_style.picture.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint(margin, margin), m_style.picture);
        // With a 40-pixel picture the text starts at 10 + 40 + 10 = 60.
        textArea.setLeft(margin + picture.width() + margin);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(m_style.headerFont);
    const QRect headerRect = painter.boundingRect(textArea, Qt::TextWordWrap, m_header);
    painter.drawText(textArea, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_header);
    painter.setFont(m_style.textFont);
    painter.drawText(textArea.adjusted(0, headerRect.height() + 4, 0, 0),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}

void DesktopAlert::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_clickAction)
        guarded(m_clickAction);
    dismiss();
}

void DesktopAlert::enterEvent(QEnterEvent*)
{
    m_display.stop();
}

// Restarts the full display time. During the fade-in the end of the animation starts the timer
// instead, and a closing alert needs none.
void DesktopAlert::leaveEvent(QEvent*)
{
    if (!m_closing && m_fade->state() != QAbstractAnimation::Running)
        m_display.start();
}
