/*
 * Shows a picture in a scroll area through a canvas that keeps no state of its own and reads the
 * picture, mode and zoom from the control whenever it paints. A new picture, a mode change, a
 * slider move and a viewport resize end in layoutCanvas(), which sizes the canvas and asks for a
 * repaint; targetRect() then places the picture inside it. The slider holds the only copy of the
 * zoom percentage. Cutting empties the control through clear(), so it follows the same path as a
 * new picture.
 */
#include "picturecontrol.h"

#include "messageservice.h"
#include "picturedata.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Paints the control's picture in its mode.
class PictureCanvas : public QWidget
{
public:
    explicit PictureCanvas(PictureControl* control) : QWidget(nullptr), m_control(control) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // picture() returns by value; the reference keeps that temporary alive, and QImage shares
        // its pixels, so nothing is copied.
        const QImage& picture = m_control->picture();
        if (picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(targetRect(), picture);
    }

public:
    QRect targetRect() const
    {
        const QImage& picture = m_control->picture();
        switch (m_control->fitMode()) {
        case PictureControl::FitMode::Stretch:
            return rect();
        case PictureControl::FitMode::Fit: {
            // A 400x300 picture on a 200x200 canvas becomes 200x150 and starts at y = (200 - 150)
            // / 2 = 25.
            const QSize size = picture.size().scaled(this->size(), Qt::KeepAspectRatio);
            return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        }
        case PictureControl::FitMode::Zoom:
            break;
        }
        // This must stay the same formula as in layoutCanvas(), or the picture and the scroll
        // range disagree. A 400x300 picture at 50 percent is 200x150; qMax keeps the origin at 0
        // when the canvas is no larger than the picture.
        const QSize size = picture.size() * m_control->zoomPercent() / 100;
        return QRect(QPoint(qMax(0, (width() - size.width()) / 2), qMax(0, (height() - size.height()) / 2)),
                     size);
    }

private:
    PictureControl* m_control;
};

} // namespace

PictureControl::PictureControl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_area = new QScrollArea(this);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setFrameShape(QFrame::NoFrame);
    m_canvas = new PictureCanvas(this);
    m_canvas->installEventFilter(this);
    m_area->setWidget(m_canvas);
    m_zoom = new QSlider(Qt::Horizontal, this);
    m_zoom->setRange(10, 400);
    m_zoom->setValue(100);
    m_zoom->setTickPosition(QSlider::TicksBelow);
    m_zoom->setTickInterval(50);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_zoom);
    // Connected after setValue(100), so that setting the starting value does not switch the
    // control from Fit to Zoom.
    connect(m_zoom, &QSlider::valueChanged, this, [this] {
        m_mode = FitMode::Zoom;
        layoutCanvas();
    });
    m_area->viewport()->installEventFilter(this);
    layoutCanvas();
}

void PictureControl::setPicture(const QImage& picture)
{
    m_picture = picture;
    layoutCanvas();
    emit pictureChanged();
}

bool PictureControl::setPictureData(const QByteArray& blob)
{
    // A blob that cannot be decoded still replaces the old picture with a null one and emits
    // pictureChanged.
    setPicture(decodePicture(blob));
    return !m_picture.isNull();
}

void PictureControl::setFitMode(FitMode mode)
{
    m_mode = mode;
    layoutCanvas();
}

void PictureControl::toggleFitMode()
{
    // From Stretch, with Zoom as the alternate, this goes to Zoom first; only the alternate mode
    // itself leads back to Fit.
    setFitMode(m_mode == m_alternate ? FitMode::Fit : m_alternate);
}

void PictureControl::setZoomPercent(int percent)
{
    m_zoom->setValue(percent);
    // The slider is silent when the value does not change, so the mode is set here as well: asking
    // for 100 while it stands at 100 must still leave Fit. The slider clamps the percentage to
    // 10..400.
    setFitMode(FitMode::Zoom);
}

int PictureControl::zoomPercent() const
{
    return m_zoom->value();
}

