#include "fbanner.h"

#include "messageservice.h"
#include "picturedata.h"
#include "standardicon.h"
#include "tdm.h"

#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>

TFBanner* FBanner = nullptr;

namespace {

int roundHalfToEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

TFBanner::TFBanner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FBanner"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    if (DM)
        m_banner = new Dataset(DM->ErpConnection, QStringLiteral("BannerDs"), Dataset::Kind::Command, this);

    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setFlat(true);
    close->setFixedSize(75, 57);
    close->setIcon(deferredStandardIcon(QStyle::SP_TitleBarCloseButton));
    close->setIconSize(QSize(32, 32));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    resize(400, 300);
}

TFBanner::~TFBanner()
{
    if (FBanner == this)
        FBanner = nullptr;
}

QSize TFBanner::windowSize(const QSize& picture, const QSize& screen)
{
    const double pw = picture.width(), ph = picture.height();
    const double sw = screen.width(), sh = screen.height();
    const int width = pw < sw ? picture.width() : roundHalfToEven(pw / (ph / sw) / 1.5);
    const int height = ph < sh ? picture.height() : roundHalfToEven(ph / (pw / sh) / 1.5);
    // The rule alone makes a wide, low picture wider than the screen (1920 × 500 on a 1920-pixel
    // screen gives 4915); the window never grows past the screen.
    return {qMin(width, screen.width()), qMin(height, screen.height())};
}

void TFBanner::loadBanner()
{
    m_picture = QImage();
    if (!m_banner)
        return;
    // An error leaves the window without a picture; it is reported like any other.
    guarded([this] {
        m_banner->close();
        m_banner->setSql(QStringLiteral("SELECT * FROM ZEP_BANNER"));
        m_banner->open();
        if (!m_banner->isEmpty())
            m_picture = decodePicture(m_banner->field(QStringLiteral("BANNER")).value().toByteArray());
    });
}

void TFBanner::showEvent(QShowEvent* event)
{
    loadBanner();
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // A row without a picture would give a window of no size; it keeps a small one with the
    // close button so the dealer can still dismiss it.
    const QSize size = m_picture.isNull() ? QSize(160, 80) : windowSize(m_picture.size(), area.size());
    resize(size.expandedTo(QSize(80, 60)));
    move(area.center() - rect().center());
    if (auto* close = findChild<QPushButton*>(QStringLiteral("CloseButton")))
        close->move(width() - close->width(), 0);
    QWidget::showEvent(event);
}

void TFBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawImage(rect(), m_picture); // stretched to the window
}
