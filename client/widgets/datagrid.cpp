/*
 * Joins a view, its header, a dataset model, a footer and filter panels into one grid and keeps
 * them in step with a Dataset. Filter and sort live in m_arrangement; a change is written there
 * first, and then the model is told to rearrange, which decides the rows shown. Grid rows and
 * dataset rows are numbered differently, and the model's datasetRow and viewRow translate between
 * them. The current row runs both ways between view and dataset, with m_syncing stopping the echo,
 * as m_fitting does for column widths. Callers name columns by key, while the code inside works
 * with indexes looked up from it.
 */
#include "datagrid.h"

#include "columnchooser.h"
#include "customfilterdialog.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "datasource.h"
#include "displayformat.h"
#include "filterbuilderdialog.h"
#include "filterdropdown.h"
#include "filtertext.h"
#include "gridarrangement.h"
#include "griderror.h"
#include "gridfilterpanel.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridindicator.h"
#include "gridtexts.h"
#include "gridview.h"
#include "groupbybox.h"
#include "messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupBox = new GroupByBox(this);
    m_groupBox->hide();
    m_view = new GridView(this);
    m_model = new DatasetModel(this);
    // The callback asks for the dataset and the value kinds at the time of each call, so it needs
    // no new set-up when either changes.
    m_model->setRowArranger([this] {
        return m_arrangement.arrange(dataset(),
                                     [this](const QString& field) { return valueKindOfField(field); });
    });
    m_view->setModel(m_model);
    m_footer = new GridFooter(m_view, this);
    // The footer sits between the rows and the horizontal scroll bar, so the view's own bar is
    // replaced by one under the footer that mirrors it.
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* inner = m_view->horizontalScrollBar();
    // The view still lays out its bars while the grid is being destroyed, so the mirror names
    // only the outer bar, never the grid.
    QScrollBar* outer = m_horizontalBar;
    connect(inner, &QScrollBar::rangeChanged, outer, [outer](int min, int max) {
        outer->setRange(min, max);
        // The range is 0 to 0 when the columns fit, and the bar then takes no room under the
        // footer.
        outer->setVisible(max > min);
    });
    // The two bars set each other without looping, because a scroll bar emits valueChanged only
    // when its value really changes.
    connect(inner, &QScrollBar::valueChanged, m_horizontalBar, &QScrollBar::setValue);
    connect(m_horizontalBar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_horizontalBar->hide();
    m_filterPanel = new GridFilterPanel(this);
    m_filterPanel->hide();
    connect(m_filterPanel, &GridFilterPanel::clearRequested, this, &DataGrid::clearFilter);
    connect(m_filterPanel, &GridFilterPanel::activeToggled, this, &DataGrid::setFilterActive);
    connect(m_filterPanel, &GridFilterPanel::customizeRequested, this, &DataGrid::showFilterBuilder);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_horizontalBar);
    layout->addWidget(m_filterPanel);
    m_footer->hide();

    GridHeader* header = m_view->gridHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(header, &GridHeader::filterButtonClicked, this,
            [this](int column) { showFilterDropDown(m_model->columns().value(column).keyName()); });
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Resizes made by the grid's own fitting are ignored; a drag by the user becomes the
        // column's new design width and the view is shared out again. With two columns of design
        // width 100 in a 400 pixel view, both show 200; dragging the first to 300 makes the
        // designs 300 and 100, which fill the view exactly.
        if (m_fitting || !m_fillWidth || column >= m_designWidths.size())
            return;
        m_designWidths[column] = size;
        fitToWidth();
    });
    // The viewport's resize events reach eventFilter this way, which refits the columns when they
    // fill the width.
    m_view->viewport()->installEventFilter(this);

    connect(m_model, &DatasetModel::rowsRearranged, this, [this] {
        refreshSummaries();
        // The same dataset row may now stand at another grid row, so the selection is moved to it.
        // An empty or closed dataset has no row to follow.
        if (Dataset* d = dataset(); d && d->isOpen() && !d->isEmpty())
            followDatasetRow(d->currentRow());
    });
    connect(m_model, &DatasetModel::datasetRowChanged, this, &DataGrid::refreshSummaries);
    connect(m_model, &DatasetModel::datasetCurrentRowChanged, this, &DataGrid::followDatasetRow);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChanged(current.row()); });
    connect(m_view, &GridView::enterPressed, this, &DataGrid::enterPressed);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const GridColumn& column = m_model->columns()[index.column()];
        // Buttons, check boxes and editable cells use the mouse for themselves, so a double click
        // on them isn't reported.
        if (column.kind() == ColumnKind::Button ||
            (m_model->flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return;
        emit cellDoubleClicked(m_model->datasetRow(index.row()), column.keyName());
    });
    connect(m_view, &GridView::buttonClicked, this, [this](int gridRow, int columnIndex) {
        // A copy, because the click action may replace the columns and the key is still needed for
        // the signal afterwards. The dataset row is also taken beforehand, since the action may
        // change the order of the rows.
        const GridColumn column = m_model->columns()[columnIndex];
        const int row = m_model->datasetRow(gridRow);
        guarded([&] {
            // The clicked row is made current first, so that the action finds the dataset on the
            // row it is called for.
            if (Dataset* d = dataset(); d && d->isOpen() && d->currentRow() != row)
                d->setCurrentRow(row);
            if (column.clickAction())
                column.clickAction()(row);
        });
        emit buttonClicked(column.keyName(), row);
    });
    connect(m_view, &GridView::cellContextMenuRequested, this, [this](const QPoint& globalPos) {
        if (m_cellMenu)
            m_cellMenu->popup(globalPos);
    });
    connect(m_view, &GridView::expandToggleRequested, this, [this](int gridRow) {
        if (gridRow == m_view->expandedRow())
            collapseRow();
        else
            expandRow(gridRow);
    });
    setupCornerButton();
    connect(GridTexts::notifier(), &GridTexts::textsChanged, this, [this] {
        setupCornerButton();
        refreshFilterDisplay();
    });
}

