/*
 * Keeps the row heights, the search text and the expanded row of a grid consistent while the
 * model, the columns and the user change them. Each paint first measures the rows in view that
 * have no height yet, so the other methods only mark heights as unknown and ask for a repaint. The
 * row header holds the real sizes, and m_resizingRows separates sizes set by code from rows
 * dragged by the user. In the same way m_searching separates cell moves made by the search from
 * other moves, which end the search. The detail widget is a child of the viewport and is placed
 * again after scrolling, resizing and expanding.
 */
#include "gridview.h"

#include "datasetmodel.h"
#include "griddelegate.h"
#include "gridheader.h"
#include "gridindicator.h"
#include "gridtexts.h"
#include "turkishcase.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

GridView::GridView(QWidget* parent)
    : QTableView(parent), m_header(new GridHeader(this)), m_indicator(new GridIndicator(this)),
      m_delegate(new GridDelegate(this))
{
    setHorizontalHeader(m_header);
    setVerticalHeader(m_indicator);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Without tracking, move events arrive only while a button is held, and mouseMoveEvent() could
    // not switch the cursor on hovering.
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_indicator->setSectionResizeMode(QHeaderView::Interactive);
    m_indicator->setSectionsMovable(false);
    m_indicator->hide();
    m_header->setSectionsMovable(true);
    m_header->setStretchLastSection(false);
    // Any value that is not positive selects the height derived from the font. The headers must
    // exist by now, since the call sizes the row header.
    setMinimumRowHeight(-1);

    connect(m_delegate, &GridDelegate::enterCommitted, this, &GridView::enterPressed);
    connect(m_indicator, &GridIndicator::expandClicked, this, &GridView::expandToggleRequested);
    // Text wraps differently at another column width, so growing rows lose all their measured
    // heights. Fixed rows need no new heights.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (m_autoRowHeight)
            resetRowHeights();
        layoutDetail();
    });
    // Runs for programmatic sizes too, hence the guard. For an expanded row the detail's share is
    // taken off first: dragged to 220 with a detail of 180, it sets a height of 40 for the rows.
    connect(m_indicator, &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (m_resizingRows || !m_rowSizing)
            return;
        // The user sized a row: every row takes that height (the least height when rows grow).
        m_minimumRowHeight = size - (row == m_expandedRow && m_detail ? m_detailHeight : 0);
        m_resizingRows = true;
        // The new default also flattens the expanded row, so resetRowHeights() has to follow to
        // give a fixed row its detail space back.
        m_indicator->setDefaultSectionSize(m_minimumRowHeight);
        m_resizingRows = false;
        resetRowHeights();
    });
    connect(GridTexts::notifier(), &GridTexts::textsChanged, viewport(), qOverload<>(&QWidget::update));
}

// The model must be a DatasetModel, because gridModel() casts to it without a check. Null is
// accepted and connects nothing.
void GridView::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // Connected after the base class has attached the model, so the headers already know the new
    // rows when this handler runs.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // New rows: no row is expanded and no row is measured.
        m_expandedRow = -1;
        m_indicator->setExpandedRow(-1);
        if (m_detail)
            m_detail->hide();
        m_search.clear();
        resetRowHeights();
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (!m_autoRowHeight)
                    return;
                // The changed rows are only marked here. The repaint measures those in view, and
                // the others wait until they are scrolled to.
                invalidateRows(topLeft.row(), bottomRight.row());
                viewport()->update();
            });
}

DatasetModel* GridView::gridModel() const
{
    return static_cast<DatasetModel*>(model());
}

void GridView::setAutoRowHeight(bool enabled)
{
    m_autoRowHeight = enabled;
    // Wrapping goes with growing rows, because measureRow() measures wrapped text and the cells
    // have to be drawn the same way.
    setWordWrap(enabled);
    resetRowHeights();
}

