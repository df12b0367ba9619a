// The data grid on a 100,000-row search result versus a plain QTableView on the same model:
// opening and showing the rows (the grid with rows that grow to fit their text), scrolling
// through them, and filtering a column by one value of its drop-down (the plain view filtering
// through a QSortFilterProxyModel). Prints the times and the ratios; the goal is at most 1.5.
#include "benchsupport.h"
#include "connection.h"
#include "datagrid.h"
#include "datasetmodel.h"
#include "filterdropdown.h"
#include "gridview.h"
#include "standingenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {

// The plain model and the grid both get this list, so they show the same fields and a column index
// taken from one fits the other.
QList<GridColumn> searchColumns()
{
    return {GridColumn::text("KOD", "Ürün Kodu").width(232),
            GridColumn::text("ADI", "Ürün Adı").width(325),
            GridColumn::text("OZELALAN1", "Oem No").width(96),
            GridColumn::number("FIYATI", "Liste Fiyatı").width(85).format("#,##0.00"),
            GridColumn::text("SEMBOL", "Sembol").width(50),
            GridColumn::text("MIKTAR", "Stok Durumu").width(80),
            GridColumn::text("MARKA", "Marka").width(80).summary(SummaryKind::Count),
            GridColumn::text("RESIMDURUM", "Resim").width(80)};
}

// The best of several runs, in milliseconds.
double best(int runs, const std::function<qint64()>& run)
{
    // The minimum is kept because other work on the machine can only lengthen a run. The runs
    // report nanoseconds, and dividing by 1e6 turns them into milliseconds.
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i)
        fastest = std::min(fastest, run());
    return fastest / 1e6;
}

