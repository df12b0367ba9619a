/*
 * Sends key, mouse, tooltip and context menu events to DataGrid and checks what the grid shows,
 * where its dataset stands and what the database holds afterwards. Each test builds its own grids,
 * and init() gives it a fresh database with the same basket rows, so row numbers and totals do not
 * carry over between tests. The usual order is columns, dataset, size, show, wait for exposure,
 * then input, because positions for clicks come from the view's laid out geometry. Tests that read
 * just texts and totals skip showing the grid. The expected texts rely on the Turkish default
 * locale set in initTestCase().
 */
#include "datagrid.h"
#include "datasetmodel.h"
#include "griddelegate.h"
#include "griderror.h"
#include "gridfooter.h"
#include "gridheader.h"
#include "gridindicator.h"
#include "gridtexts.h"
#include "gridview.h"
#include "scriptedmessageservice.h"
#include "standinfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

// The aliases KODU and STOKADI are the keys the grid columns use. B.ID has no column of its own
// but must stay selected, as the posting tests name it as the key in setUpdateTable(). The ORDER
// BY fixes the row numbers the tests rely on.
const char basketQuery[] =
    "SELECT B.ID, B.STOKID, S.KOD AS KODU, S.ADI AS STOKADI, B.MIKTAR, B.FIYAT, B.TUTAR, B.ONAY "
    "FROM KRT_BASKET B JOIN STOK S ON S.ID = B.STOKID ORDER BY B.ID";

// Column order matters: the keyboard test walks from MIKTAR over FIYAT and TUTAR to ONAY and then
// expects the first column of the next row. The sum on TUTAR is preset here, so tests can read its
// total without calling setSummary().
QList<GridColumn> basketColumns()
{
    return {
        GridColumn::text("KODU", "Ürün Kodu").width(120),
        GridColumn::text("STOKADI", "Ürün Adı").width(200),
        GridColumn::textEditor("MIKTAR", "Miktar").width(70),
        GridColumn::number("FIYAT", "Fiyat").width(70),
        GridColumn::number("TUTAR", "Tutar").width(160).summary(SummaryKind::Sum, "Toplam Tutar : #.00 TL"),
        GridColumn::checkBox("ONAY", "Onay?").width(60)};
}

// Gives a point in viewport coordinates, so events must go to grid.view()->viewport() and not to
// the grid or the view. Rows are those of the grid's model, which can differ from the dataset's
// rows once the grid is sorted or filtered.
QPoint cellCentre(DataGrid& grid, int row, const QString& key)
{
    return grid.view()->visualRect(grid.model()->index(row, grid.columnIndex(key))).center();
}

} // namespace

// Qt Test calls the private slots by itself: initTestCase() once, init() before each test, and a
// slot ending in _data to supply the rows for the test of the same name.
class DataGridTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void footerSummaries_data();
    void footerSummaries();
    void footerFollowsFilterAndPosts();
    void emptyText();
    void incrementalSearch();
    void checkBoxPostsAtTheClick();
    void textCellPostsOnEnterAndMovesToTheNextCell();
    void textCellPostsWhenLeft();
    void failedPostIsShownAndCancelled();
    void masterDetailShowsTheLinesOfTheExpandedOrder();
    void recursiveLevelsAreRefused();
    void rowsGrowLazily();
    void pictureAndButtonColumns();
    void cellStyleHookPaintsTheRow();
    void hintsOnlyForClippedText();
    void contextMenuFocusesTheRowUnderThePointer();
    void dataSourceSwitchIsFollowed();
    void columnChooserOffersOnlyOfferedColumns();
    void headerClickSorts();
    void closingAScrolledGridTouchesNoDestroyedGrid();

private:
    // Null until the first init(). Grids are local to their test and so are gone before the next
    // init() replaces the database their datasets read from.
    std::unique_ptr<StandInFixture> m_db;
};

