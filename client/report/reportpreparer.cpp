/*
 * Lays a report's bands out on pages in one pass, turning each printed band into items with a
 * position and a style. run opens the first page, walks the master rows with their children and
 * details, closes the last page and then fills in the page total. A band goes through
 * preparePrinting, which runs its hook and may drop it, then newPageFor, then place, which puts it
 * at m_y and moves m_y down. Data bands end with accumulate, which adds the row to the totals.
 * m_context carries the row, page and totals that hooks and computed values see.
 */
#include "reportpreparer.h"

#include "dataset.h"
#include "displayformat.h"
#include "numericvalue.h"
#include "reportcancelled.h"

namespace {

// Heights are added up as doubles, and 0.1 + 0.2 lands just above 0.3; the slack keeps a band on a
// page it fills exactly.
constexpr double Tolerance = 1e-6;
// Known only when the last page exists, so place notes the items that contain it and run replaces
// it at the end.
const QString TotalPagesMacro = QStringLiteral("[TotalPages#]");

} // namespace

// The slots point at the report's own bands, so the report must stay alive and unchanged until run
// has finished.
ReportPreparer::ReportPreparer(const Report& report, const ReportProgress& progress)
    : m_report(report), m_progress(progress)
{
    for (const ReportBand& band : report.bands()) {
        const ReportBand** slot = nullptr;
        switch (band.kind()) {
        case ReportBand::Kind::ReportTitle:
            slot = &m_title;
            break;
        case ReportBand::Kind::PageHeader:
            slot = &m_pageHeader;
            break;
        case ReportBand::Kind::ColumnHeader:
            slot = &m_columnHeader;
            break;
        case ReportBand::Kind::MasterData:
            slot = &m_master;
            break;
        case ReportBand::Kind::Child:
            slot = &m_child;
            break;
        case ReportBand::Kind::DetailHeader:
            slot = &m_detailHeader;
            break;
        case ReportBand::Kind::DetailData:
            slot = &m_detail;
            break;
        case ReportBand::Kind::Summary:
            slot = &m_summary;
            break;
        case ReportBand::Kind::PageFooter:
            slot = &m_pageFooter;
            break;
        }
        // The first band of a kind takes the slot. A later one of the same kind gets its
        // visibility and totals entries but no place in the layout.
        if (!*slot)
            *slot = &band;
        m_context.m_bandVisible.insert(band.name(), band.startsVisible());
        // Every band has its totals from the start: the running totals keep pointers into them.
        m_context.m_totals[band.name()];
        // The entry belongs to the band being summed, not to the one showing the sum: a summary
        // item over "Master" and "BORC" creates the BORC sum in Master's totals. accumulate adds
        // up only the fields entered here.
        for (const ReportItem& item : band.items())
            if (!item.sumBand().isEmpty())
                m_context.m_totals[item.sumBand()].sums.insert(item.sumField(), 0.0);
    }
}

// The result is moved out at the end, so a preparer serves for one run.
PreparedReport ReportPreparer::run()
{
    m_out.pageLayout = m_report.pageLayout();
    m_out.title = m_report.title();
    m_out.printTime = QDateTime::currentDateTime();
    // One moment for the whole report, so date and time read the same on every page.
    m_context.m_printTime = m_out.printTime;
    // The lowest point a band may reach. With 190 mm printable and a 10 mm footer it is 180, and
    // the footer's room is kept free even on a page where the footer does not print.
    m_limit = m_out.printableSize().height() - (m_pageFooter ? m_pageFooter->height() : 0);

    startPage();
    if (m_master) {
        Dataset* rows = m_master->rows();
        // A master without a dataset prints once; over a closed dataset it has no rows.
        const int total = !rows ? 1 : rows->isOpen() ? rows->recordCount() : 0;
        // Set after the first page is started, so startPage has not printed the column header yet;
        // from here on it repeats the header on each new page.
        m_inRows = true;
        if (m_columnHeader)
            print(m_columnHeader);
        // Moves the top below the column header just printed, so a first row is not taken to have
        // content above it.
        m_pageTop = m_y;
        for (int row = 0; row < total; ++row) {
            printMasterRow(rows ? row : -1);
            // Reports after rows 256, 512 and so on; shorter runs make no call from here.
            if (row % 256 == 255)
                report(row + 1, total);
        }
        // Pages started for the summary carry no column header.
        m_inRows = false;
    }
    if (m_summary)
        print(m_summary);
    finishPage();

    const QString pages = QString::number(m_out.pages.size());
    // Positions are stored as indexes because the page and item lists grow during the run, which
    // would invalidate pointers.
    for (const auto& [page, index] : std::as_const(m_totalPageItems)) {
        QString& text = m_out.pages[page].items[index].text;
        text.replace(TotalPagesMacro, pages);
    }
    return std::move(m_out);
}