void PictureControl::setZoomBarVisible(bool visible)
{
    m_zoom->setVisible(visible);
}

void PictureControl::setTransparent(bool transparent)
{
    m_area->viewport()->setAutoFillBackground(!transparent);
    m_area->setStyleSheet(transparent ? QStringLiteral("background: transparent;") : QString());
}

QRect PictureControl::pictureRect() const
{
    if (m_picture.isNull())
        return QRect();
    // The cast holds because the constructor makes m_canvas a PictureCanvas. When the view is
    // scrolled, the mapped origin is negative and so the result may be too.
    const QRect target = static_cast<PictureCanvas*>(m_canvas)->targetRect();
    return target.translated(m_canvas->mapTo(m_area->viewport(), QPoint(0, 0)));
}

void PictureControl::layoutCanvas()
{
    // In Zoom the canvas has its own size and may scroll, but never gets smaller than the
    // viewport, which leaves room for centring: a 400x300 result in a 500x200 viewport gives a
    // 500x300 canvas. Otherwise, and without a picture, the scroll area stretches the canvas to
    // the viewport.
    if (m_mode == FitMode::Zoom && !m_picture.isNull()) {
        m_area->setWidgetResizable(false);
        const QSize zoomed = m_picture.size() * zoomPercent() / 100;
        m_canvas->resize(zoomed.expandedTo(m_area->viewport()->size()));
    } else {
        m_area->setWidgetResizable(true);
    }
    m_canvas->update();
}

QMenu* PictureControl::contextMenu()
{
    // The menu and its actions are made once and kept; only their enabled state is worked out
    // again on each call.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_cut = m_menu->addAction(QStringLiteral("Kes"), this, &PictureControl::cut);
        m_copy = m_menu->addAction(QStringLiteral("Kopyala"), this, &PictureControl::copy);
        m_menu->addSeparator();
        m_save = m_menu->addAction(QStringLiteral("Farklı Kaydet..."), this, [this] { saveAs(); });
    }
    const bool hasPicture = !m_picture.isNull();
    m_cut->setEnabled(hasPicture && !m_readOnly);
    m_copy->setEnabled(hasPicture);
    m_save->setEnabled(hasPicture);
    return m_menu;
}

void PictureControl::copy()
{
    if (!m_picture.isNull())
        QApplication::clipboard()->setImage(m_picture);
}

void PictureControl::cut()
{
    // Checked here too, since cut() can be called without the menu. Copying must come before
    // clear(), which drops the picture.
    if (m_readOnly || m_picture.isNull())
        return;
    copy();
    clear();
}

bool PictureControl::saveAs()
{
    if (m_picture.isNull())
        return false;
    const QString path =
        Messages().saveFileName(QStringLiteral("JPEG Resmi|*.jpg|PNG Resmi|*.png|Bitmap Resmi|*.bmp"),
                                QStringLiteral("jpg"), QStringLiteral("resim.jpg"));
    if (path.isEmpty())
        return false;
    bool saved = false;
    guarded([&] {
        // The suffix picks the encoder: "a.JPG" gives "jpg", while a missing or unsupported suffix
        // is written as PNG under the path as given.
        QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
        if (!QImageWriter::supportedImageFormats().contains(format))
            format = "png";
        QImageWriter writer(path, format);
        if (format == "jpg" || format == "jpeg")
            writer.setQuality(95);
        if (!writer.write(m_picture))
            throw std::runtime_error(QStringLiteral("%1: %2").arg(path, writer.errorString()).toStdString());
        // Reached only when the write succeeded, so a failed write leaves the result false.
        saved = true;
    });
    return saved;
}

void PictureControl::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menuEnabled)
        contextMenu()->popup(event->globalPos());
}

bool PictureControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        layoutCanvas();
    if (watched == m_canvas && event->type() == QEvent::MouseButtonDblClick)
        toggleFitMode();
    return QWidget::eventFilter(watched, event);
}