void DataGridTest::initTestCase()
{
    // Must run before any number is formatted: the tests expect a decimal comma and a point
    // between thousands, as in 1.586,49, and read "2,5" as two and a half.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// Runs before each test function, and for footerSummaries() before each data row, so changes a
// test posts are not seen by the next one.
void DataGridTest::init()
{
    // These texts are shared by all grids in the process. emptyText() replaces one of them, and
    // without the reset the new wording would stay for the tests that follow.
    GridTexts::resetToDefaults();
    m_db = std::make_unique<StandInFixture>();
    // Basket rows as the grid shows them: 0 is FRN-100, 1 is ABS-220, 2 is İTR-001, 3 is ABK-900.
    // The amounts add up to 236 + 1250.5 + 99.99 = 1586.49, with the one of row 2 left NULL, and
    // ONAY is set on row 1 alone. Two codes begin with AB, which the incremental search needs. A
    // changed value here breaks expected numbers in several tests.
    m_db->exec(QStringLiteral("INSERT INTO STOK (ID, KOD, ADI) VALUES (1, 'FRN-100', 'Fren balatası ön'), "
                              "(2, 'ABS-220', 'ABS sensörü'),"
                              " (3, 'İTR-001', 'İtici mil'), (4, 'ABK-900', 'Amortisör bağlantı kiti');"
                              "INSERT INTO KRT_BASKET (STOKID, CARIID, MIKTAR, FIYAT, TUTAR, ONAY) VALUES"
                              " (1, 7, 2, 118, 236, 0), (2, 7, 1, 1250.5, 1250.5, 1), (3, 7, 4, 10, NULL, "
                              "0), (4, 7, 1, 99.99, 99.99, 0);"));
}

void DataGridTest::footerSummaries_data()
{
    // Names and types of these columns must match the QFETCH lines in footerSummaries(); the
    // summary kind travels as an int and is cast back there.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Null amounts count as 0.
    QTest::newRow("sum with a literal text") << "TUTAR" << int(SummaryKind::Sum) << "Toplam Tutar : #.00 TL"
                                             << "Toplam Tutar : 1586,49 TL";
    // The same total as above, but the comma in the format asks for grouping, so 1586.49 gains a
    // thousands point.
    QTest::newRow("sum with thousands") << "TUTAR" << int(SummaryKind::Sum) << "#,##0.00 TL"
                                        << "1.586,49 TL";
    // 2 + 1 + 4 + 1 = 8. Optional decimals that are not needed vanish together with the decimal
    // comma, giving "8 Adet" and not "8,00 Adet".
    QTest::newRow("sum of quantities") << "MIKTAR" << int(SummaryKind::Sum) << "##.## Adet"
                                       << "8 Adet";
    // An empty format prints the bare count of the four rows.
    QTest::newRow("count plain") << "KODU" << int(SummaryKind::Count) << ""
                                 << "4";
    QTest::newRow("count formatted") << "KODU" << int(SummaryKind::Count) << "0 kalem"
                                     << "4 kalem";
}

void DataGridTest::footerSummaries()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    DataGrid grid;
    grid.setColumns(basketColumns());
    // Replaces the sum preset on TUTAR by basketColumns(), or adds a summary to KODU and MIKTAR,
    // which have none. It is set before the dataset arrives, so the total has to be worked out
    // when the rows come in.
    grid.setSummary(field, SummaryKind(kind), format);
    grid.setDataset(m_db->open(QString::fromLatin1(basketQuery), &grid));
    QCOMPARE(grid.summaryText(field), expected);
    // The grid is not shown here, so isVisible() would be false whatever the footer does.
    // isHidden() tells whether the footer itself was hidden.
    QVERIFY(!grid.footer()->isHidden());
}

void DataGridTest::footerFollowsFilterAndPosts()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    grid.setDataset(basket);

    // Prices 118, 10 and 99.99 pass and 1250.5 drops out. The total then covers the remaining
    // rows: 236 + 0 + 99.99 = 335.99.
    grid.setColumnFilter("FIYAT", FilterNode::condition("FIYAT", FilterOperator::Less, {200.0}));
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.summaryText("TUTAR"), QStringLiteral("Toplam Tutar : 335,99 TL"));

    // Closing the dataset empties the grid and its total.
    basket->close();
    QCOMPARE(grid.rowCount(), 0);
    // The format "#.00" demands no digit before the decimal sign, so a zero total reads ",00" and
    // not "0,00".
    QCOMPARE(grid.summaryText("TUTAR"), QStringLiteral("Toplam Tutar : ,00 TL"));
}