void GridView::setMinimumRowHeight(int pixels)
{
    // The default fits one line of text. With a font height of 16 and a padding of 3, for example,
    // it is 16 + 6 + 2 = 24 pixels.
    m_minimumRowHeight = pixels > 0 ? pixels : fontMetrics().height() + 2 * GridDelegate::padding + 2;
    m_resizingRows = true;
    // The header enforces its minimum on every resize, so it may not exceed the wanted height.
    // With a 16 pixel font the minimum is 18 for rows of 40, but 10 for rows of 10.
    m_indicator->setMinimumSectionSize(qMin(m_minimumRowHeight, fontMetrics().height() + 2));
    m_indicator->setDefaultSectionSize(m_minimumRowHeight);
    m_resizingRows = false;
    resetRowHeights();
}

int GridView::minimumRowHeight() const
{
    return m_minimumRowHeight;
}

void GridView::setRowSizingAllowed(bool allowed)
{
    m_rowSizing = allowed;
    // The row header serves both row sizing and the expand buttons, so it stays while either needs
    // it.
    m_indicator->setVisible(allowed || m_detail);
}

void GridView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    // The flag lets a caller set an empty text on purpose, which then shows nothing in place of
    // the built-in text.
    m_emptyTextSet = true;
    viewport()->update();
}

QString GridView::emptyText() const
{
    // The built-in text is looked up on each call, so a replaced text appears with the repaint
    // that textsChanged() triggers.
    return m_emptyTextSet ? m_emptyText : GridTexts::text(GridText::NoDataToDisplay);
}

void GridView::setCellStyleHook(CellStyleHook hook)
{
    m_styleHook = std::move(hook);
    viewport()->update();
}

std::optional<CellStyle> GridView::cellStyle(int viewRow, int column) const
{
    if (!m_styleHook)
        return std::nullopt;
    return m_styleHook(GridCell(gridModel(), viewRow, column));
}

void GridView::setIncrementalSearchEnabled(bool enabled)
{
    m_searchEnabled = enabled;
    clearSearch();
}

int GridView::searchColumn() const
{
    // Still -1 when no column is set and no cell is current, which searchFor() treats as nothing
    // to search.
    return m_searchColumn >= 0 ? m_searchColumn : currentIndex().column();
}

void GridView::clearSearch()
{
    if (m_search.isEmpty())
        return;
    m_search.clear();
    viewport()->update();
}

void GridView::setAlwaysShowEditor(bool always)
{
    EditTriggers triggers = QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
    // With this trigger an editor opens whenever the current cell changes. The other triggers
    // repeat the constructor's set, so switching it off restores that set.
    if (always)
        triggers |= QAbstractItemView::CurrentChanged;
    setEditTriggers(triggers);
}

// The caller passes text already upper-cased by TurkishCase, so that it is converted once per
// search and not once per row. Only the beginning of the displayed text counts.
bool GridView::rowMatches(int row, int column, const QString& upperText) const
{
    return TurkishCase::upper(gridModel()->displayText(row, column)).startsWith(upperText);
}

bool GridView::searchFor(const QString& text)
{
    const int column = searchColumn();
    const int rows = model() ? model()->rowCount() : 0;
    if (column < 0 || rows == 0 || text.isEmpty())
        return false;
    const QString upper = TurkishCase::upper(text);
    // Starting at the current row keeps the focus there while a longer text still matches. With 5
    // rows and row 3 current, the order is 3, 4, 0, 1, 2.
    const int start = qMax(0, currentIndex().row());
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        if (rowMatches(row, column, upper)) {
            // setCurrentIndex() calls currentChanged() before it returns, and without the flag
            // that would clear the search.
            m_searching = true;
            setCurrentIndex(model()->index(row, column));
            m_searching = false;
            // Stored only after a match, so a failed search keeps the previous text and position.
            m_search = text;
            scrollTo(currentIndex());
            viewport()->update();
            return true;
        }
    }
    return false;
}