DataGrid::~DataGrid()
{
    // Child widgets are deleted only after this body has run, so the detail grid's link to its
    // master is cleared before the master comes apart.
    if (m_detail && m_detail->parent() == m_view->viewport())
        m_detail->m_master = nullptr;
}

void DataGrid::setupCornerButton()
{
    // The corner left of the headers opens the column chooser.
    if (auto* corner = m_view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setToolTip(GridTexts::text(GridText::ColumnsCustomizationHint));
        // This runs again on each change of texts, so earlier connections go first. Without a
        // named receiver, all handlers of the click are removed, including one the view made
        // itself, and the click does nothing but open the chooser.
        disconnect(corner, &QAbstractButton::clicked, nullptr, nullptr);
        connect(corner, &QAbstractButton::clicked, this, &DataGrid::showColumnChooser, Qt::UniqueConnection);
    }
}

// ---- columns ----

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    m_designWidths.clear();
    // The design widths must be complete before the layout is applied, as they are matched to the
    // columns by index. A column without a width of its own gets 100.
    for (const GridColumn& column : columns)
        m_designWidths << (column.designWidth() > 0 ? column.designWidth() : 100);
    applyColumnLayout();
    refreshSummaries();
}

void DataGrid::applyColumnLayout()
{
    GridHeader* header = m_view->gridHeader();
    const QList<GridColumn>& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // All sections get their hidden state before fitToWidth runs, because it shares the width
        // among the sections that are shown.
        header->setSectionHidden(i, !columns[i].isVisible());
        if (!m_fillWidth)
            header->resizeSection(i, m_designWidths.value(i, 100));
    }
    if (m_fillWidth)
        fitToWidth();
}

const QList<GridColumn>& DataGrid::columns() const
{
    return m_model->columns();
}

int DataGrid::columnIndex(const QString& key) const
{
    return m_model->columnOfKey(key);
}

void DataGrid::setColumnVisible(const QString& key, bool visible)
{
    const int column = columnIndex(key);
    if (column < 0)
        return;
    // Visibility is kept twice: the column's flag is what applyColumnLayout restores from, and the
    // header's hidden state is what isColumnVisible reports.
    m_model->columnAt(column).setVisible(visible);
    m_view->gridHeader()->setSectionHidden(column, !visible);
    if (m_fillWidth)
        fitToWidth();
    m_footer->update();
    if (m_chooser)
        m_chooser->refresh();
}

bool DataGrid::isColumnVisible(const QString& key) const
{
    const int column = columnIndex(key);
    return column >= 0 && !m_view->gridHeader()->isSectionHidden(column);
}

