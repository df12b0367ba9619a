#pragma once

#include <QDialog>

class DataGrid;
class DataSource;

// "Fatura Detayları": the lines of one domestic sales invoice of the statement, with the sums of
// the amounts in the footer. Created by the statement screen for one showing.
class TFatDetay : public QDialog
{
    Q_OBJECT
public:
    explicit TFatDetay(QWidget* owner);

    // Binds the grid to the invoice lines, sizes the columns to their content and shows the
    // dialog modally.
    void showLines(DataSource* lines);
    DataGrid* grid() const { return m_grid; }

private:
    DataGrid* m_grid;
};
