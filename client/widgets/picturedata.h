#pragma once

#include <QByteArray>
#include <QImage>

// A picture stored in a blob, in any raster format the program reads (JPEG, PNG, BMP, GIF, ICO,
// PPM and the like), told by its content rather than by a name. A null image when the blob is
// empty or holds no picture. The bytes come from outside: a picture larger than 2048 pixels on
// a side is decoded scaled to fit, and none takes more than 64 MB while it is decoded.
QImage decodePicture(const QByteArray& blob);
