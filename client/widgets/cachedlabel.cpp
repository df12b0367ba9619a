/*
 * Keeps one rendered picture of the label and repaints from it for as long as it matches.
 * paintEvent checks the picture against the current text, size and pixel ratio, and has
 * drawPicture make it anew on a mismatch. changeEvent drops it for changes that this check can't
 * see.
 */
#include "cachedlabel.h"

#include <QEvent>
#include <QPainter>

void CachedLabel::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The size is compared in device independent pixels: at ratio 2 a 100 by 20 label holds 200 by
    // 40 pixels, which still count as 100 by 20.
    if (m_picture.isNull() || m_pictureText != text() ||
        m_picture.deviceIndependentSize() != QSizeF(size()) || m_picture.devicePixelRatio() != ratio)
        drawPicture();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

// Drawn by a plain label of the same make, so that the text is laid out and wraps exactly as this
// label would draw it.
void CachedLabel::drawPicture()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QLabel twin(text());
    twin.setFont(font());
    twin.setPalette(palette());
    twin.setAlignment(alignment());
    twin.setWordWrap(wordWrap());
    twin.setEnabled(isEnabled());
    twin.setForegroundRole(foregroundRole());
    twin.setAttribute(Qt::WA_TranslucentBackground);
    twin.resize(size());
    twin.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    m_picture = picture;
    m_pictureText = text();
}

void CachedLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
        m_picture = QPixmap();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}
