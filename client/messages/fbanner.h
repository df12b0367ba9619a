#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

class Dataset;

// The banner window: a borderless window centred on the screen in which only the distributor's
// banner picture shows, with a flat close button in its top right corner. The login shows it when
// banners exist; it reads the first row of ZEP_BANNER on every showing.
class TFBanner : public QWidget
{
    Q_OBJECT
public:
    explicit TFBanner(QWidget* parent = nullptr);
    ~TFBanner() override;

    // The window size for a picture on a screen: the picture's own size while it is smaller than
    // the screen, otherwise reduced by the banner rule (halves rounded to even).
    static QSize windowSize(const QSize& picture, const QSize& screen);

    QImage picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadBanner();

    Dataset* m_banner = nullptr;
    QImage m_picture;
};

// Registry reference: the newest instance of the screen.
extern TFBanner* FBanner;
