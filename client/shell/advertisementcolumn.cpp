#include "advertisementcolumn.h"

#include "dataset.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QSaveFile>
#include <QVBoxLayout>
#include <stdexcept>

AdvertisementTile::AdvertisementTile(int productId, const QPixmap& picture, const QString& detail,
                                     QWidget* parent)
    : QWidget(parent), m_productId(productId)
{
    setFixedSize(TileWidth, TileHeight);
    m_picture = new QLabel(this);
    m_picture->setGeometry(0, 0, TileWidth, PictureHeight);
    m_picture->setPixmap(picture);
    m_picture->setScaledContents(true);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setAttribute(Qt::WA_TranslucentBackground);
    m_picture->installEventFilter(this);

    m_caption = new QLabel(detail, this);
    m_caption->setGeometry(0, PictureHeight, TileWidth, TileHeight - PictureHeight);
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_caption->setWordWrap(true);
    m_caption->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = m_caption->font();
    font.setPointSize(7);
    m_caption->setFont(font);
}

bool AdvertisementTile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        m_picture->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        m_clickRunning = true;
        emit pictureClicked(m_productId);
        m_clickRunning = false;
        if (m_released)
            deleteLater();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AdvertisementTile::release()
{
    hide();
    m_released = true;
    // A deferred deletion alone is not enough: the modal dialog's own event loop would carry it
    // out while this tile's click handler is still waiting for the dialog to close.
    if (!m_clickRunning)
        deleteLater();
}

AdvertisementColumn::AdvertisementColumn(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(ColumnWidth);
}

QString AdvertisementColumn::cacheFile(const QString& cacheFolder, int productId)
{
    return QDir(cacheFolder).filePath(QString::number(productId) + QStringLiteral(".jpg"));
}

void AdvertisementColumn::removeTiles()
{
    for (AdvertisementTile* tile : std::as_const(m_tiles))
        tile->release();
    m_tiles.clear();
}

void AdvertisementColumn::build(Dataset& rows, const QString& cacheFolder)
{
    removeTiles();
    for (rows.first(); !rows.eof(); rows.next()) {
        const int productId = rows.field(QStringLiteral("STOKID")).asInteger();
        const QString file = cacheFile(cacheFolder, productId);
        // A cached picture is never rewritten: the blob travels once per computer. An empty file
        // holds no picture (an earlier release kept empty pictures): it counts as not cached.
        const QFileInfo cached(file);
        if (!cached.exists() || cached.size() == 0) {
            const QByteArray picture = rows.field(QStringLiteral("PIC")).value().toByteArray();
            // A row without a picture is left out; cached empty, it would fail every later build.
            if (picture.isEmpty())
                continue;
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(picture) != picture.size() || !out.commit())
                throw std::runtime_error(QStringLiteral("%1 yazılamadı.").arg(file).toStdString());
        }
        QPixmap picture;
        if (!picture.load(file))
            throw std::runtime_error(QStringLiteral("%1 resmi yüklenemedi.").arg(file).toStdString());
        auto* tile =
            new AdvertisementTile(productId, picture, rows.field(QStringLiteral("DETAIL")).asString(), this);
        // Stacked below the column's lower edge, one tile height apart.
        tile->move(TileLeft, height() + (m_tiles.size() + 1) * AdvertisementTile::TileHeight);
        tile->show();
        connect(tile, &AdvertisementTile::pictureClicked, this, &AdvertisementColumn::tileClicked);
        m_tiles.append(tile);
    }
}

void AdvertisementColumn::scrollStep()
{
    // The tile wraps when its top reaches the column's top offset in the client panel less 150.
    const int wrapAt = y() - 150;
    for (int index = 0; index < m_tiles.size(); ++index) {
        AdvertisementTile* tile = m_tiles[index];
        tile->move(tile->x(), tile->y() - 1);
        if (tile->y() == wrapAt) {
            const AdvertisementTile* before = m_tiles[index == 0 ? m_tiles.size() - 1 : index - 1];
            tile->move(tile->x(), before->y() + tile->height());
        }
    }
}