// Handling events can post new ones, such as a repaint after a layout, so a second pass picks up
// what the first left behind.
void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set before any model or widget exists, so that all of them start with the Turkish number
    // format.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);

    // Declared before the connection and therefore destroyed after it: the folder is removed once
    // the connection object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    BenchSupport::createStandInDatabase(path, products);
    BenchSupport::installAllProductsProcedure(path);

    Connection connection(QStringLiteral("ErpConnection"));
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    connection.setEngineRoute(route);
    // The Initial Catalog part carries the path of the database file made above.
    connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=") + path);
    connection.open();
    Dataset result(&connection, QStringLiteral("TESTARA"), Dataset::Kind::Procedure);
    result.setProcedureName(QStringLiteral("BENCH_ALL_PRODUCTS"));
    result.setParam(QStringLiteral("@CARIGRUP"), 1);
    // Opened once and shared by all measurements, so the time of the query itself is in none of
    // the figures.
    result.open();
    out << "rows: " << result.recordCount() << "\n";
    const QSize size(1100, 700);
    const int runs = 5;

    // 1. Binding the open rows and showing them, up to the first painted frame.
    const double plainShow = best(runs, [&] {
        // The clock covers building the model and view as well as showing them. The elapsed time
        // is taken before the locals are destroyed, so tearing them down is not counted.
        QElapsedTimer clock;
        clock.start();
        DatasetModel model;
        model.setColumns(searchColumns());
        model.setDataset(&result);
        QTableView view;
        view.setModel(&model);
        view.resize(size);
        view.show();
        // Rendering into a pixmap forces layout and painting now, without waiting for the window
        // system to expose the window.
        view.grab();
        settle();
        return clock.nsecsElapsed();
    });
    const double gridShow = best(runs, [&] {
        QElapsedTimer clock;
        clock.start();
        DataGrid grid;
        grid.setColumns(searchColumns());
        grid.setAutoRowHeight(true);
        grid.setFilterButtonsVisible(true);
        grid.setIncrementalSearchEnabled(true);
        grid.setDataset(&result);
        grid.resize(size);
        grid.show();
        grid.grab();
        settle();
        return clock.nsecsElapsed();
    });

    // 2. Scrolling a page at a time through the first 200 pages, painting each.
    const auto scroll = [&](QAbstractItemView* view) {
        // The clock starts inside, so whatever a caller does to return to the top stays out of the
        // figure.
        QElapsedTimer clock;
        clock.start();
        QScrollBar* bar = view->verticalScrollBar();
        for (int page = 0; page < 200; ++page) {
            // The bar stops at its maximum, so with few products the later pages paint the same
            // rows again.
            bar->setValue(bar->value() + bar->pageStep());
            // repaint() paints at once, whereas update() would merge several pages into one
            // painting.
            view->viewport()->repaint();
        }
        settle();
        return clock.nsecsElapsed();
    };
    // This model and view live on after the scrolling: the filter test puts a proxy between them,
    // and the reference at the end reuses the model.
    DatasetModel plainModel;
    plainModel.setColumns(searchColumns());
    plainModel.setDataset(&result);
    QTableView plainView;
    plainView.setModel(&plainModel);
    plainView.resize(size);
    plainView.show();
    settle();
    const double plainScroll = best(runs, [&] {
        plainView.scrollToTop();
        return scroll(&plainView);
    });
    DataGrid grid;
    grid.setColumns(searchColumns());
    grid.setAutoRowHeight(true);
    grid.setFilterButtonsVisible(true);
    grid.setDataset(&result);
    grid.resize(size);
    grid.show();
    settle();
    // Each run starts from unmeasured rows, as after opening.
    const double gridScroll = best(runs, [&] {
        grid.view()->scrollToTop();
        grid.setAutoRowHeight(true);
        return scroll(grid.view());
    });

    // Read here, before the filtering below can change which rows are measured.
    const int measuredAfterScrolling = grid.view()->measuredRowCount();

    // 3. Filtering the brand column by one of its values.
    const int brandColumn = grid.columnIndex(QStringLiteral("MARKA"));
    // Opened once outside the clock, just to pick a value from the middle of the list. With 20
    // values the offset is 10, so the choice is FirstValue + 10 and the brand is values().at(10).
    // The list must hold at least one value.
    FilterDropDown* probe = grid.showFilterDropDown(QStringLiteral("MARKA"));
    const int choice = FilterDropDown::FirstValue + int(probe->values().size()) / 2;
    const QString brand = probe->values().at(choice - FilterDropDown::FirstValue).text;
    probe->close();
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&plainModel);
    proxy.setFilterKeyColumn(brandColumn);
    // From here on the plain view shows the proxy's rows, and the filter runs include the view's
    // reaction to them.
    plainView.setModel(&proxy);
    settle();
    int plainRows = 0, gridRows = 0;
    const double plainFilter = best(runs, [&] {
        // An empty pattern matches every row, so each run starts unfiltered; this happens before
        // the clock starts.
        proxy.setFilterFixedString(QString());
        settle();
        QElapsedTimer clock;
        clock.start();
        // The anchors and the escaping make the pattern match the whole value: for a brand "A.B"
        // neither "A.BC" nor "AxB" passes.
        proxy.setFilterRegularExpression(
            QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(brand)),
                               QRegularExpression::CaseInsensitiveOption));
        plainView.viewport()->repaint();
        settle();
        plainRows = proxy.rowCount();
        return clock.nsecsElapsed();
    });
    const double gridFilter = best(runs, [&] {
        grid.clearFilter();
        settle();
        QElapsedTimer clock;
        clock.start();
        // Opening the drop-down is part of the timed work, since the dealer waits for its list of
        // values too.
        FilterDropDown* dropDown = grid.showFilterDropDown(QStringLiteral("MARKA"));
        dropDown->choose(choice);
        grid.view()->viewport()->repaint();
        settle();
        gridRows = grid.rowCount();
        return clock.nsecsElapsed();
    });
    // The times compare only if both sides kept the same number of rows; otherwise the program
    // ends before printing any figure.
    if (plainRows != gridRows)
        qFatal("filtered row counts differ: %d plain, %d grid", plainRows, gridRows);

    // The ratio is grid time over plain time: 30 ms against 20 ms gives 1.50 and is within the
    // goal, 31 ms gives 1.55 and is over.
    const auto line = [&](const char* what, double plain, double gridTime) {
        out << what << ": plain QTableView " << QString::number(plain, 'f', 1) << " ms, data grid "
            << QString::number(gridTime, 'f', 1) << " ms, ratio " << QString::number(gridTime / plain, 'f', 2)
            << (gridTime / plain <= 1.5 ? "  (within 1.5)" : "  (OVER 1.5)") << "\n";
    };
    out << "best of " << runs << " runs, " << size.width() << "x" << size.height() << " window\n";
    line("open and show (grid: rows grow to fit)", plainShow, gridShow);
    line("scroll 200 pages", plainScroll, gridScroll);
    // The temporary string behind qPrintable lives until the end of this full statement, so the
    // pointer stays valid during the call.
    line(qPrintable(QStringLiteral("filter by brand '%1' (%2 rows)").arg(brand).arg(gridRows)), plainFilter,
         gridFilter);
    out << "rows measured by the grid while scrolling 200 pages: " << measuredAfterScrolling << " of "
        << result.recordCount() << "\n";

    // For comparison only: a plain view sizing every row to its contents up front.
    {
        QTableView eager;
        eager.setModel(&plainModel);
        eager.setWordWrap(true);
        eager.resize(size);
        // Building the view is left out here and there is a single run, so this figure does not
        // compare directly with the ones above.
        QElapsedTimer clock;
        clock.start();
        eager.show();
        eager.resizeRowsToContents();
        eager.grab();
        out << "(reference) plain QTableView sizing all rows to contents: " << clock.elapsed() << " ms\n";
    }
    return 0;
}