// Two levels of text are checked: the shared GridTexts entry serves a grid that has no text of its
// own, and setEmptyText() on the grid wins over it.
void DataGridTest::emptyText()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    QCOMPARE(grid.emptyText(), QStringLiteral("<No data to display>"));
    // Changed after the grid was built, so the grid has to look the shared text up when asked and
    // not keep a copy from its construction.
    GridTexts::setText(GridText::NoDataToDisplay, QStringLiteral("<Gösterilecek kayıt yok>"));
    QCOMPARE(grid.emptyText(), QStringLiteral("<Gösterilecek kayıt yok>"));
    grid.setEmptyText(QStringLiteral("Arama Sonuçları"));
    QCOMPARE(grid.emptyText(), QStringLiteral("Arama Sonuçları"));

    // The text is painted on the empty rows area and not over rows.
    grid.resize(500, 200);
    // Taken while the grid has no dataset at all. An open dataset without rows must paint exactly
    // the same picture.
    const QImage empty = grid.view()->viewport()->grab().toImage();
    grid.setDataset(m_db->open(QStringLiteral("SELECT * FROM KRT_BASKET WHERE ID < 0"), &grid));
    QCOMPARE(grid.rowCount(), 0);
    QCOMPARE(grid.view()->viewport()->grab().toImage(), empty);
    // Clearing the text must change the picture. This shows that the text was really painted in
    // the two equal images before; otherwise comparing them would prove little.
    grid.setEmptyText(QString());
    QVERIFY(grid.view()->viewport()->grab().toImage() != empty);
}

void DataGridTest::incrementalSearch()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    grid.setDataset(basket);
    // Typed letters are matched against the beginning of KODU, and the hit becomes the dataset's
    // current row, which is why the checks read the field from the dataset.
    grid.setIncrementalSearchColumn("KODU");
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Keys are handled by the view, so it gets the focus and the key events and not the
    // surrounding grid.
    grid.view()->setFocus();

    // The search starts on row 0, FRN-100, and the first code beginning with "ab" regardless of
    // case is ABS-220 on row 1. Ctrl+Down then skips İTR-001 and lands on ABK-900 on row 3.
    QTest::keyClicks(grid.view(), "ab");
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("ABS-220"));
    QCOMPARE(grid.view()->searchText(), QStringLiteral("ab"));

    // The next row with the same beginning, then back.
    QTest::keyClick(grid.view(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("ABK-900"));
    QTest::keyClick(grid.view(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("ABS-220"));

    // A letter no row continues with is refused; the position and the typed text stay.
    QTest::keyClick(grid.view(), 'x');
    QCOMPARE(grid.view()->searchText(), QStringLiteral("ab"));
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("ABS-220"));

    // Turkish casing: a typed "i" finds "İ".
    QTest::keyClick(grid.view(), Qt::Key_Escape);
    QCOMPARE(grid.view()->searchText(), QString());
    QTest::keyClicks(grid.view(), QStringLiteral("itr"));
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("İTR-001"));
    // Backspace shortens the search text by one letter and leaves the search running.
    QTest::keyClick(grid.view(), Qt::Key_Backspace);
    QCOMPARE(grid.view()->searchText(), QStringLiteral("it"));

    // Moving by other means ends the search.
    QTest::keyClick(grid.view(), Qt::Key_Up);
    QCOMPARE(grid.view()->searchText(), QString());
}

void DataGridTest::checkBoxPostsAtTheClick()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    // The query joins two tables, so the dataset is told which table to write and which field is
    // its key. Without this the post fails, as failedPostIsShownAndCancelled() shows.
    basket->setUpdateTable("KRT_BASKET", "ID");
    grid.setDataset(basket);
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // One click has to toggle and post: the database holds 1 right away, and the dataset is back
    // in Browse with no edit left open.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, "ONAY"));
    QCOMPARE(m_db->scalar("SELECT ONAY FROM KRT_BASKET WHERE STOKID = 1").toInt(), 1);
    QCOMPARE(basket->state(), Dataset::State::Browse);
    // The first click on another row must both move the dataset there and toggle that row's value,
    // here from 1 to 0. Were the toggle to run before the move, row 0 would change instead.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, "ONAY"));
    QCOMPARE(m_db->scalar("SELECT ONAY FROM KRT_BASKET WHERE STOKID = 2").toInt(), 0);
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("ABS-220"));

    // Space on the focused check box cell toggles it as well.
    QTest::keyClick(grid.view(), Qt::Key_Space);
    QCOMPARE(m_db->scalar("SELECT ONAY FROM KRT_BASKET WHERE STOKID = 2").toInt(), 1);

    // A read-only grid does not post.
    grid.setEditingAllowed(false);
    // Row 0 holds 1 since the first click, so a toggle that slipped through would show as 0.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, "ONAY"));
    QCOMPARE(m_db->scalar("SELECT ONAY FROM KRT_BASKET WHERE STOKID = 1").toInt(), 1);
}

