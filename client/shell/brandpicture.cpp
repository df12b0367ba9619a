/*
 * Paints two pictures in code, each into a new pixmap of the size asked for. The larger one is
 * built back to front: gradient, glow, two translucent gears, dashed line, then text, so moving a
 * step changes what covers what. Nothing is kept between calls, and QPixmap needs the
 * QGuiApplication to exist first.
 */
#include "brandpicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace BrandPicture {

QSize designSize()
{
    // large() does not read this size; its fractions apply to whatever size it is given.
    return QSize(385, 214);
}

namespace {

// A gear wheel: the distributor's mark, drawn so it scales with the picture.
void drawGear(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    const int teeth = 12;
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = (i / qreal(teeth * 2)) * 2 * M_PI;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.82;
        // The 24 steps lie 15° apart and each flat reaches 6° to either side of its angle, so 3°
        // remain for the flank between tip and root.
        const qreal half = M_PI / (teeth * 2) * 0.8;
        const QPointF a(centre.x() + r * qCos(angle - half), centre.y() + r * qSin(angle - half));
        const QPointF b(centre.x() + r * qCos(angle + half), centre.y() + r * qSin(angle + half));
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.lineTo(b);
    }
    path.closeSubpath();
    path.addEllipse(centre, radius * 0.38, radius * 0.38);
    // With odd-even filling the inner circle becomes a hole that shows the background.
    path.setFillRule(Qt::OddEvenFill);
    p.fillPath(path, colour);
}

} // namespace

QPixmap large(const QSize& size)
{
    QPixmap pixmap(size);
    const qreal w = size.width(), h = size.height();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(12, 35, 74));
    sky.setColorAt(0.6, QColor(24, 70, 130));
    sky.setColorAt(1, QColor(210, 120, 20));
    // A new pixmap's content is undefined, so this opaque fill must cover all of it before the
    // translucent layers.
    p.fillRect(pixmap.rect(), sky);

    QRadialGradient glow(QPointF(w * 0.78, h * 0.35), h * 0.8);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pixmap.rect(), glow);

    drawGear(p, QPointF(w * 0.80, h * 0.38), h * 0.30, QColor(255, 255, 255, 70));
    drawGear(p, QPointF(w * 0.64, h * 0.62), h * 0.17, QColor(255, 190, 90, 90));

    // A road line running to the horizon.
    p.setPen(QPen(QColor(255, 255, 255, 90), h * 0.012, Qt::DashLine));
    // Dash lengths count in pen widths, so they grow with the height too.
    p.drawLine(QPointF(w * 0.05, h * 0.92), QPointF(w * 0.95, h * 0.92));

    QFont title(QStringLiteral("Tahoma"));
    title.setBold(true);
    // Text size follows the height alone: 214 gives int(32.1) = 32 pixels. The lower bound keeps
    // the size above zero, which setPixelSize requires.
    title.setPixelSize(qMax(8, int(h * 0.15)));
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(w * 0.06, h * 0.18, w * 0.9, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("VELMORA RUV"));
    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(qMax(6, int(h * 0.065)));
    p.setFont(subtitle);
    p.setPen(QColor(230, 236, 245));
    p.drawText(QRectF(w * 0.06, h * 0.38, w * 0.9, h * 0.1), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Bayi Sipariş Sistemi · B2B"));
    p.drawText(QRectF(w * 0.06, h * 0.48, w * 0.9, h * 0.1), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Yedek Parça · Stok · Cari Hesap"));
    return pixmap;
}

QPixmap strip(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, QColor(236, 240, 246));
    band.setColorAt(1, QColor(205, 215, 230));
    p.fillRect(pixmap.rect(), band);
    QFont font(QStringLiteral("Tahoma"));
    // Unlike the large picture's text, this stays at 11 pixels whatever the strip's size.
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(40, 60, 100));
    p.drawText(pixmap.rect().adjusted(8, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Yazılım desteği için tıklayınız"));
    return pixmap;
}

} // namespace BrandPicture
