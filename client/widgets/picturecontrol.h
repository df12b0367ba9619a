#pragma once

#include <QImage>
#include <QWidget>

class QAction;
class QMenu;
class QScrollArea;
class QSlider;

// A picture control: a picture from a blob in any common raster format, fitted to the control
// (keeping its proportions), stretched over it, or zoomed by the track bar under it; a double
// click switches between fitting and the alternate mode (the zoom of the track bar unless set).
// The context menu cuts (unless read-only), copies and saves the picture.
class PictureControl : public QWidget
{
    Q_OBJECT
public:
    enum class FitMode
    {
        Fit,
        Stretch,
        Zoom
    };

    explicit PictureControl(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // False (and no picture) when the blob holds none.
    bool setPictureData(const QByteArray& blob);
    QImage picture() const { return m_picture; }
    void clear() { setPicture(QImage()); }

    void setFitMode(FitMode mode);
    FitMode fitMode() const { return m_mode; }
    // The mode a double click switches to from fitting, and back: zoom unless set otherwise.
    void setAlternateFitMode(FitMode mode) { m_alternate = mode; }
    void toggleFitMode();
    void setZoomPercent(int percent);
    int zoomPercent() const;
    void setZoomBarVisible(bool visible);
    QSlider* zoomBar() const { return m_zoom; }
    // The picture's rectangle in the control's viewport coordinates.
    QRect pictureRect() const;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setContextMenuEnabled(bool enabled) { m_menuEnabled = enabled; }
    void setTransparent(bool transparent);

    // The context menu as it would open now (actions enabled for the picture and mode).
    QMenu* contextMenu();
    void copy();
    void cut();
    bool saveAs();

signals:
    void pictureChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutCanvas();

    QImage m_picture;
    FitMode m_mode = FitMode::Fit;
    FitMode m_alternate = FitMode::Zoom;
    bool m_readOnly = true;
    bool m_menuEnabled = true;
    QScrollArea* m_area;
    QWidget* m_canvas;
    QSlider* m_zoom;
    QMenu* m_menu = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_save = nullptr;
};
