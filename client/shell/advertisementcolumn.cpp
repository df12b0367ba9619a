#include "advertisementcolumn.h"

#include "cachedlabel.h"
#include "dataset.h"
#include "onscreenwatch.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>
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

    // Laid out once: the caption is drawn again at every step of the column.
    m_caption = new CachedLabel(detail, this);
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

AdvertisementColumn::AdvertisementColumn(QWidget* parent) : QWidget(parent), m_watch(new OnScreenWatch(this))
{
    setFixedWidth(ColumnWidth);
    // A panel in its own colour; being opaque lets a step scroll the pixels already drawn.
    setAutoFillBackground(true);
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

// The tops after one step, tile by tile in creation order: a tile that reaches the wrapping line
// goes below the tile before it, whether that one has moved in this step yet or not.
QList<int> AdvertisementColumn::nextTops() const
{
    // The tile wraps when its top reaches the column's top offset in the client panel less 150.
    const int wrapAt = y() - 150;
    QList<int> tops;
    for (const AdvertisementTile* tile : m_tiles)
        tops.append(tile->y());
    for (int index = 0; index < tops.size(); ++index) {
        --tops[index];
        if (tops[index] == wrapAt)
            tops[index] = tops[index == 0 ? tops.size() - 1 : index - 1] + m_tiles[index]->height();
    }
    return tops;
}

void AdvertisementColumn::scrollStep()
{
    if (isPaused())
        return;
    const QList<int> tops = nextTops();
    // With a tile in view, every tile moves up together with the pixels already drawn (nothing
    // while hidden) and only the row coming in at the bottom is drawn; tiles out of view, and
    // wrapped ones, are placed one by one, which draws nothing that can be seen.
    const bool inView = std::any_of(m_tiles.cbegin(), m_tiles.cend(), [this](const AdvertisementTile* tile) {
        return tile->geometry().intersects(rect());
    });
    if (inView)
        scroll(0, -1);
    for (int index = 0; index < m_tiles.size(); ++index)
        if (m_tiles[index]->y() != tops[index])
            m_tiles[index]->move(m_tiles[index]->x(), tops[index]);
}