void DataGridTest::textCellPostsOnEnterAndMovesToTheNextCell()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    basket->setUpdateTable("KRT_BASKET", "ID");
    // Runs within the post, so the recalculated amount is written together with the quantity, and
    // a single Enter updates both fields in the database.
    basket->setBeforePost([](Dataset& d) {
        d.field("TUTAR").setValue(d.field("MIKTAR").asFloat() * d.field("FIYAT").asFloat());
    });
    grid.setDataset(basket);
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Counts Enter presses whether or not an editor was open. The spy has to exist before the
    // first key is sent.
    QSignalSpy enter(&grid, &DataGrid::enterPressed);

    grid.view()->setCurrentIndex(grid.model()->index(0, grid.columnIndex("MIKTAR")));
    QTest::keyClick(grid.view(), Qt::Key_F2);
    auto* editor = grid.view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("2"));
    editor->selectAll();
    QTest::keyClicks(editor, "3");
    // One Return in the editor does three things checked below: it posts, it moves to the next
    // cell and it reports enterPressed once. The amount becomes 3 * 118 = 354, so the footer reads
    // 354 + 1250.5 + 99.99 = 1704.49.
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(m_db->scalar("SELECT MIKTAR FROM KRT_BASKET WHERE STOKID = 1").toDouble(), 3.0);
    QCOMPARE(m_db->scalar("SELECT TUTAR FROM KRT_BASKET WHERE STOKID = 1").toDouble(), 354.0);
    QCOMPARE(grid.summaryText("TUTAR"), QStringLiteral("Toplam Tutar : 1704,49 TL"));
    QCOMPARE(grid.view()->currentIndex().column(), grid.columnIndex("FIYAT"));
    QCOMPARE(enter.count(), 1);

    // Tab moves on as well; Enter off the editor moves to the next cell and reports Enter.
    QTest::keyClick(grid.view(), Qt::Key_Tab);
    QCOMPARE(grid.view()->currentIndex().column(), grid.columnIndex("TUTAR"));
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(grid.view()->currentIndex().column(), grid.columnIndex("ONAY"));
    QCOMPARE(enter.count(), 2);
    // ONAY is the last column, so the next cell is the first one of row 1.
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QCOMPARE(grid.view()->currentIndex(), grid.model()->index(1, 0));

    // A decimal comma is read in the user's locale.
    const QModelIndex second = grid.model()->index(1, grid.columnIndex("MIKTAR"));
    grid.view()->setCurrentIndex(second);
    QTest::keyClick(grid.view(), Qt::Key_F2);
    // Asked for by index and not with findChild() as before: the view may delete a closed editor
    // with a delay, and a search by type could then return the old one.
    editor = qobject_cast<QLineEdit*>(grid.view()->indexWidget(second));
    QVERIFY(editor);
    editor->setText(QStringLiteral("2,5"));
    // Key_Enter is the key on the number pad and has another code than Key_Return; both must
    // commit.
    QTest::keyClick(editor, Qt::Key_Enter);
    QCOMPARE(m_db->scalar("SELECT MIKTAR FROM KRT_BASKET WHERE STOKID = 2").toDouble(), 2.5);
}

void DataGridTest::textCellPostsWhenLeft()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    basket->setUpdateTable("KRT_BASKET", "ID");
    grid.setDataset(basket);
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    grid.view()->setCurrentIndex(grid.model()->index(2, grid.columnIndex("MIKTAR")));
    QTest::keyClick(grid.view(), Qt::Key_F2);
    auto* editor = grid.view()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("7"));
    // The click goes to row 0 while row 2 is still being edited. The edit must be posted before
    // the dataset moves, or the 7 would be lost or reach the wrong row; the checks look at STOKID
    // 3 for the value and at FRN-100 for the new position.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, "KODU"));
    QCOMPARE(m_db->scalar("SELECT MIKTAR FROM KRT_BASKET WHERE STOKID = 3").toDouble(), 7.0);
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("FRN-100"));
}

void DataGridTest::failedPostIsShownAndCancelled()
{
    // Not passed to the grid: error messages are expected to arrive here while the object exists.
    // Declared first, it also outlives the grid.
    ScriptedMessageService messages;
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid); // no update table: posts fail
    grid.setDataset(basket);
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, "ONAY"));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].kind, QStringLiteral("error"));
    QVERIFY(messages.lastText().contains(QStringLiteral("Insufficient key column information")));
    // After a failed post the edit must be cancelled: the dataset is back in Browse and row 0
    // shows its old 0. An edit left open would block or repeat the error on the next move.
    QCOMPARE(basket->state(), Dataset::State::Browse);
    QCOMPARE(basket->valueAt(0, "ONAY").toInt(), 0);

    // Text that is no number is refused before anything is written.
    grid.view()->setCurrentIndex(grid.model()->index(0, grid.columnIndex("MIKTAR")));
    QVERIFY(
        !grid.model()->setData(grid.model()->index(0, grid.columnIndex("MIKTAR")), QStringLiteral("iki")));
    // The wording tells this refusal apart from the one above: the text failed while being turned
    // into a number, before a post could complain about the missing key.
    QCOMPARE(messages.lastText(), QStringLiteral("'iki' is not a valid floating point value"));
    QCOMPARE(m_db->scalar("SELECT MIKTAR FROM KRT_BASKET WHERE STOKID = 1").toDouble(), 2.0);
}

