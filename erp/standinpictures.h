#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// Pictures of the demo data, drawn on the fly. Text is drawn only when a QGuiApplication exists
// (fonts need one); the rest of each picture is drawn either way.
namespace StandInPictures {
QByteArray product(const QString& title, const QColor& colour, int variant); // JPEG 400 x 300
QByteArray advertisement(const QString& title, const QString& text, const QColor& colour, int width,
                         int height);                         // JPEG
QByteArray banner(const QString& title, const QString& text); // PNG with transparent corners, 900 x 500
} // namespace StandInPictures
