#include "pictureshow.h"

#include "onscreenwatch.h"
#include "picturedata.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimeLine>
#include <algorithm>

PictureShow::PictureShow(QWidget* parent)
    : QWidget(parent), m_background(palette().color(QPalette::Window)), m_watch(new OnScreenWatch(this))
{
    setCursor(Qt::PointingHandCursor);
    // 25 frames a second: a blend of two pictures needs no more to look smooth, and each frame
    // redraws the whole control.
    m_fade = new QTimeLine(600, this);
    m_fade->setUpdateInterval(40);
    m_fade->setEasingCurve(QEasingCurve::Linear);
    connect(m_fade, &QTimeLine::valueChanged, this, [this](qreal value) {
        m_progress = value;
        update();
    });
    connect(m_fade, &QTimeLine::finished, this, [this] {
        m_progress = 1.0;
        m_previousFitted = QPixmap();
        update();
    });
}

void PictureShow::setPicture(const QImage& picture)
{
    present(picture, fitted(picture));
}

void PictureShow::present(const QImage& picture, const QPixmap& fittedPicture)
{
    m_previousFitted = m_currentFitted;
    m_current = picture;
    m_currentFitted = fittedPicture;
    m_fade->stop();
    // Nobody sees a fade while the window is minimised or covered: the picture changes at once
    // instead of repainting for the length of a fade every rotation all day.
    if ((m_previousFitted.isNull() && m_currentFitted.isNull()) || !m_watch->isOnScreen()) {
        m_previousFitted = QPixmap();
        m_progress = 1.0;
    } else {
        m_progress = 0.0;
        m_fade->start();
    }
    update();
}

// A rotation shows the same few pictures all day: each is decoded and fitted once.
void PictureShow::setPictureData(const QByteArray& blob)
{
    auto known = std::find_if(m_recent.begin(), m_recent.end(),
                              [&blob](const Recent& recent) { return recent.blob == blob; });
    if (known == m_recent.end()) {
        const QImage picture = decodePicture(blob);
        if (m_recent.size() == RecentPictures)
            m_recent.removeLast();
        m_recent.prepend({blob, picture, fitted(picture)});
        known = m_recent.begin();
    } else if (known->fitted.isNull()) {
        known->fitted = fitted(known->picture); // fitted before a resize
    }
    present(known->picture, known->fitted);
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

QPixmap PictureShow::fitted(const QImage& picture) const
{
    if (picture.isNull() || width() <= 0 || height() <= 0)
        return QPixmap();
    return QPixmap::fromImage(picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureShow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const auto draw = [&](const QPixmap& pixmap, qreal opacity) {
        if (pixmap.isNull() || opacity <= 0)
            return;
        painter.setOpacity(opacity);
        painter.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
    };
    draw(m_previousFitted, 1.0 - m_progress);
    draw(m_currentFitted, m_progress);
}

void PictureShow::resizeEvent(QResizeEvent*)
{
    // The picture fading out is not kept at full size; it leaves at once on a resize.
    m_currentFitted = fitted(m_current);
    for (Recent& recent : m_recent)
        recent.fitted = QPixmap();
    if (m_previousFitted.isNull())
        return;
    m_fade->stop();
    m_previousFitted = QPixmap();
    m_progress = 1.0;
}

void PictureShow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