void DataGridTest::masterDetailShowsTheLinesOfTheExpandedOrder()
{
    // Order 10 has one line of 100 and order 11 has two, 200 + 50.5 = 250.5. The differing line
    // counts show which order the detail follows.
    m_db->exec(QStringLiteral(
        "INSERT INTO SIPARIS (ID, FISNO, CARIID, GENELTOPLAM, NOTLAR) VALUES (10, 'B2B-10', 7, 100, 'ilk'), "
        "(11, 'B2B-11', 7, 250.5, NULL);"
        "INSERT INTO SIP_HAR (FISID, KARTID, MIKTAR, FIYAT, TUTAR, ACIKLAMA) VALUES"
        " (10, 1, 1, 100, 100, NULL), (11, 2, 2, 100, 200, 'acil'), (11, 3, 1, 50.5, 50.5, NULL);"));
    DataGrid orders;
    orders.setColumns({GridColumn::text("FISNO", "Fiş No :"),
                       GridColumn::number("GENELTOPLAM", "Genel Toplam :")
                           .format("#,##0.00 TL")
                           .summary(SummaryKind::Sum, "#,##0.00 TL"),
                       GridColumn::memoEditor("NOTLAR", "Notlar (Ekleyebilirsiniz) :")});
    Dataset* headers = m_db->open(QStringLiteral("SELECT * FROM SIPARIS ORDER BY ID"), &orders);
    auto* lines = new Dataset(&m_db->connection(), "GetSiparisDt", Dataset::Kind::Query, &orders);
    lines->setSql(QStringLiteral("SELECT *, (SELECT ADI FROM STOK WHERE STOK.ID = SIP_HAR.KARTID) AS STOKADI "
                                 "FROM SIP_HAR WHERE FISID = :ID"));
    // Ties the :ID parameter of the lines query to the ID of the current order, so moving in the
    // headers dataset changes which lines are loaded. Set before open(), so the first load already
    // has a value for the parameter.
    lines->setMaster(headers, {"ID"}, {"ID"});
    lines->open();
    // Created without a parent and not deleted here; its lifetime is left to the master grid it is
    // given to below.
    auto* detail = new DataGrid;
    detail->setColumns({GridColumn::text("STOKADI", "Ürün Adı :"),
                        GridColumn::number("TUTAR", "Tutar :").summary(SummaryKind::Sum, "#,##0.00 TL"),
                        GridColumn::textEditor("ACIKLAMA", "Notlar (Ekleyebilirsiniz) :")});
    detail->setDataset(lines);
    orders.setDataset(headers);
    orders.setDetailGrid(detail);
    orders.resize(700, 500);
    orders.show();
    QVERIFY(QTest::qWaitForWindowExposed(&orders));
    QCOMPARE(orders.summaryText("GENELTOPLAM"), QStringLiteral("350,50 TL"));

    // The expand button of the second order.
    const QRect button = orders.view()->indicator()->expandButtonRect(1);
    QVERIFY(button.isValid());
    QTest::mouseClick(orders.view()->indicator()->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(orders.expandedRow(), 1);
    QCOMPARE(headers->field("FISNO").asString(), QStringLiteral("B2B-11"));
    // The detail may appear after the click has been handled, so the check is repeated until it is
    // visible.
    QTRY_VERIFY(detail->isVisible());
    QCOMPARE(detail->rowCount(), 2);
    QCOMPARE(detail->cellText(0, "STOKADI"), QStringLiteral("ABS sensörü"));
    QCOMPARE(detail->summaryText("TUTAR"), QStringLiteral("250,50 TL"));
    // The detail lies under the order's own row, within the master's rows area.
    const QRect row = orders.view()->visualRect(orders.model()->index(1, 0));
    // The rectangle of an expanded row takes in the detail as well, so the detail must start below
    // the first minimumRowHeight() pixels and end inside the row. One pixel is allowed for the
    // grid line.
    QVERIFY(detail->geometry().top() >= row.top() + orders.view()->minimumRowHeight() - 1);
    QVERIFY(detail->geometry().bottom() <= row.bottom());

    // Focusing another order closes the detail; its lines follow the focused order.
    orders.view()->setCurrentIndex(orders.model()->index(0, 0));
    // -1 stands for no expanded row. The hidden detail still follows its master: order 10 has a
    // single line.
    QCOMPARE(orders.expandedRow(), -1);
    QVERIFY(!detail->isVisible());
    QCOMPARE(detail->rowCount(), 1);
}

// Checks a loop over two grids and a grid set as its own detail. Both must throw GridError and
// leave the existing link between master and detail as it was.
void DataGridTest::recursiveLevelsAreRefused()
{
    DataGrid master;
    auto* detail = new DataGrid;
    master.setDetailGrid(detail);
    try {
        detail->setDetailGrid(&master);
        QFAIL("a level containing itself was accepted");
    } catch (const GridError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("You cannot create recursive levels"));
    }
    QVERIFY_THROWS_EXCEPTION(GridError, master.setDetailGrid(&master));
    QCOMPARE(master.detailGrid(), detail);
}

