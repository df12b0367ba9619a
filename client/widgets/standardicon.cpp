/*
 * Supplies an icon whose picture is fetched from the application's style on first need instead of
 * at creation. The engine forwards painting, measuring and the null check to one accessor, which
 * asks the style once and keeps the answer for later calls.
 */
#include "standardicon.h"

#include <QApplication>
#include <QIconEngine>

namespace {

class DeferredStandardIcon : public QIconEngine
{
public:
    explicit DeferredStandardIcon(QStyle::StandardPixmap picture) : m_picture(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    // The icon and the flag are copied too, so a clone made before the lookup does its own later,
    // and one made afterwards does none.
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon()
    {
        // A flag, not m_icon.isNull(), marks the lookup as done: a style without this picture is
        // still asked just once per engine.
        if (!m_looked) {
            m_icon = QApplication::style()->standardIcon(m_picture);
            m_looked = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_picture;
    QIcon m_icon;
    bool m_looked = false;
};

} // namespace

QIcon deferredStandardIcon(QStyle::StandardPixmap picture)
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new DeferredStandardIcon(picture));
}
