#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

class Dataset;
class Field;
class OnScreenWatch;

// One advertised product of the column: its picture (carrying the product id) above its caption.
struct AdvertisementTile
{
    static constexpr int Left = 24; // from the column's left edge
    static constexpr int Width = 150;
    static constexpr int Height = 270;
    static constexpr int PictureHeight = 125;

    int productId = 0;
    QPixmap picture; // as kept in the cache; drawn stretched over the picture area
    QString detail;
    int top = 0; // in the column

    QRect geometry() const { return {Left, top, Width, Height}; }
    QRect pictureGeometry() const { return {Left, top, Width, PictureHeight}; }
};

// The column of advertised products at the right edge of the main window's client panel. A
// build walks the advertisement rows, keeps each picture once in the cache folder, and stacks
// the tiles below the column's lower edge; each scroll step moves every tile up by one pixel
// and puts a tile that has left the top below the one before it, so the tiles run as an endless
// loop. The column draws its tiles itself, each from a face drawn once per build, skin and font:
// tiles as child widgets would make every step move and clip a dozen widgets. It is opaque, so
// that a step shifts the pixels already on the screen and draws only the row that comes in at
// the bottom; while the window is shown but cannot be seen (minimised or covered) the loop
// stands still. A click on a tile's picture reports the tile's product.
class AdvertisementColumn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ColumnWidth = 185;

    explicit AdvertisementColumn(QWidget* parent = nullptr);

    // rows must be open; it is walked from its first row. A row without a picture that decodes,
    // in the cache or in the row, gets no tile and nothing in the cache. Throws only when a
    // picture cannot be written into the cache folder.
    void build(Dataset& rows, const QString& cacheFolder);
    void removeTiles();
    void scrollStep();

    const QList<AdvertisementTile>& tiles() const { return m_tiles; }
    // Whether scroll steps are waiting for the column to be seen again.
    bool isPaused() const;
    // The picture cache file of a product: "<folder>/<id>.jpg".
    static QString cacheFile(const QString& cacheFolder, int productId);

signals:
    void tileClicked(int productId);
    // The column can be seen again after a spell in which it could not.
    void cameIntoSight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A picture file or blob larger than this is no advertisement picture.
    static constexpr qsizetype LargestPictureFile = 16 * 1024 * 1024;

    static QImage cachedPicture(const QString& file, const Field& blobField);
    QList<int> nextTops() const;
    QPixmap face(const AdvertisementTile& tile) const;
    // The tile whose picture is at the point, or -1.
    int tileAt(const QPoint& point) const;
    void followPointer();

    QList<AdvertisementTile> m_tiles;
    QList<QPixmap> m_faces; // by tile; drawn when first needed
    OnScreenWatch* m_watch;
    int m_pressedTile = -1;
    QPoint m_pointer{-1, -1}; // where the mouse is over the column, while it is
};
