/*
 * Shows a bare window with two striped bands that one shared timer moves. Each tick shifts a
 * band's drawn pixels with scroll(), after which paintEvent() fills just the area Qt reports as
 * exposed, using the total shift to continue the stripes.
 */
#include "rawmotion.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Stripes across the direction of motion that move with the pixels, so that the shifted picture
// stays true; the incoming sliver is one line per pixel of its depth.
class Band : public QWidget
{
public:
    Band(QWidget* parent, const QRect& geometry, const QPoint& step) : QWidget(parent), m_step(step)
    {
        // Qt no longer clears the background, so paintEvent() must fill every pixel of the area it
        // is given.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
    }

    void advance()
    {
        // The total has to include this step by the time the exposed line is painted, or the
        // stripes would break there.
        m_moved += m_step;
        scroll(m_step.x(), m_step.y());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        if (m_step.x() != 0) {
            for (int x = area.left(); x <= area.right(); ++x)
                painter.fillRect(x, area.top(), 1, area.height(), colourAt(x - m_moved.x()));
        } else {
            for (int y = area.top(); y <= area.bottom(); ++y)
                painter.fillRect(area.left(), y, area.width(), 1, colourAt(y - m_moved.y()));
        }
    }

private:
    // Stripes are 40 pixels wide. After 10 steps of -1, pixel 1270 has position 1280, and 1280 /
    // 40 = 32 is even, so white. Both bands step by -1, which keeps positions from going negative,
    // where the division would round towards zero and widen a stripe.
    static QColor colourAt(int position) { return (position / 40) % 2 ? Qt::darkBlue : Qt::white; }

    QPoint m_step;
    QPoint m_moved;
};

} // namespace

RawMotion::RawMotion(const QSize& screen)
{
    setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    setGeometry(QRect(QPoint(0, 0), screen));
    auto* strip = new Band(this, QRect(0, 0, screen.width(), 48), QPoint(-1, 0));
    auto* column =
        new Band(this, QRect(screen.width() - 185, 128, 185, screen.height() - 150), QPoint(0, -1));
    // On a 1000x800 screen the column starts at x 815 and covers y 128 to 777.
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, [strip, column] {
        strip->advance();
        column->advance();
    });
    m_timer.start();
}