bool GridView::isCurrentCellEditable() const
{
    const QModelIndex index = currentIndex();
    // A check box cell counts as editable too, so typing on it goes to the base class and not to
    // the search.
    return index.isValid() && (model()->flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}

void GridView::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    // Steps in visual order, because the user can move columns, and skips hidden ones. From the
    // last visible column it goes to the first visible one of the next row; past the last row the
    // focus stays where it is.
    int visual = m_header->visualIndex(current.column());
    int row = current.row();
    for (;;) {
        ++visual;
        if (visual >= m_header->count()) {
            if (row + 1 >= model()->rowCount())
                return;
            ++row;
            visual = 0;
        }
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical)) {
            setCurrentIndex(model()->index(row, logical));
            return;
        }
    }
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // While an editor is open the keys belong to it, so searching is suspended.
    if (m_searchEnabled && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Backspace && !m_search.isEmpty()) {
            // The current row already begins with the shorter text, so the focus stays on it.
            const QString shorter = m_search.chopped(1);
            if (shorter.isEmpty())
                clearSearch();
            else
                searchFor(shorter);
            return;
        }
        // Escape is taken only while there is search text to clear; otherwise it reaches the base
        // class.
        if (event->key() == Qt::Key_Escape && !m_search.isEmpty()) {
            clearSearch();
            return;
        }
        if ((modifiers & Qt::ControlModifier) && !m_search.isEmpty() &&
            (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
            // The next or previous row that also matches.
            const int rows = model()->rowCount();
            const int column = searchColumn();
            const QString upper = TurkishCase::upper(m_search);
            const int step = event->key() == Qt::Key_Down ? 1 : rows - 1;
            for (int i = 1; i < rows; ++i) {
                const int row = (currentIndex().row() + i * step) % rows;
                if (rowMatches(row, column, upper)) {
                    const QString keep = m_search;
                    m_searching = true;
                    setCurrentIndex(model()->index(row, column));
                    m_searching = false;
                    m_search = keep;
                    break;
                }
            }
            return;
        }
        const QString typed = event->text();
        // On an editable cell a typed character passes on to the base class, where it opens the
        // editor. Ctrl and Alt combinations are left as shortcuts.
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && !isCurrentCellEditable()) {
            // If "ab" is the search text and no row begins with "abc", typing c beeps and "ab"
            // remains.
            if (!searchFor(m_search + typed))
                QApplication::beep();
            return;
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        // The move comes first, so receivers of enterPressed() see the new cell. The signal is
        // sent even when the last cell leaves nowhere to go. Enter inside an editor arrives
        // through the delegate's enterCommitted() instead.
        moveToNextCell();
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move by mouse, arrow key or code ends the search; a move made by the search itself keeps
    // its text.
    if (!m_searching && !m_search.isEmpty())
        clearSearch();
    if (current.row() != previous.row())
        m_indicator->viewport()->update();
}

// Growing rows are left without heights until the next paint. A fixed expanded row is sized at
// once, since no paint would do it.
void GridView::resetRowHeights()
{
    m_heights.clear();
    m_measuredCount = 0;
    if (!m_autoRowHeight && m_expandedRow >= 0 && model() && m_expandedRow < model()->rowCount())
        setRowSize(m_expandedRow, m_minimumRowHeight + (m_detail ? m_detailHeight : 0));
    viewport()->update();
}

void GridView::invalidateRows(int first, int last)
{
    // Rows outside the table are skipped, as it is empty before the first paint. The count drops
    // only for rows that had a height, so it stays equal to the number of measured entries.
    for (int row = first; row <= last && row < m_heights.size(); ++row)
        if (row >= 0 && m_heights[row] >= 0) {
            m_heights[row] = -1;
            --m_measuredCount;
        }
}

void GridView::setRowSize(int row, int height)
{
    if (m_indicator->sectionSize(row) == height)
        return;
    // Resizing emits sectionResized(), whose handler would otherwise take this one row's height as
    // the user's choice for all rows.
    m_resizingRows = true;
    m_indicator->resizeSection(row, height);
    m_resizingRows = false;
}