void DataGridTest::rowsGrowLazily()
{
    // Gives 3000 products with IDs 101 to 3100. View row r holds i = r + 1, so even rows such as 0
    // and 2500 get the long name and odd ones such as 1 and 2501 the short one. The filter ID >
    // 100 below leaves out the products from init().
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                              " INSERT INTO STOK (ID, KOD, ADI) SELECT 100 + i, printf('K%05d', i),"
                              " CASE WHEN i % 2 = 0 THEN 'Kısa' ELSE 'Uzun bir ürün adı ki sütuna sığmaz ve "
                              "satırı aşağıya doğru uzatır' END FROM n;"));
    DataGrid grid;
    grid.setColumns(
        {GridColumn::text("KOD", "Ürün Kodu").width(80), GridColumn::text("ADI", "Ürün Adı").width(120)});
    grid.setAutoRowHeight(true);
    grid.setDataset(
        m_db->open(QStringLiteral("SELECT KOD, ADI FROM STOK WHERE ID > 100 ORDER BY ID"), &grid));
    grid.resize(300, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Rows are measured as they are painted, so the test waits until the first paint has measured
    // some.
    QTRY_VERIFY(grid.view()->measuredRowCount() > 0);

    GridView* view = grid.view();
    // A grid 400 pixels high shows a few dozen rows at most. Far more measured rows would mean
    // that the whole dataset is being measured, which is slow on long lists.
    QVERIFY(view->measuredRowCount() < 40);
    QVERIFY(view->rowHeight(0) > view->rowHeight(1)); // long name wraps onto several lines
    QCOMPARE(view->rowHeight(1), view->minimumRowHeight());

    // Rows far below are measured when they come into view.
    view->scrollTo(grid.model()->index(2500, 0), QAbstractItemView::PositionAtTop);
    // Lets layout work queued by the jump run before the repaint measures the rows now in view.
    QTest::qWait(50);
    view->viewport()->repaint();
    QVERIFY(view->rowHeight(2500) > view->rowHeight(2501));
    // Two screens of rows at most, the first and the one jumped to. The rows passed over must keep
    // their unmeasured height.
    QVERIFY(view->measuredRowCount() < 80);

    // A wider column needs fewer lines.
    const int narrow = view->rowHeight(2500);
    // Heights measured for the old width must be thrown away: at 600 pixels the long name needs
    // fewer lines than at 120.
    view->setColumnWidth(1, 600);
    view->viewport()->repaint();
    QVERIFY(view->rowHeight(2500) < narrow);
}

