#pragma once

#include <QFrame>
#include <QPixmap>

class AdvertisementColumn;

// The client panel of the main window: the background picture, the screen area in which the
// working screens are embedded, and the advertisement column at the right edge.
class ClientPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ClientPanel(QWidget* parent = nullptr);

    QWidget* screenArea() const { return m_screenArea; }
    AdvertisementColumn* advertisementColumn() const { return m_column; }
    void setBackground(const QPixmap& picture);
    bool hasBackground() const { return !m_background.isNull(); }

signals:
    void screenAreaResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_screenArea;
    AdvertisementColumn* m_column;
    QPixmap m_background;
};