void ReportPreparer::report(int done, int total)
{
    // A false answer abandons the run by exception, and no partial report is returned.
    if (m_progress && !m_progress(done, total))
        throw ReportCancelled();
}

// A row of -1 stands for a master without a dataset, which prints once with no field values.
void ReportPreparer::printMasterRow(int row)
{
    Dataset* rows = m_master->rows();
    // Moving the master row is what makes a linked detail dataset fetch this row's lines.
    if (rows && m_detail)
        rows->setCurrentRow(row);

    Printing master;
    // A master that does not print takes its child and details with it and is not counted.
    if (!preparePrinting(m_master, rows, row, master))
        return;
    Printing child;
    const bool withChild = m_child && preparePrinting(m_child, rows, row, child);
    Dataset* details = m_detail ? m_detail->rows() : nullptr;
    const int detailRows = details && details->isOpen() ? details->recordCount() : 0;

    // The block is the master, its child, the detail header and all detail lines. With heights of
    // 6, 0, 5 and 10 lines of 5 it is 61: at m_y 130 and a limit of 180 it moves to a new page as
    // a whole. Lines that a hook later drops are still included in the estimate.
    if (m_master->keepsTogether()) {
        double block = m_master->height() + (withChild ? m_child->height() : 0);
        if (detailRows > 0)
            block += (m_detailHeader ? m_detailHeader->height() : 0) + detailRows * m_detail->height();
        // A block taller than a page is split rather than pushed from page to page.
        if (!fits(block) && m_y > m_pageTop + Tolerance && block <= m_limit - m_pageTop + Tolerance)
            newPageFor(block);
    }
    newPageFor(m_master->height());
    place(master);
    // Added only after placing, so a footer or header printed by the page break before this row
    // shows totals without it.
    accumulate(m_master, rows, row);
    if (withChild) {
        newPageFor(m_child->height());
        place(child);
    }
    if (detailRows == 0)
        return;
    // Printed with the master's row, so fields in the detail header are read from the master
    // dataset.
    if (m_detailHeader)
        print(m_detailHeader, rows, row);
    for (int line = 0; line < detailRows; ++line) {
        Printing detail;
        // A dropped line takes no height and does not enter the totals.
        if (!preparePrinting(m_detail, details, line, detail))
            continue;
        newPageFor(m_detail->height());
        place(detail);
        accumulate(m_detail, details, line);
    }
}

bool ReportPreparer::preparePrinting(const ReportBand* band, Dataset* rows, int row, Printing& printing)
{
    // Tested before the hook, so the hook of a hidden band does not run.
    if (!m_context.isBandVisible(band->name()))
        return false;
    printing.band = band;
    printing.items = band->items(); // shared until a hook changes an item
    printing.rows = rows;
    printing.row = row;
    m_context.m_rows = rows;
    m_context.m_row = row;
    // The page the band would start on now. A page break may still follow, so place sets it again.
    m_context.m_page = int(m_out.pages.size());
    m_context.m_items = &printing.items;
    // Starts as true, so a band without a hook prints.
    m_context.m_printed = true;
    if (band->beforePrintHook())
        band->beforePrintHook()(m_context);
    // The items live in the caller's local Printing, so the context must not keep pointing at them
    // after the hook.
    m_context.m_items = nullptr;
    return m_context.m_printed;
}

void ReportPreparer::print(const ReportBand* band, Dataset* rows, int row)
{
    Printing printing;
    if (!preparePrinting(band, rows, row, printing))
        return;
    newPageFor(band->height());
    place(printing);
}

bool ReportPreparer::fits(double height) const
{
    return m_y + height <= m_limit + Tolerance;
}

