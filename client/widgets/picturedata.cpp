#include "picturedata.h"

#include <QBuffer>
#include <QImageReader>

// Lets the reader recognise the whole blob first, applying any stored orientation, and searches
// for an embedded picture only when that fails.
QImage decodePicture(const QByteArray& blob)
{
    if (blob.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(blob);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // Some writers put a short header before the picture; find a known signature.
        for (const QByteArray& signature :
             {QByteArray("\xFF\xD8\xFF"), QByteArray("\x89PNG"), QByteArray("GIF8"), QByteArray("BM")}) {
            const qsizetype at = blob.indexOf(signature);
            // Position 0 has already been tried and -1 means not found; a JPEG behind a 78-byte
            // header is decoded from byte 78.
            if (at > 0 && at < 512) {
                image = QImage::fromData(blob.mid(at));
                if (!image.isNull())
                    break;
            }
        }
    }
    return image;
}
