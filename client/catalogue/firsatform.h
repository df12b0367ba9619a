#pragma once

#include "screencontents.h"

#include <QWidget>

class DataGrid;
class QAction;
class QMenu;

// The campaign screen "Fırsat Ürünleri", embedded in the main window's client panel
// (borderless): the products that carry a campaign price, with that price in TL including VAT.
// The list is the data module's FirsatUrunleri, loaded each time the screen is shown; its
// current row is the product that the inspection dialog, the image viewer and
// the product history use.
class TFirsatForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFirsatForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TFirsatForm() override;

    // Commands on the current row.
    void openInspection();
    void showProductPicture();
    void showProductHistory();

    DataGrid* grid() const { return m_grid; }
    QMenu* gridMenu() const { return m_gridMenu; }
    QAction* pictureAction() const { return m_pictureAction; }
    QAction* historyAction() const { return m_historyAction; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void FormShow();

    DataGrid* m_grid = nullptr;
    QMenu* m_gridMenu = nullptr;
    QAction* m_pictureAction = nullptr;
    QAction* m_historyAction = nullptr;
};

// Registry reference: the newest instance of the screen.
extern TFirsatForm* FirsatForm;
