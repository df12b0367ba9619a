#pragma once

#include "productorigin.h"
#include "screencontents.h"

#include <QDialog>

class Dataset;
class PictureControl;
class QLabel;

// Modal dialog "Ürüne Ait Görsel": the picture of the product in the opener's current row, large
// and fitted to the window; a double click on it switches between fitting and stretching, and
// the choice stays for later openings. Created once at start-up and filled at every opening.
class TGorsel : public QDialog
{
    Q_OBJECT
public:
    explicit TGorsel(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);

    // Whose current row the dialog shows, as its opener sets it.
    ProductOrigin mode = ProductOrigin::Search;

    // Previews the picture of the mode's current product and shows the dialog modally. Without a
    // current product, a picture record or a previewed picture nothing opens; a database error
    // is shown and nothing opens either. A picture the viewer cannot decode gets the caption in
    // its place.
    int exec() override;

    PictureControl* picture() const { return m_picture; }
    // The caption in place of the picture: empty, or the text for a product without picture.
    QString pictureCaption() const;
    // The viewer's own dataset: the user's row whose LASTIMAGE the preview filled.
    Dataset* pictureDataset() const { return m_pictureData; }
    QLabel* hintStrip() const { return m_hint; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // True when there is a picture to show.
    bool FormShow();
    void showNoPicture();
    void buildContents();

    QLabel* m_hint = nullptr;
    PictureControl* m_picture = nullptr;
    QLabel* m_noPicture = nullptr;
    Dataset* m_pictureData = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TGorsel* Gorsel;
