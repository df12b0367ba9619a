#include "pictureshow.h"

#include "onscreenwatch.h"
#include "picturedata.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

PictureShow::PictureShow(QWidget* parent)
    : QWidget(parent), m_background(palette().color(QPalette::Window)), m_watch(new OnScreenWatch(this))
{
    setCursor(Qt::PointingHandCursor);
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(600);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        m_progress = 1.0;
        m_previous = QImage();
        update();
    });
}

void PictureShow::setPicture(const QImage& picture)
{
    m_previous = m_current;
    m_current = picture;
    m_fade->stop();
    // Nobody sees a fade while the window is minimised or covered: the picture changes at once
    // instead of repainting for the length of a fade every rotation all day.
    if ((m_previous.isNull() && m_current.isNull()) || !m_watch->isOnScreen()) {
        m_previous = QImage();
        m_progress = 1.0;
    } else {
        m_progress = 0.0;
        m_fade->start();
    }
    update();
}

void PictureShow::setPictureData(const QByteArray& blob)
{
    setPicture(decodePicture(blob));
}

void PictureShow::setBackgroundColour(const QColor& colour)
{
    m_background = colour;
    update();
}

void PictureShow::setFadeDuration(int milliseconds)
{
    m_fade->setDuration(qMax(1, milliseconds));
}

void PictureShow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto draw = [&](const QImage& image, qreal opacity) {
        if (image.isNull() || opacity <= 0)
            return;
        const QSize size = image.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setOpacity(opacity);
        painter.drawImage(target, image);
    };
    draw(m_previous, 1.0 - m_progress);
    draw(m_current, m_progress);
}

void PictureShow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