// Does nothing when the band fits or when the page holds only its headers. Without the second
// test, a band taller than a page would leave one page after another empty.
void ReportPreparer::newPageFor(double height)
{
    if (fits(height) || m_y <= m_pageTop + Tolerance)
        return;
    finishPage();
    startPage();
}

void ReportPreparer::startPage()
{
    m_out.pages.append(PreparedPage());
    m_y = 0;
    // The title stands above the page header, and only on the first page.
    if (m_out.pages.size() == 1 && m_title)
        print(m_title);
    if (m_pageHeader)
        print(m_pageHeader);
    if (m_inRows && m_columnHeader)
        print(m_columnHeader);
    // Everything above this point repeats or belongs to the page's start; newPageFor compares m_y
    // with it to tell whether the page has content yet.
    m_pageTop = m_y;
}

void ReportPreparer::finishPage()
{
    if (!m_pageFooter)
        return;
    // The footer goes into the strip that m_limit reserves. It is placed directly because print
    // would find no room below m_limit and call newPageFor, which comes back here.
    m_y = m_limit;
    Printing footer;
    if (preparePrinting(m_pageFooter, nullptr, -1, footer))
        place(footer);
}

void ReportPreparer::accumulate(const ReportBand* band, Dataset* rows, int row)
{
    RunningTotals& running = band == m_master ? m_masterTotals : m_detailTotals;
    if (!running.totals)
        running.totals = &m_context.m_totals[band->name()];
    // A master without a dataset is counted too, but has no fields to add.
    ++running.totals->count;
    if (!rows || row < 0)
        return;
    // True only at the first row of a band that has sums: it pairs each total with its column
    // once, so later rows need no lookup by name. The stored pointers rely on no sum being added
    // afterwards.
    if (running.sums.isEmpty() != running.totals->sums.isEmpty()) {
        for (auto sum = running.totals->sums.begin(); sum != running.totals->sums.end(); ++sum)
            running.sums.append({&sum.value(), columnOf(rows, sum.key())});
    }
    // A null value converts to 0, so 100, null and 50 add up to 150.
    for (const auto& [total, column] : std::as_const(running.sums))
        *total += rows->valueAt(row, column).toDouble();
}

int ReportPreparer::columnOf(Dataset* rows, const QString& field)
{
    // Master and detail rows alternate; each keeps its own resolved columns.
    QHash<QString, int>& columns = (m_detail && rows == m_detail->rows()) ? m_detailColumns : m_columns;
    const auto known = columns.constFind(field);
    if (known != columns.cend())
        return *known;
    const int column = rows->fieldIndex(field);
    // An unknown field name stops the whole preparation instead of printing an empty column.
    if (column < 0)
        throw std::runtime_error(QStringLiteral("Rapor alanı bulunamadı: %1").arg(field).toStdString());
    columns.insert(field, column);
    return column;
}

PreparedStyle ReportPreparer::styleOf(const ReportItem& item) const
{
    PreparedStyle style;
    style.fontFamily = item.fontFamily();
    style.pointSize = item.pointSize();
    style.bold = item.isBold();
    style.underline = item.isUnderlined();
    style.textColor = item.textColor();
    style.alignment = item.alignment();
    style.clip = item.clips();
    style.wrap = item.wraps();
    style.displayFormat = item.displayFormat();
    // A system colour is resolved here, so the prepared pages keep the skin's colour of this
    // moment.
    style.fill = item.fillColor();
    style.borderStyle = item.borderStyle();
    style.borderWidth = item.borderWidth();
    style.borderColor = item.borderColorValue();
    return style;
}

QString ReportPreparer::expandMacros(const QString& text)
{
    if (!text.contains(u'['))
        return text;
    QString result = text;
    // The current page counts itself, so the third page gives 3. [TotalPages#] is left in the text
    // for run.
    result.replace(QStringLiteral("[Page#]"), QString::number(m_out.pages.size()));
    result.replace(QStringLiteral("[Date]"),
                   DisplayFormat::formatDateTime(QStringLiteral("dd.mm.yyyy"), m_out.printTime));
    result.replace(QStringLiteral("[Time]"),
                   DisplayFormat::formatDateTime(QStringLiteral("hh:nn:ss"), m_out.printTime));
    return result;
}