void DataGrid::setColumnCaption(const QString& key, const QString& caption)
{
    const int column = columnIndex(key);
    if (column < 0)
        return;
    m_model->columnAt(column).setCaption(caption);
    // The caption was changed behind the header's back, so the header has to be told to read it
    // again.
    emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

int DataGrid::columnWidth(const QString& key) const
{
    const int column = columnIndex(key);
    return column < 0 ? 0 : m_view->columnWidth(column);
}

void DataGrid::setColumnsFillWidth(bool fill)
{
    m_fillWidth = fill;
    // Sections stay draggable in both modes. Switching the filling off leaves the widths as they
    // were last fitted.
    m_view->gridHeader()->setSectionResizeMode(QHeaderView::Interactive);
    if (fill)
        fitToWidth();
}

// Shares the viewport's width among the shown columns in proportion to their design widths, which
// stay unchanged, so repeated resizing doesn't add up rounding errors. The last column takes what
// rounding left over: designs of 100, 200 and 100 in 399 pixels give 99, 199 and 101.
void DataGrid::fitToWidth()
{
    GridHeader* header = m_view->gridHeader();
    const int available = m_view->viewport()->width();
    // A viewport without width has nothing to share; its next resize event starts the fit again.
    if (available <= 0)
        return;
    int total = 0;
    QList<int> shown;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i)) {
            shown << i;
            total += qMax(1, m_designWidths.value(i, 100));
        }
    if (shown.isEmpty() || total <= 0)
        return;
    // resizeSection emits sectionResized at once, and without the flag the fitted widths would be
    // stored as design widths and start another fit from inside this loop.
    m_fitting = true;
    int used = 0;
    for (int n = 0; n < shown.size(); ++n) {
        const int i = shown[n];
        // The product is taken in 64 bits so that large widths can't overflow before the division.
        const int width = n + 1 == shown.size()
                              ? available - used
                              : int(qint64(available) * qMax(1, m_designWidths.value(i, 100)) / total);
        header->resizeSection(i, qMax(header->minimumSectionSize(), width));
        used += width;
    }
    m_fitting = false;
}

void DataGrid::fitColumnsToContent()
{
    GridHeader* header = m_view->gridHeader();
    const QFontMetrics cells = m_view->fontMetrics();
    const QFontMetrics captions = header->fontMetrics();
    const int rows = m_model->rowCount();
    // Every row of an ordinary list counts; a very long one is sized by its first rows and the
    // rows in view, which keeps the fit instant.
    QVector<int> sample;
    if (rows <= 5000) {
        sample.resize(rows);
        std::iota(sample.begin(), sample.end(), 0);
    } else {
        for (int row = 0; row < 2000; ++row)
            sample << row;
        // rowAt gives -1 when there is no row at the top. With 10000 rows and row 6000 uppermost,
        // the sample is rows 0 to 1999 and 6000 to 6099; a row that is counted twice doesn't
        // change a maximum.
        const int first = qMax(0, m_view->rowAt(0));
        for (int row = first; row < rows && row < first + 100; ++row)
            sample << row;
    }
    const int filterButton = header->filterButtonsVisible() ? 18 : 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const GridColumn& c = m_model->columns()[column];
        int width = captions.horizontalAdvance(c.captionText()) + 16 + filterButton;
        switch (c.kind()) {
        case ColumnKind::CheckBox:
        case ColumnKind::Button:
            // These cells aren't measured by their text; the caption decides, with 28 pixels as
            // the least.
            width = qMax(width, 28);
            break;
        case ColumnKind::Picture:
            for (const QPixmap& picture : c.images())
                width = qMax(width, int(picture.deviceIndependentSize().width()) + 6);
            break;
        default:
            for (int row : std::as_const(sample))
                width = qMax(width, cells.horizontalAdvance(m_model->displayText(row, column)) + 10);
        }
        // Kept as the design width, so that in filling mode the columns share the view in
        // proportion to their contents.
        if (column < m_designWidths.size())
            m_designWidths[column] = width;
        m_fitting = true;
        // The flag around this call keeps sectionResized from refitting all columns after each
        // single one.
        header->resizeSection(column, width);
        m_fitting = false;
    }
    if (m_fillWidth)
        fitToWidth();
}

// ---- rows ----

void DataGrid::setDataset(Dataset* dataset)
{
    // A dataset set directly ends the tie to a data source, unless it is the very dataset the
    // source already supplies; then the grid goes on following the source.
    if (m_dataSource && m_dataSource->dataset() != dataset) {
        disconnect(m_dataSourceLink);
        m_dataSource = nullptr;
    }
    m_model->setDataset(dataset);
}

