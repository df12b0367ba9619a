#pragma once

#include <QLabel>
#include <QPixmap>

// A label of plain text that lays its text out and draws it once into a picture, then only shows
// that picture: for labels that move across the screen and are drawn again at every step of
// their motion. A new text, size, font, palette or style draws the picture anew.
class CachedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawPicture();

    QPixmap m_picture;
    QString m_pictureText;
};
