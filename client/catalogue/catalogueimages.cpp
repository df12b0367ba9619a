/*
 * Paints each icon on a transparent canvas at the moment it is asked for; nothing is cached, so a
 * second call draws again. Two helpers carry the shared shapes: a coloured disc on which a
 * function passed in draws a white mark, and a basket outline. The state lists are addressed by
 * position, both by listIcon and by the grids that map words to numbers, so their order must not
 * change on its own.
 */
#include "catalogueimages.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace CatalogueImages {

namespace {

// The coordinates of the marks and outlines are written for this side length. Changing it alone
// would resize the disc but leave the marks where they are.
constexpr int Size = 20;

QPixmap canvas()
{
    QPixmap pixmap(Size, Size);
    // A new QPixmap has undefined content, so it must be cleared before it is painted on.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws the disc, then lets mark paint over it with a white, round-ended pen already set, so a
// mark only has to give its strokes.
QPixmap disc(const QColor& fill, const std::function<void(QPainter&)>& mark)
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    // The inset keeps the outline inside the canvas: the ellipse spans 1.5 to 18.5, and the 1
    // pixel pen reaches half a pixel further, to 1 and 19.
    p.drawEllipse(QRectF(1.5, 1.5, Size - 3, Size - 3));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    mark(p);
    return pixmap;
}

QPixmap basket(const QColor& colour)
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One open stroke draws handle and body. It ends at (6, 7), which lies on the slanted side
    // from (5, 4) to (8, 13), so the rim closes without a further line.
    p.drawPolyline(QPolygonF(
        {QPointF(2, 4), QPointF(5, 4), QPointF(8, 13), QPointF(16, 13), QPointF(18, 7), QPointF(6, 7)}));
    p.setBrush(colour);
    p.drawEllipse(QPointF(9, 16.5), 1.5, 1.5);
    p.drawEllipse(QPointF(15, 16.5), 1.5, 1.5);
    return pixmap;
}

} // namespace

// listIcon takes its tick from entry 3 and its cross from entry 2, so a state inserted before them
// would change those icons too.
QList<QPixmap> stockStates()
{
    return {
        // On order: a clock.
        disc(QColor(52, 120, 200),
             [](QPainter& p) {
                 p.drawLine(QPointF(10, 10), QPointF(10, 5.5));
                 p.drawLine(QPointF(10, 10), QPointF(13.5, 12));
             }),
        // Limited: an exclamation mark.
        disc(QColor(235, 150, 30),
             [](QPainter& p) {
                 p.drawLine(QPointF(10, 5), QPointF(10, 11));
                 // With the round pen cap a single point comes out as a dot.
                 p.drawPoint(QPointF(10, 14.5));
             }),
        // None: a cross.
        disc(QColor(205, 50, 45),
             [](QPainter& p) {
                 p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
                 p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
             }),
        // In stock: a tick.
        disc(QColor(50, 160, 70),
             [](QPainter& p) {
                 p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 6.5)}));
             }),
    };
}

QPixmap campaign()
{
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    // Ten corners alternate between radius 9 and 4, which gives five points. The angle starts at
    // -90 degrees, upwards because y grows downwards, and moves 36 degrees a corner: i = 0 gives
    // the tip (10, 1.5), i = 5 the inner corner (10, 14.5).
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 9.0 : 4.0;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(10 + radius * std::cos(angle), 10.5 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(190, 40, 40), 1));
    p.setBrush(QColor(240, 70, 60));
    p.drawPath(star);
    return pixmap;
}

QList<QPixmap> pictureStates()
{
    auto camera = [](bool present) {
        QPixmap pixmap = canvas();
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = present ? QColor(40, 110, 190) : QColor(150, 150, 150);
        p.setPen(QPen(colour.darker(130), 1));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(2, 6, 16, 11), 2, 2);
        p.drawRect(QRectF(7, 4, 6, 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 11.5), 3.2, 3.2);
        if (!present) {
            // Drawn last so that the red stroke lies over the camera and its lens.
            p.setPen(QPen(QColor(205, 50, 45), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 17), QPointF(17, 3));
        }
        return pixmap;
    };
    // The missing picture comes first: the grids map "RESİM YOK" to 0 and "RESİM VAR" to 1.
    return {camera(false), camera(true)};
}

QIcon listIcon(int index)
{
    switch (index) {
    case 0:
        return QIcon(basket(QColor(40, 110, 190)));
    case 1: { // history: a small chart
        QPixmap pixmap = canvas();
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(80, 80, 80), 1.5));
        p.drawLine(QPointF(3, 17), QPointF(17, 17));
        p.drawLine(QPointF(3, 17), QPointF(3, 3));
        p.setPen(QPen(QColor(40, 110, 190), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 14), QPointF(9, 9), QPointF(12, 12), QPointF(17, 5)}));
        return QIcon(pixmap);
    }
    case 2:
        return QIcon(stockStates().at(3));
    case 3:
        return QIcon(disc(QColor(150, 150, 150),
                          [](QPainter& p) { p.drawLine(QPointF(5.5, 10), QPointF(14.5, 10)); }));
    case 4:
        return QIcon(stockStates().at(2));
    case 5: { // quantity: a pencil
        QPixmap pixmap = canvas();
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(235, 170, 40));
        p.drawPolygon(
            QPolygonF({QPointF(4, 16), QPointF(5, 12), QPointF(14, 3), QPointF(17, 6), QPointF(8, 15)}));
        return QIcon(pixmap);
    }
    default:
        // A number outside 0 to 5 gives a null icon, so a wrong index shows as a missing picture
        // and not as an error.
        return QIcon();
    }
}

} // namespace CatalogueImages
