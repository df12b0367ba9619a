#include "advertisementcolumn.h"

#include "dataset.h"
#include "onscreenwatch.h"
#include "picturedata.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>
#include <utility>

AdvertisementColumn::AdvertisementColumn(QWidget* parent) : QWidget(parent), m_watch(new OnScreenWatch(this))
{
    setFixedWidth(ColumnWidth);
    // A panel in its own colour, painted whole by the column: being opaque lets a step scroll the
    // pixels already drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pointing hand over the pictures follows the pointer.
    setMouseTracking(true);
    connect(m_watch, &OnScreenWatch::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen)
            emit cameIntoSight();
    });
}

bool AdvertisementColumn::isPaused() const
{
    return isVisible() && !m_watch->isOnScreen();
}

QString AdvertisementColumn::cacheFile(const QString& cacheFolder, int productId)
{
    return QDir(cacheFolder).filePath(QString::number(productId) + QStringLiteral(".jpg"));
}

void AdvertisementColumn::removeTiles()
{
    m_tiles.clear();
    m_faces.clear();
    m_pressedTile = -1;
    followPointer();
    update();
}

// The picture of a product from the cache, cached first from the row's blob when the cache has
// none. Only a blob that decodes as a picture is cached, so a damaged picture in the ERP never
// reaches the cache; a cached file that no longer decodes (cut short, changed on the disk) is
// dropped and, when the row's blob is sound now, cached anew from it. A null picture when
// neither holds one: the row gets no tile.
QImage AdvertisementColumn::cachedPicture(const QString& file, const Field& blobField)
{
    QFile cached(file);
    if (cached.open(QIODevice::ReadOnly)) {
        const QImage picture =
            cached.size() <= LargestPictureFile ? decodePicture(cached.readAll()) : QImage();
        cached.close();
        if (!picture.isNull())
            return picture;
        QFile::remove(file);
    }
    const QByteArray blob = blobField.value().toByteArray();
    const QImage picture = blob.size() <= LargestPictureFile ? decodePicture(blob) : QImage();
    if (picture.isNull())
        return picture;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(blob) != blob.size() || !out.commit())
        throw std::runtime_error(QStringLiteral("%1 yazılamadı.").arg(file).toStdString());
    return picture;
}

void AdvertisementColumn::build(Dataset& rows, const QString& cacheFolder)
{
    removeTiles();
    for (rows.first(); !rows.eof(); rows.next()) {
        const int productId = rows.field(QStringLiteral("STOKID")).asInteger();
        // A cached picture is never rewritten while it is sound: the blob travels once per
        // computer.
        const QImage picture =
            cachedPicture(cacheFile(cacheFolder, productId), rows.field(QStringLiteral("PIC")));
        if (picture.isNull())
            continue;
        AdvertisementTile tile;
        tile.picture = QPixmap::fromImage(picture);
        tile.productId = productId;
        tile.detail = rows.field(QStringLiteral("DETAIL")).asString();
        // Stacked below the column's lower edge, one tile height apart.
        tile.top = height() + (m_tiles.size() + 1) * AdvertisementTile::Height;
        m_tiles.append(tile);
        m_faces.append(QPixmap());
    }
}

// The tops after one step, tile by tile in creation order: a tile that reaches the wrapping line
// goes below the tile before it, whether that one has moved in this step yet or not.
QList<int> AdvertisementColumn::nextTops() const
{
    // The tile wraps when its top reaches the column's top offset in the client panel less 150.
    const int wrapAt = y() - 150;
    QList<int> tops;
    for (const AdvertisementTile& tile : m_tiles)
        tops.append(tile.top);
    for (int index = 0; index < tops.size(); ++index) {
        --tops[index];
        if (tops[index] == wrapAt)
            tops[index] = tops[index == 0 ? tops.size() - 1 : index - 1] + AdvertisementTile::Height;
    }
    return tops;
}

