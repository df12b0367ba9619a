#pragma once

#include <QWidget>

class PictureShow;
class QToolButton;

// The search screen's advertisement picture: the widget kit's picture show (centred, fitted,
// cross-fading, on the desktop colour, hand cursor) with arrow buttons at its left and right
// edges for the previous and next picture.
class AdvertisementPicture : public QWidget
{
    Q_OBJECT
public:
    explicit AdvertisementPicture(QWidget* parent = nullptr);

    // From the bytes of a picture column; unreadable bytes show the background only.
    void showPicture(const QByteArray& blob);
    PictureShow* show() const { return m_show; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }

signals:
    void clicked();
    void previousRequested();
    void nextRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PictureShow* m_show;
    QToolButton* m_previous;
    QToolButton* m_next;
};