void ReportPreparer::place(const Printing& printing)
{
    PreparedPage& page = m_out.pages.last();
    // Other bands may have been prepared since this one: the child is prepared before the master
    // is placed, and a page break prints headers in between. Computed values need this band's row
    // again.
    m_context.m_rows = printing.rows;
    m_context.m_row = printing.row;
    m_context.m_page = int(m_out.pages.size());
    // Remembers by item position what was worked out at earlier printings, so a long table does
    // not resolve styles and columns again for each row.
    QVector<Placement>& placements = m_placements[printing.band];
    if (placements.size() < printing.items.size())
        placements.resize(printing.items.size());
    // Items no hook has changed for this printing share the band's declaration, and so the style
    // worked out at their first printing.
    const bool declared = printing.items.isSharedWith(printing.band->items());
    for (qsizetype index = 0; index < printing.items.size(); ++index) {
        const ReportItem& item = printing.items[index];
        if (!item.isVisible())
            continue;
        Placement& placement = placements[index];
        PreparedItem& out = page.items.emplaceBack();
        out.kind = item.kind();
        // An item 0.5 mm below its band's top, in a band at 42, lands at 42.5 on the page.
        out.box = item.box().translated(0, m_y);
        // declaredStyle is fixed at the first unchanged printing, while lastStyle follows what
        // hooks do. After a row recoloured by a hook, the next unchanged row goes straight back to
        // declaredStyle.
        if (!declared || placement.declaredStyle < 0) {
            const PreparedStyle style = styleOf(item);
            // The style an item had at its last printing is usually the one it has now.
            if (placement.lastStyle < 0 || !(m_out.style(placement.lastStyle) == style))
                placement.lastStyle = m_out.styleIndex(style);
            if (declared)
                placement.declaredStyle = placement.lastStyle;
        }
        out.style = declared ? placement.declaredStyle : placement.lastStyle;
        if (item.kind() != ReportItem::Kind::Text)
            continue;
        // A computation takes precedence over a field, and a field over static text. A field in a
        // band without a row leaves the value invalid.
        QVariant value;
        if (item.compute())
            value = item.compute()(m_context);
        else if (!item.fieldName().isEmpty()) {
            if (printing.rows && printing.row >= 0) {
                if (placement.field < 0)
                    placement.field = columnOf(printing.rows, item.fieldName());
                value = printing.rows->valueAt(printing.row, placement.field);
            }
        } else
            value = expandMacros(item.staticText());
        if (isNumericValue(value)) {
            out.isNumber = true;
            // Decided by type, not by value: a double holding 5.0 does not count as an integer.
            out.isInteger = value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
            out.number = value.toDouble();
        } else if (!value.isNull()) {
            // A value shown through a date picture, or a date itself, is a date.
            const int type = value.typeId();
            if (type == QMetaType::QDateTime || type == QMetaType::QDate || !item.displayFormat().isEmpty()) {
                out.moment = DisplayFormat::toDateTime(value);
                out.isDate = out.moment.isValid();
            }
            if (!out.isDate)
                out.text = DisplayFormat::formatValue(item.displayFormat(), value, m_locale);
        }
        // -2 means the key has not been looked up yet, -1 that the item has none. Columns are
        // numbered in the order their keys first print: a heading with the key "BORC" printed
        // first takes 0, and the field of that name in the rows below then finds 0 as well.
        if (placement.sheetColumn == -2) {
            const QString key = item.sheetColumnKey();
            placement.sheetColumn = key.isEmpty() ? -1 : int(m_out.sheetColumns.indexOf(key));
            if (!key.isEmpty() && placement.sheetColumn < 0) {
                m_out.sheetColumns.append(key);
                placement.sheetColumn = int(m_out.sheetColumns.size()) - 1;
            }
        }
        out.sheetColumn = placement.sheetColumn;
        // The single character test spares most texts the longer search.
        if (out.text.contains(u'[') && out.text.contains(TotalPagesMacro))
            m_totalPageItems.append({int(m_out.pages.size()) - 1, int(page.items.size()) - 1});
    }
    // The declared band height counts, even when items are hidden or reach below it.
    m_y += printing.band->height();
}