void AdvertisementColumn::scrollStep()
{
    if (isPaused())
        return;
    const QList<int> tops = nextTops();
    // With a tile in view, the pixels already drawn move up with the tiles and only the row
    // coming in at the bottom is drawn; a wrapping tile is drawn again where it was and where it
    // goes. With none in view, only what a step brings into view is drawn.
    const bool inView = std::any_of(m_tiles.cbegin(), m_tiles.cend(), [this](const AdvertisementTile& tile) {
        return tile.geometry().intersects(rect());
    });
    if (inView)
        scroll(0, -1);
    for (qsizetype index = 0; index < m_tiles.size(); ++index) {
        AdvertisementTile& tile = m_tiles[index];
        const bool wraps = tops[index] != tile.top - 1;
        if (inView && wraps)
            update(tile.geometry().translated(0, -1) & rect());
        tile.top = tops[index];
        if (!inView || wraps)
            update(tile.geometry() & rect());
    }
    followPointer();
}

// Drawn by a plain label for the caption, so that the text is laid out and wraps exactly as a
// label of 7 points would draw it, and the picture stretched smoothly over its area, as a label
// with scaled contents shows it.
QPixmap AdvertisementColumn::face(const AdvertisementTile& tile) const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap face(QSize(AdvertisementTile::Width, AdvertisementTile::Height) * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(palette().color(backgroundRole()));
    QPainter painter(&face);
    const QSize pictureSize(AdvertisementTile::Width, AdvertisementTile::PictureHeight);
    QPixmap picture =
        tile.picture.scaled(pictureSize * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    painter.drawPixmap(0, 0, picture);

    QLabel caption(tile.detail);
    caption.setPalette(palette());
    QFont font = this->font();
    font.setPointSize(7);
    caption.setFont(font);
    caption.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption.setWordWrap(true);
    caption.setAttribute(Qt::WA_TranslucentBackground);
    caption.resize(AdvertisementTile::Width, AdvertisementTile::Height - AdvertisementTile::PictureHeight);
    painter.end();
    caption.render(&face, QPoint(0, AdvertisementTile::PictureHeight), QRegion(), QWidget::RenderFlags());
    return face;
}

void AdvertisementColumn::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    QPainter painter(this);
    painter.fillRect(area, palette().brush(backgroundRole()));
    const qreal ratio = devicePixelRatioF();
    for (qsizetype index = 0; index < m_tiles.size(); ++index) {
        const QRect tileArea = m_tiles[index].geometry();
        if (!tileArea.intersects(area))
            continue;
        QPixmap& face = m_faces[index];
        if (face.isNull() || face.devicePixelRatio() != ratio)
            face = this->face(m_tiles[index]);
        // Only the part asked for: a step asks for one row of it.
        const QRect part = tileArea & area;
        const QRectF source(QPointF(part.topLeft() - tileArea.topLeft()) * ratio,
                            QSizeF(part.size()) * ratio);
        painter.drawPixmap(QRectF(part), face, source);
    }
}

void AdvertisementColumn::changeEvent(QEvent* event)
{
    // A new skin or font draws the faces again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        for (QPixmap& face : m_faces)
            face = QPixmap();
        update();
    }
    QWidget::changeEvent(event);
}

int AdvertisementColumn::tileAt(const QPoint& point) const
{
    for (qsizetype index = 0; index < m_tiles.size(); ++index)
        if (m_tiles[index].pictureGeometry().contains(point))
            return int(index);
    return -1;
}

void AdvertisementColumn::followPointer()
{
    if (m_pointer.x() < 0)
        return;
    const Qt::CursorShape shape = tileAt(m_pointer) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Setting a cursor speaks to the window system even when it is the same one.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void AdvertisementColumn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedTile = tileAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

// A click is a press and a release on the same tile's picture, which moves on meanwhile.
void AdvertisementColumn::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = std::exchange(m_pressedTile, -1);
    if (event->button() != Qt::LeftButton || pressed < 0 || tileAt(event->position().toPoint()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Last: the handler may run a modal dialog, and a build that comes due meanwhile replaces
    // the tiles.
    emit tileClicked(m_tiles[pressed].productId);
}

void AdvertisementColumn::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    followPointer();
    QWidget::mouseMoveEvent(event);
}

void AdvertisementColumn::leaveEvent(QEvent* event)
{
    m_pointer = QPoint(-1, -1);
    QWidget::leaveEvent(event);
}
