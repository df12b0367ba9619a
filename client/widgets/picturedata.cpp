#include "picturedata.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// What one picture may take while it is decoded: a picture that says it is larger is decoded
// scaled down to fit (JPEG decodes scaled for a fraction of the work), and a decoder that still
// asks for more is refused by the reader before it allocates.
constexpr int LargestSide = 2048;
constexpr int AllocationLimitMegabytes = 64;

// A JPEG cut short still decodes: the decoder paints what is missing grey and only warns. Its
// last scan must be followed by the end-of-image marker. Inside a scan every 0xFF byte of data is
// followed by a zero, so neither marker occurs there by chance, and the end marker of a thumbnail
// stored in the header lies before the picture's own scans.
bool isCutShortJpeg(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return false;
    return bytes.lastIndexOf("\xFF\xD9") < bytes.lastIndexOf("\xFF\xDA");
}

QImage decodeFrom(const QByteArray& bytes)
{
    if (isCutShortJpeg(bytes))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(AllocationLimitMegabytes);
    const QSize announced = reader.size();
    if (announced.isValid() && (announced.width() > LargestSide || announced.height() > LargestSide))
        reader.setScaledSize(announced.scaled(LargestSide, LargestSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // A format that cannot tell its size before it decodes is scaled after: within the
    // allocation limit, it has cost no more than that.
    if (image.width() > LargestSide || image.height() > LargestSide)
        image = image.scaled(LargestSide, LargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage decodePicture(const QByteArray& blob)
{
    if (blob.isEmpty())
        return QImage();
    QImage image = decodeFrom(blob);
    if (image.isNull()) {
        // Some writers put a short header before the picture; find a known signature.
        for (const QByteArray& signature :
             {QByteArray("\xFF\xD8\xFF"), QByteArray("\x89PNG"), QByteArray("GIF8"), QByteArray("BM")}) {
            const qsizetype at = blob.indexOf(signature);
            if (at > 0 && at < 512) {
                image = decodeFrom(blob.mid(at));
                if (!image.isNull())
                    break;
            }
        }
    }
    return image;
}