void DataGridTest::pictureAndButtonColumns()
{
    QPixmap red(16, 16), green(16, 16);
    red.fill(Qt::red);
    green.fill(Qt::green);
    // Filled through a reference in the click handler, so it is declared before the grid and
    // outlives it.
    QList<int> clicked;
    DataGrid grid;
    grid.setColumns(
        {GridColumn::picture("ONAY").noCaption().width(40).pictures({red, green}, {{"0", 0}, {"1", 1}}),
         GridColumn::text("KODU", "Ürün Kodu"),
         GridColumn::button("SEPETE_EKLE", "Sepete Ekle").width(90).onClick([&](int row) {
             clicked << row;
         })});
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    grid.setDataset(basket);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy buttons(&grid, &DataGrid::buttonClicked);

    const QPixmap shown = grid.model()->index(1, 0).data(Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(shown.toImage().pixelColor(4, 4), QColor(Qt::green));
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Sepete Ekle"));

    const QPoint button = cellCentre(grid, 2, "SEPETE_EKLE");
    QTest::mouseMove(grid.view()->viewport(), button);
    QCOMPARE(grid.view()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, button);
    // A click reaches both the column's own handler, with the row number, and the buttonClicked
    // signal, once each. It also moves the dataset to the clicked row.
    QCOMPARE(clicked, QList<int>{2});
    QCOMPARE(buttons.count(), 1);
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("İTR-001"));
    QTest::mouseMove(grid.view()->viewport(), cellCentre(grid, 2, "KODU"));
    QCOMPARE(grid.view()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void DataGridTest::cellStyleHookPaintsTheRow()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    grid.setDataset(m_db->open(QString::fromLatin1(basketQuery), &grid));
    // Called for single cells but decides by the KODU of the cell's row, so one condition colours
    // the row in all its columns. Returning nullopt keeps the normal look.
    grid.setCellStyleHook([](const GridCell& cell) -> std::optional<CellStyle> {
        if (cell.displayText("KODU") == QStringLiteral("ABS-220"))
            return CellStyle{QColor(255, 240, 245), Qt::black};
        return std::nullopt;
    });
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.view()->setCurrentIndex(grid.model()->index(1, 0)); // painted also when selected

    const QImage image = grid.view()->viewport()->grab().toImage();
    const auto colourAt = [&](int row, const QString& key) {
        const QRect cell = grid.view()->visualRect(grid.model()->index(row, grid.columnIndex(key)));
        // Near the bottom right corner there is background, whereas the centre would hit the check
        // box in ONAY or the letters in a text cell.
        return image.pixelColor(cell.right() - 3, cell.bottom() - 3);
    };
    QCOMPARE(colourAt(1, "STOKADI"), QColor(255, 240, 245));
    QCOMPARE(colourAt(1, "ONAY"), QColor(255, 240, 245));
    QVERIFY(colourAt(0, "STOKADI") != QColor(255, 240, 245));
}

void DataGridTest::hintsOnlyForClippedText()
{
    DataGrid grid;
    grid.setColumns({GridColumn::text("KODU", "Ürün Kodu").width(200),
                     GridColumn::text("STOKADI", "Ürün Adı").width(40)});
    grid.setDataset(m_db->open(QString::fromLatin1(basketQuery), &grid));
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Sends the tooltip event directly instead of resting the mouse and waiting. The answer is
    // empty when no hint came up.
    const auto hintAt = [&](const QString& key) {
        QToolTip::hideText();
        // hideText() takes effect with a delay. Without the wait, a hint still open from the
        // previous call would be read as the answer to this one.
        [[maybe_unused]] const bool hidden = QTest::qWaitFor([] { return !QToolTip::isVisible(); });
        const QPoint pos = cellCentre(grid, 0, key);
        QHelpEvent event(QEvent::ToolTip, pos, grid.view()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(grid.view()->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // 40 pixels clip the name, while 200 pixels hold the code in full. The last check uses the
    // clipped cell again, so there it is the switch that suppresses the hint.
    QCOMPARE(hintAt("STOKADI"), QStringLiteral("Fren balatası ön"));
    QCOMPARE(hintAt("KODU"), QString());
    grid.setCellHintsEnabled(false);
    QCOMPARE(hintAt("STOKADI"), QString());
}

void DataGridTest::contextMenuFocusesTheRowUnderThePointer()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    grid.setDataset(basket);
    QMenu menu;
    menu.addAction(QStringLiteral("Sil"));
    menu.addAction(QStringLiteral("Miktar Değiştir"));
    grid.setCellContextMenu(&menu);
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const QPoint pos = cellCentre(grid, 3, "STOKADI");
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, grid.view()->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid.view()->viewport(), &event);
    QCOMPARE(basket->field("KODU").asString(), QStringLiteral("ABK-900"));
    // The dataset has already moved when sendEvent() returns, but the menu may open later, so its
    // visibility is polled.
    QTRY_VERIFY(menu.isVisible());
    // Closed so that the last check starts from a hidden menu.
    menu.close();

    // Below the last row there is no cell and no menu.
    const QPoint below(pos.x(), grid.view()->viewport()->height() - 2);
    QContextMenuEvent outside(QContextMenuEvent::Mouse, below, grid.view()->viewport()->mapToGlobal(below));
    QApplication::sendEvent(grid.view()->viewport(), &outside);
    QVERIFY(!menu.isVisible());
}

void DataGridTest::dataSourceSwitchIsFollowed()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* all = m_db->open(QString::fromLatin1(basketQuery), &grid);
    Dataset* one = m_db->open(QStringLiteral("SELECT 'X-1' AS KODU, 5 AS TUTAR"), &grid);
    DataSource source("TestAraDs", all);
    grid.setDataSource(&source);
    QCOMPARE(grid.rowCount(), 4);
    // The grid is attached to the source and not to a dataset, so it must take over rows, texts
    // and the total of the new dataset without another call. The second query delivers KODU and
    // TUTAR alone; the other columns have no field there.
    source.setDataset(one);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.cellText(0, "KODU"), QStringLiteral("X-1"));
    QCOMPARE(grid.summaryText("TUTAR"), QStringLiteral("Toplam Tutar : 5,00 TL"));
}

