#pragma once

#include "productorigin.h"
#include "screencontents.h"

#include <QDialog>

class Dataset;
class PictureControl;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

// The product inspection dialog "Ürün İncele": one product's code, name, brand, prices, OEM
// number and picture, and the order quantity with which "Sepete Ekle" puts it into the basket.
// Its opener creates it anew, sets the mode and shows it modally; the mode names the row it
// shows: the search screen's selected product, the campaign list's current row or the
// advertised product (reklamurun).
class TStokIncele : public QDialog
{
    Q_OBJECT
public:
    explicit TStokIncele(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TStokIncele() override;

    // Creates a fresh dialog for the mode (the one before goes once its own work is done), makes
    // it the registry reference and shows it modally.
    static void openFresh(ProductOrigin mode);

    // Which screen's row the dialog shows.
    ProductOrigin mode = ProductOrigin::Search;

    // The row the mode names (its current row is the product), null when there is none.
    Dataset* productRow() const;

    // "Sepete Ekle" and Enter in the quantity box.
    void addToBasket();

    QLabel* codeLabel() const { return m_code; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* brandLabel() const { return m_brand; }
    QLabel* priceLabel() const { return m_price; }
    QLabel* oemLabel() const { return m_oem; }
    QLabel* discountLabel() const { return m_discount; }
    QLabel* netPriceLabel() const { return m_netPrice; }
    QLabel* unitLabel() const { return m_unit; }
    QSpinBox* quantityBox() const { return m_quantity; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    PictureControl* picture() const { return m_picture; }
    // The caption of the picture area: empty, or the text for a product without picture.
    QString pictureCaption() const;
    Dataset* pictureDataset() const { return m_pictureData; }
    QTimer* countTimer() const { return Timer1; }

    static const QString NoPicture;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContents();
    void FormShow();
    void bindLabels(Dataset& row);
    void showPicture(Dataset& row);
    void showNoPicture();
    void Timer1Timer();

    QLabel* m_code = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_brand = nullptr;
    QLabel* m_price = nullptr;
    QLabel* m_oem = nullptr;
    QLabel* m_discount = nullptr;
    QLabel* m_netPrice = nullptr;
    QLabel* m_unit = nullptr;
    QSpinBox* m_quantity = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QGroupBox* m_pictureGroup = nullptr;
    PictureControl* m_picture = nullptr;
    QLabel* m_noPicture = nullptr;
    Dataset* m_pictureData = nullptr;
    QTimer* Timer1;
};

// Registry reference: the newest instance of the screen.
extern TStokIncele* StokIncele;
