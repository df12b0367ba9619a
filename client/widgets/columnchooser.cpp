/*
 * Lists the grid's choosable columns with check boxes and passes each tick straight to the grid.
 * refresh rebuilds the list from the grid, which holds the visible state; the chooser keeps none
 * of its own.
 */
#include "columnchooser.h"

#include "datagrid.h"
#include "gridtexts.h"

#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

ColumnChooser::ColumnChooser(DataGrid* grid) : QDialog(grid, Qt::Tool), m_grid(grid)
{
    setWindowTitle(GridTexts::text(GridText::Customization));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    m_list = new QListWidget(tabs);
    tabs->addTab(m_list, GridTexts::text(GridText::Columns));
    layout->addWidget(tabs);
    resize(220, 300);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_grid->setColumnVisible(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
    });
}

void ColumnChooser::refresh()
{
    // Filling the list changes item data and check states, and each change would emit itemChanged
    // and call back into the grid.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const GridColumn& column : m_grid->columns()) {
        if (!column.isInChooser())
            continue;
        const QString caption = column.captionText().isEmpty() ? column.keyName() : column.captionText();
        auto* item = new QListWidgetItem(caption, m_list);
        // The key travels with the item because the caption is only for display.
        item->setData(Qt::UserRole, column.keyName());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_grid->isColumnVisible(column.keyName()) ? Qt::Checked : Qt::Unchecked);
    }
}