void DataGrid::setDataSource(DataSource* source)
{
    // The former source must be cut off first, or its later changes would still switch this grid's
    // dataset. With no connection yet, this does nothing.
    disconnect(m_dataSourceLink);
    m_dataSource = source;
    // The signal reports only later changes, so the dataset the source has now is set here.
    m_model->setDataset(source ? source->dataset() : nullptr);
    if (source)
        m_dataSourceLink = connect(source, &DataSource::datasetChanged, m_model, &DatasetModel::setDataset);
}

Dataset* DataGrid::dataset() const
{
    return m_model->dataset();
}

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

int DataGrid::datasetRow(int gridRow) const
{
    return m_model->datasetRow(gridRow);
}

int DataGrid::currentGridRow() const
{
    return m_view->currentIndex().row();
}

QString DataGrid::cellText(int gridRow, const QString& key) const
{
    const int column = columnIndex(key);
    return column < 0 ? QString() : m_model->displayText(gridRow, column);
}

void DataGrid::followDatasetRow(int datasetRow)
{
    if (m_syncing)
        return;
    const int gridRow = m_model->viewRow(datasetRow);
    // A row that the filter hides has no grid row, and the selection then stays where it is. The
    // second test stops needless work when the view is already there.
    if (gridRow < 0 || gridRow == m_view->currentIndex().row())
        return;
    m_syncing = true;
    int column = m_view->currentIndex().column();
    // The current column is kept when it can be seen; otherwise the one at the left edge is taken.
    // That lookup can give -1, which is raised to 0 below.
    if (column < 0 || m_view->isColumnHidden(column))
        column = m_view->gridHeader()->logicalIndexAt(0);
    m_view->setCurrentIndex(m_model->index(gridRow, qMax(0, column)));
    m_syncing = false;
}

void DataGrid::gridRowChanged(int gridRow)
{
    // Stands before the m_syncing test because an open detail must also close when it was the
    // dataset that moved the row.
    if (m_view->expandedRow() >= 0 && gridRow != m_view->expandedRow())
        collapseRow();
    if (m_syncing)
        return;
    Dataset* d = dataset();
    const int row = m_model->datasetRow(gridRow);
    // A row that is already current is passed on again only while the dataset reports bof or eof.
    if (!d || !d->isOpen() || row < 0 || (row == d->currentRow() && !d->bof() && !d->eof()))
        return;
    // The dataset answers the move with its own row signal, which followDatasetRow ignores while
    // this is set.
    m_syncing = true;
    guarded([&] { d->setCurrentRow(row); });
    m_syncing = false;
}

// ---- options ----

void DataGrid::setEditingAllowed(bool allowed)
{
    m_model->setEditingAllowed(allowed);
    m_view->viewport()->update();
}

void DataGrid::setAlwaysShowEditor(bool always)
{
    m_view->setAlwaysShowEditor(always);
}

void DataGrid::setFilterButtonsVisible(bool visible)
{
    m_view->gridHeader()->setFilterButtonsVisible(visible);
}

void DataGrid::setIncrementalSearchEnabled(bool enabled)
{
    m_view->setIncrementalSearchEnabled(enabled);
}

