#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>

class Dataset;
class OnScreenWatch;

// One advertised product: its picture (carrying the product id) above its caption.
class AdvertisementTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TileWidth = 150;
    static constexpr int TileHeight = 270;
    static constexpr int PictureHeight = 125;

    AdvertisementTile(int productId, const QPixmap& picture, const QString& detail, QWidget* parent);

    int productId() const { return m_productId; }
    QLabel* picture() const { return m_picture; }
    QLabel* caption() const { return m_caption; }

    // Hides the tile and deletes it once control is back in the event loop; a tile whose click
    // is still being handled (the inspection dialog opened from it is modal, and a column build
    // may come due meanwhile) goes only after that handling has returned.
    void release();

signals:
    void pictureClicked(int productId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_productId;
    QLabel* m_picture;
    QLabel* m_caption;
    bool m_clickRunning = false;
    bool m_released = false;
};

// The column of advertised products at the right edge of the main window's client panel. A
// build walks the advertisement rows, keeps each picture once in the cache folder, and stacks
// the tiles below the column's lower edge; each scroll step moves every tile up by one pixel
// and puts a tile that has left the top below the one before it, so the tiles run as an endless
// loop. The column is opaque, so that a step shifts the pixels already on the screen and draws
// only the row that comes in at the bottom; while the window is shown but cannot be seen
// (minimised or covered) the loop stands still.
class AdvertisementColumn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ColumnWidth = 185;
    static constexpr int TileLeft = 24;

    explicit AdvertisementColumn(QWidget* parent = nullptr);

    // rows must be open; it is walked from its first row. A row without a picture gets no tile
    // and nothing in the cache. Throws when a picture cannot be kept or loaded.
    void build(Dataset& rows, const QString& cacheFolder);
    void removeTiles();
    void scrollStep();

    const QList<AdvertisementTile*>& tiles() const { return m_tiles; }
    // Whether scroll steps are waiting for the column to be seen again.
    bool isPaused() const;
    // The picture cache file of a product: "<folder>/<id>.jpg".
    static QString cacheFile(const QString& cacheFolder, int productId);

signals:
    void tileClicked(int productId);

private:
    QList<int> nextTops() const;

    QList<AdvertisementTile*> m_tiles;
    OnScreenWatch* m_watch;
};
