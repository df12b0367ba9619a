/*
 * Lays two arrow buttons over a picture that fills the whole widget. It keeps no list of pictures
 * and no position: clicks are passed on as signals, and the owner answers by calling showPicture
 * with the next bytes. The children are placed by hand in resizeEvent instead of by a layout,
 * since they overlap.
 */
#include "advertisementpicture.h"

#include "pictureshow.h"

#include <QToolButton>

namespace {

// The desktop colour of the classic Windows scheme.
const QColor DesktopColour(58, 110, 165);

QToolButton* arrowButton(Qt::ArrowType arrow, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setCursor(Qt::ArrowCursor);
    button->setFixedSize(24, 48);
    button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,150); border: none; }"
                                         "QToolButton:hover { background: rgba(255,255,255,220); }"));
    return button;
}

} // namespace

AdvertisementPicture::AdvertisementPicture(QWidget* parent) : QWidget(parent)
{
    m_show = new PictureShow(this);
    m_show->setObjectName(QStringLiteral("ReklamGosterim"));
    m_show->setBackgroundColour(DesktopColour);
    m_previous = arrowButton(Qt::LeftArrow, "ReklamGeri", this);
    m_next = arrowButton(Qt::RightArrow, "ReklamIleri", this);
    connect(m_show, &PictureShow::clicked, this, &AdvertisementPicture::clicked);
    connect(m_previous, &QToolButton::clicked, this, &AdvertisementPicture::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &AdvertisementPicture::nextRequested);
}

void AdvertisementPicture::showPicture(const QByteArray& blob)
{
    m_show->setPictureData(blob);
}

void AdvertisementPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_show->setGeometry(rect());
    // Centres the arrows vertically: at a height of 300, (300 - 48) / 2 = 126. Below 48 the value
    // turns negative and the arrows are cut off at top and bottom.
    const int top = (height() - m_previous->height()) / 2;
    m_previous->move(0, top);
    m_next->move(width() - m_next->width(), top);
    // The picture covers the same area, so arrows beneath it could be neither seen nor clicked.
    m_previous->raise();
    m_next->raise();
}