void DataGrid::setIncrementalSearchColumn(const QString& key)
{
    // An empty key passes -1 instead of a column. Naming a column also switches the search on, so
    // no separate call is needed.
    m_view->setIncrementalSearchColumn(key.isEmpty() ? -1 : columnIndex(key));
    m_view->setIncrementalSearchEnabled(true);
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

bool DataGrid::isGroupByBoxVisible() const
{
    // isVisible would be false while the grid itself isn't on the screen, even with the box
    // switched on.
    return !m_groupBox->isHidden();
}

void DataGrid::setAutoRowHeight(bool enabled)
{
    m_view->setAutoRowHeight(enabled);
}

void DataGrid::setRowHeight(int pixels)
{
    m_view->setMinimumRowHeight(pixels);
}

void DataGrid::setRowSizingAllowed(bool allowed)
{
    m_view->setRowSizingAllowed(allowed);
}

void DataGrid::setCellHintsEnabled(bool enabled)
{
    m_view->setCellHintsEnabled(enabled);
}

void DataGrid::setContentFont(const QFont& font)
{
    // The header is a child of the view and could take over its new font, so its own is saved and
    // put back. The last line replaces the minimum row height, so setRowHeight has to be called
    // after this method to have an effect.
    const QFont headerFont = m_view->gridHeader()->font();
    m_view->setFont(font);
    m_view->gridHeader()->setFont(headerFont);
    m_view->setMinimumRowHeight(-1);
}

void DataGrid::setHeaderFont(const QFont& font)
{
    m_view->gridHeader()->setFont(font);
}

void DataGrid::setEmptyText(const QString& text)
{
    m_view->setEmptyText(text);
}

QString DataGrid::emptyText() const
{
    return m_view->emptyText();
}

// ---- footer ----

void DataGrid::setFooterVisible(bool visible)
{
    // Only the wish is stored; refreshSummaries shows the footer when at least one column has a
    // summary text as well.
    m_footerVisible = visible;
    refreshSummaries();
}

void DataGrid::setSummary(const QString& key, SummaryKind kind, const QString& displayFormat)
{
    const int column = columnIndex(key);
    if (column < 0)
        return;
    m_model->columnAt(column).setSummary(kind, displayFormat);
    refreshSummaries();
}

QString DataGrid::summaryText(const QString& key) const
{
    const int column = columnIndex(key);
    return column < 0 ? QString() : m_footer->text(column);
}

// Works out the summaries over the rows the grid shows, so a filter changes counts and sums. Sums
// read the dataset's values and not the displayed texts, and run through all shown rows at each
// call.
void DataGrid::refreshSummaries()
{
    QHash<int, QString> texts;
    const int rows = m_model->rowCount();
    const QList<GridColumn>& columns = m_model->columns();
    for (int column = 0; column < columns.size(); ++column) {
        const GridColumn& c = columns[column];
        if (c.summaryKind() == SummaryKind::None)
            continue;
        double result = 0;
        if (c.summaryKind() == SummaryKind::Count) {
            result = rows;
        } else {
            const int field = m_model->fieldColumn(column);
            const Dataset* d = dataset();
            // Without a dataset or a matching field the sum stays 0 and is still shown.
            if (d && field >= 0)
                for (int row = 0; row < rows; ++row)
                    result += d->valueAt(m_model->datasetRow(row), field).toDouble(); // null counts as 0
        }
        // The column's own format comes first. A count without one is written as a whole number,
        // so 12 rows give "12".
        if (!c.summaryFormat().isEmpty())
            texts.insert(column, DisplayFormat::formatFloat(c.summaryFormat(), result));
        else if (c.summaryKind() == SummaryKind::Count)
            texts.insert(column, QString::number(qint64(result)));
        else
            texts.insert(column, DisplayFormat::formatValue(QString(), result));
    }
    m_footer->setTexts(texts);
    m_footer->setVisible(m_footerVisible && !texts.isEmpty());
}

void DataGrid::setCellStyleHook(CellStyleHook hook)
{
    m_view->setCellStyleHook(std::move(hook));
}

void DataGrid::setCellContextMenu(QMenu* menu)
{
    m_cellMenu = menu;
}

// ---- filtering and sorting ----

ValueKind DataGrid::valueKindOfField(const QString& field) const
{
    const int column = m_model->columnOfField(field);
    // A filter may name a field that no column shows; the model is then asked by field name.
    return column >= 0 ? m_model->valueKind(column) : m_model->valueKindOfField(field);
}

QVector<int> DataGrid::rowsPassing(const FilterNode& filter) const
{
    // Tests a filter against the dataset without touching the one in force, so the drop-down and
    // the custom dialog can collect values for filters that aren't applied.
    return GridArrangement::rowsPassing(dataset(), filter,
                                        [this](const QString& field) { return valueKindOfField(field); });
}

void DataGrid::filterRearranged()
{
    // Comes first because the row count and viewRow below must already answer for the new filter.
    m_model->rearrange();
    refreshFilterDisplay();
    // The dataset's current row follows the grid when the filter hides it.
    if (Dataset* d = dataset(); d && d->isOpen() && rowCount() > 0 && m_model->viewRow(d->currentRow()) < 0)
        guarded([&] { d->setCurrentRow(m_model->datasetRow(0)); });
    // Sent last, so that listeners find the rows, the panel and the current row already settled.
    emit filterChanged();
}

void DataGrid::refreshFilterDisplay()
{
    const FilterNode& filter = m_arrangement.filter();
    // The panel also stays while the filter is switched off, because that is where it can be
    // switched on again.
    m_filterPanel->setVisible(!filter.isEmpty());
    m_filterPanel->setFilterText(filterText());
    m_filterPanel->setFilterActive(m_arrangement.isFilterActive());
    QSet<int> sections;
    for (const FilterNode& child : filter.children)
        for (const QString& field : child.fieldNames())
            if (const int column = m_model->columnOfField(field); column >= 0)
                sections.insert(column);
    // Fields without a column have no section to mark, and a filter that is switched off marks
    // none.
    m_view->gridHeader()->setFilteredSections(m_arrangement.isFilterActive() ? sections : QSet<int>());
}

QString DataGrid::captionOfField(const QString& field) const
{
    const int column = m_model->columnOfField(field);
    // A field without a column is named by its field name in the filter text.
    return column >= 0 ? m_model->columns()[column].captionText() : field;
}

QString DataGrid::filterText() const
{
    return FilterText::describe(m_arrangement.filter(),
                                [this](const QString& field) { return captionOfField(field); });
}

void DataGrid::setFilter(const FilterNode& filter)
{
    m_arrangement.setFilter(filter);
    filterRearranged();
}

void DataGrid::clearFilter()
{
    // An empty group stands for no filter, here and in the column filters.
    setFilter(FilterNode::group(FilterGroupKind::And));
}

void DataGrid::setFilterActive(bool active)
{
    // The filter itself stays stored, so switching it on again brings back the same conditions.
    m_arrangement.setFilterActive(active);
    filterRearranged();
}

FilterNode DataGrid::columnFilter(const QString& key) const
{
    const int column = columnIndex(key);
    if (column < 0)
        return FilterNode::group(FilterGroupKind::And);
    return m_arrangement.fieldFilter(m_model->columns()[column].field());
}

void DataGrid::setColumnFilter(const QString& key, const FilterNode& filter)
{
    const int column = columnIndex(key);
    // Filters are kept by field, so a column that isn't bound to one has nothing to store them
    // under.
    if (column < 0 || !m_model->columns()[column].isBoundToField())
        return;
    m_arrangement.setFieldFilter(m_model->columns()[column].field(), filter);
    filterRearranged();
}

FilterDropDown* DataGrid::showFilterDropDown(const QString& key)
{
    const int column = columnIndex(key);
    Dataset* d = dataset();
    // Such a column has no drop-down and the caller gets null. With no open dataset the drop-down
    // still appears, with no values to pick.
    if (column < 0 || !m_model->columns()[column].isBoundToField())
        return nullptr;
    const int field = m_model->fieldColumn(column);
    QList<FilterValue> values;
    if (d && d->isOpen() && field >= 0) {
        // The values of the rows that the other columns' filters let through.
        const QVector<int> rows =
            rowsPassing(m_arrangement.appliedFilterWithoutField(m_model->columns()[column].field()));
        // The column's own filter is left out because a column filtered to one value would
        // otherwise offer only that value. The callback receives dataset rows and not grid rows,
        // hence datasetDisplayText.
        values = distinctFilterValues(*d, field, m_model->valueKind(column), rows, [this, column](int row) {
            return m_model->datasetDisplayText(row, column);
        });
    }
    // An earlier drop-down is closed first, since m_dropDown keeps track of one only.
    if (m_dropDown)
        m_dropDown->close();
    m_dropDown = new FilterDropDown(values, this);
    connect(m_dropDown, &FilterDropDown::chosen, this,
            [this, column](int entry) { chooseDropDownEntry(column, entry); });
    GridHeader* header = m_view->gridHeader();
    const QPoint below(header->sectionViewportPosition(column), header->height());
    // As wide as its column up to 300 pixels: a 120 pixel column gives 120, a 450 pixel one gives
    // 300.
    m_dropDown->popup(header->viewport()->mapToGlobal(below), qMin(header->sectionSize(column), 300));
    return m_dropDown;
}

void DataGrid::chooseDropDownEntry(int column, int entry)
{
    const GridColumn& c = m_model->columns()[column];
    const QString field = c.field();
    // The value entries are positions in the list the drop-down was built with, so that same list
    // is read here. If the drop-down is gone, the list is empty and the range check below turns
    // the entry away.
    const QList<FilterValue> values = m_dropDown ? m_dropDown->values() : QList<FilterValue>();
    switch (entry) {
    case FilterDropDown::All:
        setColumnFilter(c.keyName(), FilterNode::group(FilterGroupKind::And));
        return;
    case FilterDropDown::Custom:
        // After the drop-down has closed.
        QMetaObject::invokeMethod(
            this, [this, key = c.keyName()] { showCustomFilterDialog(key); }, Qt::QueuedConnection);
        return;
    case FilterDropDown::Blanks:
        setColumnFilter(c.keyName(), FilterNode::condition(field, FilterOperator::Blank));
        return;
    case FilterDropDown::NonBlanks:
        setColumnFilter(c.keyName(), FilterNode::condition(field, FilterOperator::NonBlank));
        return;
    default:
        break;
    }
    // Entries from FirstValue on count through the values, so FirstValue + 2 picks values[2].
    const int index = entry - FilterDropDown::FirstValue;
    if (index < 0 || index >= values.size())
        return;
    setColumnFilter(c.keyName(), FilterNode::condition(field, FilterOperator::Equal, {values[index].value},
                                                       {values[index].text}));
}

void DataGrid::showCustomFilterDialog(const QString& key)
{
    const int column = columnIndex(key);
    if (column < 0 || !m_model->columns()[column].isBoundToField())
        return;
    const GridColumn& c = m_model->columns()[column];
    QList<FilterValue> values;
    // Unlike the drop-down, this offers values from all rows: the empty group lets each of them
    // pass, whatever the other columns filter.
    if (Dataset* d = dataset(); d && d->isOpen() && m_model->fieldColumn(column) >= 0)
        values = distinctFilterValues(
            *d, m_model->fieldColumn(column), m_model->valueKind(column),
            rowsPassing(FilterNode::group(FilterGroupKind::And)),
            [this, column](int row) { return m_model->datasetDisplayText(row, column); });
    CustomFilterDialog dialog(c.field(), c.captionText(), m_model->valueKind(column), values,
                              columnFilter(key), this);
    // The event loop runs while the dialog is open and the columns may change meanwhile, so the
    // filter is stored by key, which is looked up again, and not through the reference c.
    if (dialog.exec() == QDialog::Accepted)
        setColumnFilter(key, dialog.result());
}

void DataGrid::showFilterBuilder()
{
    QList<FilterField> fields;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const GridColumn& c = m_model->columns()[column];
        // Hidden columns are offered too; only those without a field are left out. A column
        // without a caption goes by its field name.
        if (c.isBoundToField())
            fields.append({c.field(), c.captionText().isEmpty() ? c.field() : c.captionText(),
                           m_model->valueKind(column)});
    }
    FilterBuilderDialog dialog(fields, m_arrangement.filter(), this);
    // The filter comes through the signal and not from exec's return value, so each applied signal
    // takes effect at once.
    connect(&dialog, &FilterBuilderDialog::applied, this, &DataGrid::setFilter);
    dialog.exec();
}

