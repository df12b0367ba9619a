#pragma once

#include <QPixmap>
#include <QSize>

// The large picture of the login window (385 × 214 at design size), which the main window also
// shows as the background of its client panel, and the picture strip under the login's fields.
namespace BrandPicture {

QSize designSize();
// The picture drawn for the given size (the drawing keeps the design proportions).
QPixmap large(const QSize& size);
QPixmap strip(const QSize& size);

} // namespace BrandPicture
