/*
 * Draws the demo data's pictures in memory with QPainter and returns them as encoded image bytes.
 * Each public function paints a background, then shapes, then text on its own QImage, ends the
 * painter and passes the image to encode. Text goes through drawTitle, which draws nothing unless
 * canDrawText finds a GUI application. No state is kept between calls.
 */
#include "standinpictures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// qobject_cast gives null both when no application object exists and when it is a plain
// QCoreApplication, so either case means no text.
bool canDrawText()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QByteArray encode(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be passed, since a buffer has no file name suffix from which Qt could pick
    // one.
    image.save(&buffer, format, quality);
    return bytes;
}

void drawTitle(QPainter& painter, const QRect& box, const QString& text, int pixelSize, const QColor& colour)
{
    if (!canDrawText())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text in proportion to the fixed image whatever the screen
    // resolution.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

QByteArray StandInPictures::product(const QString& title, const QColor& colour, int variant)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 300);
    background.setColorAt(0, QColor(245, 246, 248));
    background.setColorAt(1, QColor(214, 218, 224));
    painter.fillRect(image.rect(), background);
    painter.setPen(QPen(colour.darker(160), 4));
    painter.setBrush(colour);
    // Variants repeat every four: 5 gives 1, the box. A negative remainder, such as -1, falls to
    // the default shape.
    switch (variant % 4) {
    case 0: // disc: brake discs, pulleys
        painter.drawEllipse(QPoint(200, 130), 90, 90);
        painter.setBrush(QColor(230, 230, 230));
        painter.drawEllipse(QPoint(200, 130), 30, 30);
        break;
    case 1: // box: filters, pads
        painter.drawRoundedRect(QRect(110, 50, 180, 150), 14, 14);
        painter.drawLine(110, 95, 290, 95);
        break;
    case 2: // cylinder: shock absorbers, pumps
        painter.drawRoundedRect(QRect(170, 30, 60, 190), 20, 20);
        painter.drawRect(QRect(150, 200, 100, 20));
        break;
    default: { // lamp shape
        QPainterPath path;
        path.moveTo(100, 200);
        path.cubicTo(110, 60, 290, 60, 300, 200);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    }
    // The shapes reach down to y = 220, plus 2 for half the pen, so a title box starting at 230
    // stays clear of them.
    drawTitle(painter, QRect(10, 230, 380, 60), title, 22, QColor(40, 40, 40));
    painter.end();
    return encode(image, "JPEG", 85);
}

QByteArray StandInPictures::advertisement(const QString& title, const QString& text, const QColor& colour,
                                          int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, colour.lighter(130));
    background.setColorAt(1, colour.darker(150));
    // A new QImage has uninitialised pixels and this one is not cleared first, so the gradient has
    // to cover all of it.
    painter.fillRect(image.rect(), background);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // At 600 x 120 the centre is (480, 60) and the radius 80, so the image edge cuts the circle at
    // top and bottom.
    painter.drawEllipse(QPoint(width * 4 / 5, height / 2), height * 2 / 3, height * 2 / 3);
    // The minimum sizes keep text legible on low images: height 60 would give 10 and 6, but 12 and
    // 10 are used.
    drawTitle(painter, QRect(8, 4, width - 16, height / 2), title, qMax(12, height / 6), Qt::white);
    drawTitle(painter, QRect(8, height / 2, width - 16, height / 2 - 4), text, qMax(10, height / 10),
              QColor(255, 240, 150));
    painter.end();
    return encode(image, "JPEG", 85);
}

QByteArray StandInPictures::banner(const QString& title, const QString& text)
{
    QImage image(900, 500, QImage::Format_ARGB32);
    // The area outside the rounded frame is never painted, so this fill makes the corners
    // transparent; they need an alpha format here and PNG below.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 900, 500);
    background.setColorAt(0, QColor(180, 20, 30));
    background.setColorAt(1, QColor(90, 10, 20));
    painter.setBrush(background);
    painter.setPen(QPen(QColor(255, 255, 255), 6));
    painter.drawRoundedRect(QRect(10, 10, 880, 480), 60, 60);
    drawTitle(painter, QRect(40, 60, 820, 180), title, 64, Qt::white);
    drawTitle(painter, QRect(40, 260, 820, 180), text, 34, QColor(255, 230, 120));
    painter.end();
    return encode(image, "PNG", -1);
}