void DataGrid::showColumnChooser()
{
    // Made on first use and then kept. Columns may have changed since it was last shown, so it is
    // filled again before each showing.
    if (!m_chooser)
        m_chooser = new ColumnChooser(this);
    m_chooser->refresh();
    m_chooser->show();
    m_chooser->raise();
}

void DataGrid::sortByColumn(const QString& key, Qt::SortOrder order)
{
    // An empty or unknown key gives a negative index, which clears the sort and hides the
    // indicator.
    m_sortColumn = key.isEmpty() ? -1 : columnIndex(key);
    m_arrangement.setSort(m_sortColumn >= 0 ? m_model->columns()[m_sortColumn].field() : QString(), order);
    GridHeader* header = m_view->gridHeader();
    header->setSortIndicatorShown(m_sortColumn >= 0);
    header->setSortIndicator(m_sortColumn, order);
    // The arranger reads the sort from m_arrangement, so the rows are rearranged only after it is
    // set. The filter display is not affected and isn't refreshed.
    m_model->rearrange();
}

void DataGrid::headerClicked(int column)
{
    const GridColumn& c = m_model->columns().value(column);
    if (!c.isBoundToField())
        return;
    // A click with Ctrl held removes the sorting, whichever column is hit.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        sortByColumn(QString(), Qt::AscendingOrder);
        return;
    }
    // Clicks on one column give ascending, descending, ascending and so on; a click on another
    // column starts with ascending.
    const Qt::SortOrder order = m_sortColumn == column && m_arrangement.sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortByColumn(c.keyName(), order);
}

