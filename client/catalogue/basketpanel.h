#pragma once

#include <QWidget>

class DataGrid;
class QMenu;

// The floating basket panel "Sepetim" of the search screen: the basket lines in a grid with the
// total in its footer, and the two line commands "Miktar Değiştir" and "Sil" as row buttons and
// as the grid's menu. A tool window that the dealer moves wherever it is handy.
class BasketPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BasketPanel(QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    QMenu* lineMenu() const { return m_menu; }

    // On the panel's current basket line; each asks first and reopens the basket.
    void changeQuantity();
    void deleteLine();

private:
    DataGrid* m_grid;
    QMenu* m_menu;
};
