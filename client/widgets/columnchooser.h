#pragma once

#include <QDialog>

class DataGrid;
class QListWidget;

// The column chooser ("Customization"): the columns a grid offers, checked while shown; ticking
// one shows it, unticking hides it. Columns that are not offered are not listed.
class ColumnChooser : public QDialog
{
    Q_OBJECT
public:
    explicit ColumnChooser(DataGrid* grid);

    QListWidget* list() const { return m_list; }
    void refresh();

private:
    DataGrid* m_grid;
    QListWidget* m_list;
};