void DataGrid::showHeaderMenu(const QPoint& pos)
{
    GridHeader* header = m_view->gridHeader();
    const int column = header->logicalIndexAt(pos);
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu has to live on after this method and delete itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (column >= 0 && m_model->columns()[column].isBoundToField()) {
        const QString key = m_model->columns()[column].keyName();
        menu->addAction(GridTexts::text(GridText::SortAscending), this,
                        [this, key] { sortByColumn(key, Qt::AscendingOrder); });
        menu->addAction(GridTexts::text(GridText::SortDescending), this,
                        [this, key] { sortByColumn(key, Qt::DescendingOrder); });
        menu->addAction(GridTexts::text(GridText::ClearSorting), this,
                        [this] { sortByColumn(QString(), Qt::AscendingOrder); })
            ->setEnabled(m_sortColumn >= 0);
        menu->addSeparator();
    }
    QAction* groupBox = menu->addAction(GridTexts::text(GridText::GroupByBoxMenu), this,
                                        [this](bool checked) { setGroupByBoxVisible(checked); });
    groupBox->setCheckable(true);
    // The action answers to triggered, which setChecked doesn't emit, so setting the mark here
    // doesn't switch the box.
    groupBox->setChecked(isGroupByBoxVisible());
    menu->addAction(GridTexts::text(GridText::FieldChooser), this, &DataGrid::showColumnChooser);
    menu->addSeparator();
    if (column >= 0)
        menu->addAction(GridTexts::text(GridText::BestFit), this, [this, column] {
            // Fits one column by hiding all others while fitColumnsToContent runs, since that
            // skips hidden sections; then each column gets its former state back. Filling is off
            // meanwhile, because a fit with one column showing would give it the whole view. The
            // final fit shares the width with the new design width included.
            const bool fill = m_fillWidth;
            m_fillWidth = false;
            QVector<bool> hidden;
            for (int i = 0; i < m_model->columnCount(); ++i)
                hidden << m_view->isColumnHidden(i);
            for (int i = 0; i < m_model->columnCount(); ++i)
                if (i != column)
                    m_view->setColumnHidden(i, true);
            fitColumnsToContent();
            for (int i = 0; i < m_model->columnCount(); ++i)
                m_view->setColumnHidden(i, hidden[i]);
            m_fillWidth = fill;
            if (fill)
                fitToWidth();
        });
    menu->addAction(GridTexts::text(GridText::BestFitAllColumns), this, &DataGrid::fitColumnsToContent);
    menu->addSeparator();
    menu->addAction(GridTexts::text(GridText::FilterBuilderMenu), this, &DataGrid::showFilterBuilder);
    menu->popup(header->viewport()->mapToGlobal(pos));
}

