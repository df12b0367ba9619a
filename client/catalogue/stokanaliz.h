#pragma once

#include "productorigin.h"
#include "screencontents.h"

#include <QDialog>

class DataGrid;
class QGroupBox;
class QLabel;
class QPushButton;

// Modal dialog "Ürünle İlgili Geçmiş Hareketlerim": the signed-in dealer's stock movement lines
// of one product (invoice number and date, quantity, price, discount rates, net amount) from the
// data module's StokAnaliz. Created once at start-up and filled afresh at every opening for the
// current row of the screen that the mode names.
class TStokAnaliz : public QDialog
{
    Q_OBJECT
public:
    explicit TStokAnaliz(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);

    // Whose current row the dialog shows, as its opener sets it.
    ProductOrigin mode = ProductOrigin::Search;

    // Fills the list for the mode's current product and shows the dialog modally. Without a
    // current product, or when the list cannot be read (the error is shown), nothing opens.
    int exec() override;

    DataGrid* grid() const { return m_grid; }
    QGroupBox* productBox() const { return m_productBox; }
    QLabel* noteLabel() const { return m_note; }
    QPushButton* closeButton() const { return m_closeButton; }

    static const QString Note;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void FormShow(int productId);

    DataGrid* m_grid = nullptr;
    QGroupBox* m_productBox = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TStokAnaliz* StokAnaliz;