// Takes the tallest cell, but at least the minimum height. A model must be set when rows grow.
int GridView::measureRow(int row) const
{
    int height = m_minimumRowHeight;
    const DatasetModel* m = gridModel();
    if (m_autoRowHeight) {
        const QFontMetrics metrics = fontMetrics();
        const QFontMetricsF exact(font());
        const int columns = m->columnCount();
        for (int column = 0; column < columns; ++column) {
            if (m_header->isSectionHidden(column))
                continue;
            const GridColumn& c = m->columns()[column];
            if (c.kind() == ColumnKind::Picture) {
                // The logical size is used: a picture of 64 device pixels at a ratio of 2 counts
                // as 32, and needs a row of 36.
                const QPixmap picture = c.pictureFor(m->value(row, column).toString());
                if (!picture.isNull())
                    height = qMax(height, int(picture.deviceIndependentSize().height()) + 4);
                continue;
            }
            if (c.kind() == ColumnKind::CheckBox || c.kind() == ColumnKind::Button)
                continue;
            const QString text = m->displayText(row, column);
            if (text.isEmpty())
                continue;
            // The cell's text area: the column less the grid line and the padding on both sides.
            const int width = columnWidth(column) - (showGrid() ? 1 : 0) - 2 * GridDelegate::padding;
            // A column narrower than its own padding has no room for text and must not affect the
            // height.
            if (width <= 0)
                continue;
            // One line needs no wrapping measurement. The exact advance decides, as the painter
            // wraps on fractions of a pixel.
            if (!text.contains(u'\n') && exact.horizontalAdvance(text) <= width - 0.5)
                continue;
            // The rectangle is made extremely tall so that only the width limits the text and the
            // full wrapped height comes back.
            const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
            height = qMax(height, bounds.height() + 2 * GridDelegate::padding);
        }
    }
    // Added after the maximum is taken, so the detail lies below the text and never shares its
    // space: 40 for the text and 180 for the detail make 220.
    if (row == m_expandedRow && m_detail)
        height += m_detailHeight;
    return height;
}

void GridView::ensureVisibleRowHeights()
{
    if (!m_autoRowHeight || !model())
        return;
    const int rows = model()->rowCount();
    if (rows == 0)
        return;
    // A different row count means the stored heights no longer belong to these rows, so all are
    // dropped.
    if (m_heights.size() != rows) {
        m_heights.fill(-1, rows);
        m_measuredCount = 0;
    }
    const int viewportHeight = viewport()->height();
    // Starts at the row at the top edge. The header returns -1 when there is none, which becomes
    // row 0.
    for (int row = qMax(0, m_indicator->logicalIndexAt(0)); row < rows; ++row) {
        if (m_indicator->isSectionHidden(row))
            continue;
        if (m_heights[row] < 0) {
            m_heights[row] = measureRow(row);
            ++m_measuredCount;
            setRowSize(row, m_heights[row]);
        }
        // Checked after the row has its new size, as growth pushes later rows out of view. In a
        // viewport of 400, a row at 380 with height 30 ends the loop.
        if (m_indicator->sectionViewportPosition(row) + m_indicator->sectionSize(row) >= viewportHeight)
            break;
    }
}

void GridView::paintEvent(QPaintEvent* event)
{
    // Must run before the base class paints, or rows would be drawn at heights that are about to
    // change.
    ensureVisibleRowHeights();
    QTableView::paintEvent(event);
    if (!model() || model()->rowCount() == 0) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(4, 8, -4, -4),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText());
    }
}

QRect GridView::contentRect(const QModelIndex& index, const QRect& cellRect) const
{
    if (index.row() != m_expandedRow || !m_detail)
        return cellRect;
    QRect content = cellRect;
    // A cell of 220 with a detail of 180 leaves 40 for the value. At least one pixel remains, so
    // the rectangle never turns negative.
    content.setHeight(qMax(1, cellRect.height() - m_detailHeight));
    return content;
}

bool GridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && model()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        QString text;
        if (m_hints && index.isValid()) {
            const GridColumn& column = gridModel()->columns()[index.column()];
            const bool textual = column.kind() != ColumnKind::CheckBox &&
                                 column.kind() != ColumnKind::Picture && column.kind() != ColumnKind::Button;
            if (textual) {
                const QString shown = gridModel()->displayText(index.row(), index.column());
                const QRect area = contentRect(index, visualRect(index))
                                       .adjusted(GridDelegate::padding, 1, -GridDelegate::padding, -1);
                const QFontMetrics metrics = fontMetrics();
                // Growing rows wrap, so their text is clipped when it is too high; fixed rows show
                // one line, clipped when it is too wide. The half pixel matches the margin in
                // measureRow().
                const bool clipped =
                    m_autoRowHeight
                        ? metrics.boundingRect(QRect(0, 0, area.width(), 1 << 20), Qt::TextWordWrap, shown)
                                  .height() > area.height()
                        : QFontMetricsF(font()).horizontalAdvance(shown) > area.width() - 0.5;
                if (clipped)
                    text = shown;
            }
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        // The event ends here even without a hint, so the base class does not show a tooltip of
        // its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool overButton =
        index.isValid() && gridModel()->columns()[index.column()].kind() == ColumnKind::Button;
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // The clicked row becomes current before the signal, so a menu acting on the current row acts
    // on the clicked one. Within the same row the focused column is kept.
    if (index.row() != currentIndex().row())
        setCurrentIndex(index);
    emit cellContextMenuRequested(event->globalPos(), index.row(), index.column());
}

