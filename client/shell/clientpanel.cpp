#include "clientpanel.h"

#include "advertisementcolumn.h"

#include <QPainter>

ClientPanel::ClientPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    m_screenArea = new QWidget(this);
    m_screenArea->setObjectName(QStringLiteral("ScreenArea"));
    m_column = new AdvertisementColumn(this);
    m_column->setObjectName(QStringLiteral("AdvertisementColumn"));
}

void ClientPanel::setBackground(const QPixmap& picture)
{
    m_background = picture;
    update();
}

void ClientPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_background.isNull())
        return;
    // Scaled proportionally, centred; embedded screens cover it.
    QPainter p(this);
    const QRect area = contentsRect();
    const QSize size = m_background.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_background);
}

void ClientPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect area = contentsRect();
    // The advertisement column keeps the right edge; the screens get the rest, so that both the
    // working screen and the advertised products stay in view.
    m_column->setGeometry(area.right() + 1 - AdvertisementColumn::ColumnWidth, area.top(),
                          AdvertisementColumn::ColumnWidth, area.height());
    m_screenArea->setGeometry(area.left(), area.top(),
                              qMax(0, area.width() - AdvertisementColumn::ColumnWidth), area.height());
    emit screenAreaResized();
}
