#pragma once

#include "productorigin.h"
#include "screencontents.h"

#include <QWidget>

class AdvertisementPicture;
class BasketPanel;
class DataGrid;
class DataSource;
class Dataset;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class UpperCaseEdit;

// The product search screen, embedded in the main window's client panel (borderless): the
// criteria box with the search box, the rotating advertisement picture, and the result grid
// with its legend bar. The grid shows whichever of the three search result sets ran last (the
// active result set); its current row is the selected product of the screen.
class TSearchForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchForm(QWidget* parent = nullptr, ScreenContents contents = ScreenContents::Now);
    ~TSearchForm() override;

    // The copy of the main window's basket caption on this screen's "Sepetim" button.
    void setBasketCaption(const QString& caption);
    QString basketCaption() const;

    // The picture rotation step; the main window starts it when it embeds the screen and it is
    // not running yet. It may be called from a worker thread: the step itself runs on the
    // screen's thread.
    void startRotationStep();
    // A step is under way or the next one is scheduled.
    bool isRotationRunning() const;

    // The active result set and its current row, the selected product (null when it has none).
    Dataset* activeResultSet() const { return m_active; }
    Dataset* selectedProduct() const;

    // Commands.
    void wordSearch();
    void criteriaSearch();
    void clearScreen();
    // Opens the inspection dialog for the selected product, when the active set has a row.
    void showProductDetails();
    void showBasketPanel();
    void advertisementClicked();
    void previousAdvertisement();
    void nextAdvertisement();
    void showProductPicture();
    void showProductHistory();

    // Controls, named as the dealer sees them.
    UpperCaseEdit* searchBox() const { return m_searchBox; }
    QComboBox* brandList() const { return m_brand; }
    QComboBox* modelList() const { return m_model; }
    UpperCaseEdit* oemCodeBox() const { return m_oem; }
    UpperCaseEdit* secondCodeBox() const { return m_secondCode; }
    UpperCaseEdit* makerCodeBox() const { return m_makerCode; }
    UpperCaseEdit* productCodeBox() const { return m_productCode; }
    UpperCaseEdit* productNameBox() const { return m_productName; }
    QPushButton* criteriaSearchButton() const { return m_criteriaButton; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    QPushButton* basketButton() const { return m_basketButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    DataGrid* grid() const { return m_grid; }
    QMenu* gridMenu() const { return m_gridMenu; }
    QAction* pictureAction() const { return m_pictureAction; }
    BasketPanel* basketPanel() const { return m_basketPanel; }
    AdvertisementPicture* advertisementPicture() const { return m_picture; }
    Dataset* advertisementMedia() const { return m_reklamMedia; }
    QTimer* rotationTimer() const { return Timer1; }

    static constexpr int RotationMilliseconds = 10000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Timer1Timer();
    void rotationStep();
    void showCurrentAdvertisement();
    void fillLists();
    void applyColumnLayout();
    void runSearch(Dataset* result, DataSource* source);
    void formatResult(Dataset* result);
    void openInspection(ProductOrigin mode);
    void updateGridMenu();
    void buildContents();
    QWidget* buildCriteria();
    QWidget* buildResults();

    Dataset* m_active = nullptr;
    Dataset* m_reklamMedia = nullptr;
    QTimer* Timer1;
    bool m_stepRunning = false;

    UpperCaseEdit* m_searchBox = nullptr;
    QComboBox* m_brand = nullptr;
    QComboBox* m_model = nullptr;
    UpperCaseEdit* m_oem = nullptr;
    UpperCaseEdit* m_secondCode = nullptr;
    UpperCaseEdit* m_makerCode = nullptr;
    UpperCaseEdit* m_productCode = nullptr;
    UpperCaseEdit* m_productName = nullptr;
    QPushButton* m_criteriaButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QPushButton* m_basketButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    AdvertisementPicture* m_picture = nullptr;
    DataGrid* m_grid = nullptr;
    QMenu* m_gridMenu = nullptr;
    QAction* m_pictureAction = nullptr;
    BasketPanel* m_basketPanel = nullptr;
    bool m_basketPanelPlaced = false;
};

// Registry reference: the newest instance of the screen.
extern TSearchForm* SearchForm;