void GridView::setDetailWidget(QWidget* widget)
{
    // The previous widget is only hidden, not deleted, and remains a child of the viewport.
    if (m_detail)
        m_detail->hide();
    m_detail = widget;
    if (widget) {
        // As a child of the viewport the widget uses the same coordinates as the rows, which
        // layoutDetail() relies on.
        widget->setParent(viewport());
        widget->hide();
    }
    m_indicator->setExpandButtonsVisible(widget != nullptr);
    m_indicator->setVisible(m_rowSizing || widget);
    setExpandedRow(-1);
}

void GridView::setDetailHeight(int pixels)
{
    m_detailHeight = pixels;
    if (m_expandedRow >= 0) {
        invalidateRows(m_expandedRow, m_expandedRow);
        // Fixed rows are never measured during painting, so the new height has to be applied here.
        if (!m_autoRowHeight)
            setRowSize(m_expandedRow, m_minimumRowHeight + m_detailHeight);
    }
    layoutDetail();
}

void GridView::setExpandedRow(int viewRow)
{
    // Without a detail widget or a model, or for a row past the end, the call collapses the
    // expanded row.
    if (!m_detail || !model() || viewRow >= model()->rowCount())
        viewRow = -1;
    const int old = m_expandedRow;
    if (old == viewRow)
        return;
    // Set before the rows are sized, because measureRow() adds the detail height to whichever row
    // this names.
    m_expandedRow = viewRow;
    m_indicator->setExpandedRow(viewRow);
    // The old row gives up the detail space and the new one gains it.
    for (int row : {old, viewRow}) {
        if (row < 0 || row >= model()->rowCount())
            continue;
        if (m_autoRowHeight) {
            invalidateRows(row, row);
            // Before the first paint there is no table to store into. The size is still applied
            // below, and the paint measures the row again.
            if (row < m_heights.size()) {
                m_heights[row] = measureRow(row);
                ++m_measuredCount;
            }
            setRowSize(row, measureRow(row));
        } else {
            setRowSize(row, m_minimumRowHeight + (row == viewRow ? m_detailHeight : 0));
        }
    }
    // Scrolling waits until the row has its full height, and precedes layoutDetail(), which
    // depends on the scroll position.
    if (viewRow >= 0)
        scrollTo(model()->index(viewRow, qMax(0, currentIndex().column())));
    layoutDetail();
    viewport()->update();
}

void GridView::layoutDetail()
{
    if (!m_detail)
        return;
    if (m_expandedRow < 0 || !model() || m_expandedRow >= model()->rowCount()) {
        m_detail->hide();
        return;
    }
    // The detail sits at the bottom of its row. A row at 100 with height 220 and a detail of 180
    // puts it at 140, below the 40 pixels of values.
    const int top = rowViewportPosition(m_expandedRow) + rowHeight(m_expandedRow) - m_detailHeight;
    const int indent = 12;
    m_detail->setGeometry(indent, top, qMax(50, viewport()->width() - indent - 1), m_detailHeight - 1);
    // Shown only while some part of it overlaps the viewport.
    m_detail->setVisible(top + m_detailHeight > 0 && top < viewport()->height());
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Placing it again after the base class has scrolled makes the detail follow its row
    // vertically, while its left edge stays at the indent during horizontal scrolling.
    layoutDetail();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    layoutDetail();
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The detail's width is taken from the viewport, so it has to follow each resize.
    layoutDetail();
}