void DataGridTest::columnChooserOffersOnlyOfferedColumns()
{
    DataGrid grid;
    grid.setColumns({GridColumn::text("KODU", "Ürün Kodu"), GridColumn::text("STOKADI", "Ürün Adı").hidden(),
                     GridColumn::text("MIKTAR").hidden().notInChooser()});
    grid.showColumnChooser();
    QListWidget* list = grid.columnChooser()->list();
    // KODU and STOKADI are listed, hidden or not, and MIKTAR is left out by notInChooser(). Item 1
    // is STOKADI, unticked because it starts hidden.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Ürün Adı"));
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    // Ticking the entry shows the column at once, with no confirming step.
    list->item(1)->setCheckState(Qt::Checked);
    QVERIFY(grid.isColumnVisible("STOKADI"));
    QVERIFY(!grid.isColumnVisible("MIKTAR"));
    // A screen hiding the column again is shown in the chooser.
    grid.setColumnVisible("STOKADI", false);
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
}

void DataGridTest::headerClickSorts()
{
    DataGrid grid;
    grid.setColumns(basketColumns());
    Dataset* basket = m_db->open(QString::fromLatin1(basketQuery), &grid);
    grid.setDataset(basket);
    grid.resize(800, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    GridHeader* header = grid.view()->gridHeader();
    // Clicks 10 pixels inside the section's left edge, because a press on the border between two
    // sections would start resizing instead of sorting.
    const auto clickHeader = [&](const QString& key) {
        const int column = grid.columnIndex(key);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    };
    // The first click sorts upwards, from price 10 on İTR-001 to 1250.5 on ABS-220; the second
    // click on the same header turns the order round.
    clickHeader("FIYAT");
    QCOMPARE(grid.cellText(0, "KODU"), QStringLiteral("İTR-001"));
    QCOMPARE(grid.cellText(3, "KODU"), QStringLiteral("ABS-220"));
    clickHeader("FIYAT");
    QCOMPARE(grid.cellText(0, "KODU"), QStringLiteral("ABS-220"));
    // Another column starts upwards again, although FIYAT was last sorted downwards.
    clickHeader("KODU"); // Turkish order: İ after I, before K
    QStringList order;
    for (int row = 0; row < grid.rowCount(); ++row)
        order << grid.cellText(row, "KODU");
    QCOMPARE(order, QStringList({"ABK-900", "ABS-220", "FRN-100", "İTR-001"}));
    // Sorting changes the grid, not the dataset's order.
    QCOMPARE(basket->valueAt(0, "KODU").toString(), QStringLiteral("FRN-100"));
}

// Found by the sanitizer build: closing a grid whose columns overflow it made the view lay out
// its scroll bar once more from the grid's destructor, and the mirrored bar was reached through
// the grid already destroyed (UndefinedBehaviorSanitizer stops this test there).
void DataGridTest::closingAScrolledGridTouchesNoDestroyedGrid()
{
    // Held by pointer so that the grid can be destroyed at a chosen line, while the test is still
    // running.
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns(
        {GridColumn::text("KOD", "Ürün Kodu").width(400), GridColumn::text("ADI", "Ürün Adı").width(400)});
    grid->setDataset(m_db->open(QStringLiteral("SELECT KOD, ADI FROM STOK ORDER BY ID"), grid.get()));
    grid->resize(300, 200);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // Two columns of 400 pixels in a grid 300 wide give the scroll bar a range. The wait makes
    // sure the layout has reached that state, without which the teardown would not take the path
    // in question.
    QTRY_VERIFY(grid->view()->horizontalScrollBar()->maximum() > 0);
    // No check follows: the test passes when the destructor runs through without a crash or a
    // sanitizer stop.
    grid.reset();
}

// Creates the application object, runs the slots and returns the number of failures. The moc file
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(DataGridTest)
#include "tst_datagrid.moc"
