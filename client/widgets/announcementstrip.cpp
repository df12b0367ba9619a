#include "announcementstrip.h"

#include "onscreenwatch.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <utility>

AnnouncementStrip::AnnouncementStrip(QWidget* parent) : QWidget(parent), m_watch(new OnScreenWatch(this))
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(18);
    setFont(font);
    // Opaque, so that a step can move the pixels already drawn instead of drawing them again.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_frame.setTimerType(Qt::PreciseTimer);
    m_frame.setInterval(tickInterval());
    connect(&m_frame, &QTimer::timeout, this, &AnnouncementStrip::tick);
    connect(m_watch, &OnScreenWatch::onScreenChanged, this, &AnnouncementStrip::updateTimer);
}

AnnouncementStrip::~AnnouncementStrip()
{
    // The base class hides the widget while it is destroyed, and the watch would report that to
    // a strip that no longer exists.
    disconnect(m_watch, nullptr, this, nullptr);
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
    m_travelled = travelled();
    if (m_clock.isValid())
        m_clock.restart();
    m_speed = qMax(1, pixelsPerSecond);
    m_frame.setInterval(tickInterval());
}

// About one pixel a tick: slower ticks would move in jumps, faster ones would move nothing.
int AnnouncementStrip::tickInterval() const
{
    return qMax(1, 1000 / m_speed);
}

void AnnouncementStrip::setActive(bool active)
{
    m_active = active;
    updateTimer();
}

QSize AnnouncementStrip::itemSize() const
{
    return m_item.isNull() ? QSize() : m_item.deviceIndependentSize().toSize();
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

qreal AnnouncementStrip::travelled() const
{
    return m_travelled + (m_clock.isValid() ? m_clock.elapsed() * m_speed / 1000.0 : 0);
}

// Item and spacing in whole pixels, so that the copies repeat exactly and shifted pixels stay
// true.
int AnnouncementStrip::period() const
{
    return qCeil(m_item.deviceIndependentSize().width()) + m_spacing;
}

qreal AnnouncementStrip::offset() const
{
    if (m_item.isNull())
        return width();
    // The first copy enters from the right edge; afterwards copies follow each other.
    if (m_shown < width())
        return width() - m_shown;
    return -((m_shown - width()) % period());
}

void AnnouncementStrip::tick()
{
    m_ownFrame = advance();
    m_frame.start(tickInterval());
}

// One pixel for every frame once half a pixel is due, so that frames coming at the strip's own
// pace move it evenly whatever their jitter; more after a stall, so that it keeps its speed.
bool AnnouncementStrip::advance()
{
    const qreal due = travelled() - m_shown;
    if (due < 0.5)
        return false;
    const qint64 step = qMax<qint64>(1, qFloor(due));
    m_shown += step;
    if (step < width())
        scroll(-int(step), 0);
    else
        update();
    return true;
}

void AnnouncementStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    if (m_item.isNull())
        return;
    const int itemWidth = qCeil(m_item.deviceIndependentSize().width());
    const int y = (height() - itemSize().height()) / 2;
    for (int x = int(offset()); x <= area.right(); x += period())
        if (x + itemWidth > area.left())
            painter.drawPixmap(QPoint(x, y), m_item);
}

void AnnouncementStrip::updateTimer()
{
    const bool run = m_active && !m_item.isNull() && m_watch->isOnScreen();
    if (run && !m_frame.isActive()) {
        m_clock.start();
        m_frame.start(tickInterval());
    } else if (!run && m_frame.isActive()) {
        m_travelled = travelled();
        m_clock.invalidate();
        m_frame.stop();
    }
}

void AnnouncementStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (window() == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window();
    m_window->installEventFilter(this);
}

bool AnnouncementStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The window is about to draw what changed elsewhere: the step that is due joins that frame,
    // and the strip's own tick waits until such frames stop coming, also when no step was due
    // yet (a frame a little early): the next one takes it, and the strip's tick would otherwise
    // come between the frames as a frame of its own.
    if (event->type() == QEvent::UpdateRequest && watched == m_window && m_frame.isActive() &&
        !std::exchange(m_ownFrame, false)) {
        advance();
        m_frame.start(tickInterval() * 3 / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void AnnouncementStrip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        render();
    QWidget::changeEvent(event);
}
