#include "announcementstrip.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

AnnouncementStrip::AnnouncementStrip(QWidget* parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(18);
    setFont(font);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_frame.setTimerType(Qt::PreciseTimer);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void AnnouncementStrip::setText(const QString& html)
{
    if (html == m_text)
        return;
    m_text = html;
    render();
    updateTimer();
    update();
}

void AnnouncementStrip::setSpacing(int pixels)
{
    m_spacing = qMax(0, pixels);
    update();
}

void AnnouncementStrip::setSpeed(int pixelsPerSecond)
{
    m_travelled = m_clock.isValid() ? m_travelled + m_clock.elapsed() * m_speed / 1000.0 : m_travelled;
    if (m_clock.isValid())
        m_clock.restart();
    m_speed = qMax(1, pixelsPerSecond);
}

void AnnouncementStrip::setActive(bool active)
{
    m_active = active;
    updateTimer();
}

void AnnouncementStrip::render()
{
    if (m_text.isEmpty()) {
        m_item = QPixmap();
        return;
    }
    QTextDocument document;
    document.setDefaultFont(font());
    document.setDocumentMargin(0);
    document.setHtml(m_text);
    document.setTextWidth(-1); // one line
    const QSizeF size = document.size();
    const qreal ratio = devicePixelRatioF();
    QPixmap item(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    item.setDevicePixelRatio(ratio);
    item.fill(Qt::transparent);
    QPainter painter(&item);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    document.documentLayout()->draw(&painter, context);
    m_item = item;
}

qreal AnnouncementStrip::offset() const
{
    if (m_item.isNull())
        return width();
    const qreal travelled = m_travelled + (m_clock.isValid() ? m_clock.elapsed() * m_speed / 1000.0 : 0);
    // The first copy enters from the right edge; afterwards copies follow each other.
    const qreal period = m_item.deviceIndependentSize().width() + m_spacing;
    if (travelled < width())
        return width() - travelled;
    return -std::fmod(travelled - width(), period);
}

void AnnouncementStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_item.isNull())
        return;
    const qreal itemWidth = m_item.deviceIndependentSize().width();
    const qreal period = itemWidth + m_spacing;
    const qreal y = (height() - m_item.deviceIndependentSize().height()) / 2;
    for (qreal x = offset(); x < width(); x += period)
        painter.drawPixmap(QPointF(x, y), m_item);
}

void AnnouncementStrip::updateTimer()
{
    const bool run = m_active && !m_item.isNull() && isVisible();
    if (run && !m_frame.isActive()) {
        m_clock.start();
        m_frame.start();
    } else if (!run && m_frame.isActive()) {
        m_travelled += m_clock.elapsed() * m_speed / 1000.0;
        m_clock.invalidate();
        m_frame.stop();
    }
}

void AnnouncementStrip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}

void AnnouncementStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void AnnouncementStrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}