// ---- master/detail ----

void DataGrid::setDetailGrid(DataGrid* detail)
{
    // Refuses any chain that would lead back to itself, looking down from the new detail and then
    // up from this grid. If A has B as its detail, giving A to B walks from A to B, finds this
    // grid and throws. Both checks come before any link is changed, so a refusal leaves everything
    // as it was.
    for (DataGrid* level = detail; level; level = level->m_detail)
        if (level == this)
            throw GridError(GridTexts::text(GridText::RecursiveLevels));
    for (DataGrid* level = m_master; level; level = level->m_master)
        if (level == detail)
            throw GridError(GridTexts::text(GridText::RecursiveLevels));
    // The former detail must let go of this grid, or its upward walk would still pass through a
    // master it no longer has.
    if (m_detail)
        m_detail->m_master = nullptr;
    m_detail = detail;
    if (detail)
        detail->m_master = this;
    m_view->setDetailWidget(detail);
}

void DataGrid::setDetailHeight(int pixels)
{
    m_view->setDetailHeight(pixels);
}

void DataGrid::expandRow(int gridRow)
{
    if (!m_detail || gridRow < 0 || gridRow >= rowCount())
        return;
    // The detail lines follow the dataset's current row, so the row is focused first.
    if (m_view->currentIndex().row() != gridRow)
        m_view->setCurrentIndex(m_model->index(gridRow, qMax(0, m_view->currentIndex().column())));
    // Has to follow the selection, because gridRowChanged closes any other open row. With row 2
    // open, expanding row 5 first selects 5, which closes 2 and moves the dataset, and only then
    // opens 5.
    m_view->setExpandedRow(gridRow);
}

void DataGrid::collapseRow()
{
    m_view->setExpandedRow(-1);
}

int DataGrid::expandedRow() const
{
    return m_view->expandedRow();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is watched and not the grid, because its width also changes when the vertical
    // scroll bar comes or goes. The event is passed on, so the view still handles its own resize.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize && m_fillWidth)
        fitToWidth();
    return QWidget::eventFilter(watched, event);
}
