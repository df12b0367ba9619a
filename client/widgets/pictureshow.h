#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

class OnScreenWatch;
class QTimeLine;

// The advertisement picture of the search screen: a picture centred and scaled to fit (keeping
// its proportions) on a background colour, changing pictures with a cross-fade, with the
// pointing hand; a click is reported.
class PictureShow : public QWidget
{
    Q_OBJECT
public:
    explicit PictureShow(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // From a blob in any common raster format; an unreadable blob shows no picture.
    void setPictureData(const QByteArray& blob);
    QImage picture() const { return m_current; }
    void setBackgroundColour(const QColor& colour);
    void setFadeDuration(int milliseconds);
    // 0 at the start of a change of picture, 1 when the new picture is shown alone.
    qreal transitionProgress() const { return m_progress; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A picture scaled once to fit the control: a fade repaints it in every frame, and scaling
    // the full picture smoothly each time would cost far more than the blend itself.
    QPixmap fitted(const QImage& picture) const;
    void present(const QImage& picture, const QPixmap& fittedPicture);

    struct Recent
    {
        QByteArray blob;
        QImage picture;
        QPixmap fitted; // null until fitted to the present size
    };
    static constexpr int RecentPictures = 8;
    QList<Recent> m_recent; // latest first

    QImage m_current;
    QPixmap m_previousFitted;
    QPixmap m_currentFitted;
    QColor m_background;
    qreal m_progress = 1.0;
    OnScreenWatch* m_watch;
    QTimeLine* m_fade;
};
