// The grid's filter and sort order on a dataset, without a grid or any other window.
#include "gridarrangement.h"
#include "standinfixture.h"

#include <QTest>

// init() rebuilds the fixture and the dataset before each test and each data row, so a test may
// close the dataset without affecting the next one.
class GridArrangementTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void noFilterNorSortKeepsTheDatasetOrder();
    void sorts_data();
    void sorts();
    void fieldFiltersAreChildrenOfOneAndRoot();
    void anotherRootIsKeptAsOneChild();
    void aSwitchedOffFilterLetsEveryRowThrough();
    void filtersAndSortsTogether();
    void aClosedDatasetHasNoRows();

private:
    // Gives the KOD values in the order the arrangement shows its rows, so that expected results
    // read as product codes instead of row numbers.
    QStringList codes(const GridArrangement& arrangement) const;

    // Members are destroyed in reverse order of declaration, so this one must stay above m_rows.
    std::unique_ptr<StandInFixture> m_db;
    // Goes before the stand-in whose connection it reads.
    std::unique_ptr<Dataset> m_rows;
};

namespace {

// Callback for arrange() and rowsPassing() that tells how a field's values compare. The match is
// case-sensitive, and a field not named here, even one the dataset lacks, counts as text.
ValueKind kindOf(const QString& field)
{
    if (field == QLatin1String("OZELGRUP1"))
        return ValueKind::Number;
    if (field == QLatin1String("TARIH"))
        return ValueKind::Date;
    return ValueKind::Text;
}

FilterNode equal(const QString& field, const QVariant& value)
{
    return FilterNode::condition(field, FilterOperator::Equal, {value});
}

} // namespace

void GridArrangementTest::initTestCase()
{
    // The expected text orders are Turkish, so the default locale is fixed here instead of being
    // taken from the machine.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void GridArrangementTest::init()
{
    // The next line destroys the previous test's fixture, so the dataset reading from it has to go
    // first.
    m_rows.reset();
    m_db = std::make_unique<StandInFixture>();
    // Turkish letters sort after their Latin neighbours; a null and an equal number keep their order.
    m_db->exec(QStringLiteral(
        "INSERT INTO STOK (ID, KOD, ADI, OZELALAN1, OZELGRUP1) VALUES"
        " (1, 'FRN-100', 'Fren balatası', 'OEM-7', 10), (2, 'abs-220', 'ABS sensörü', NULL, 25),"
        " (3, 'İTR-001', 'İtici mil', 'oem-3', NULL), (4, 'ABK-900', 'Amortisör kiti', '', 25),"
        " (5, 'ÇKM-050', 'Çekme halatı', 'OEM-7', 120);"));
    // TARIH is built as text and is null for ID 2, which has no WHEN branch. ORDER BY ID fixes the
    // dataset order the tests count on: row 0 is ID 1 and row 4 is ID 5.
    m_rows.reset(m_db->open(QStringLiteral(
        "SELECT STOK.*, CASE ID WHEN 1 THEN '2024-03-01' WHEN 3 THEN '2023-12-31' WHEN 4 THEN '2024-01-15'"
        " WHEN 5 THEN '2024-03-01' END AS TARIH FROM STOK ORDER BY ID")));
}

QStringList GridArrangementTest::codes(const GridArrangement& arrangement) const
{
    // No list means that nothing has to be filtered or sorted, and the dataset's own row numbers
    // are used. An empty list is different: it means that no row is shown.
    const std::optional<QVector<int>> rows = arrangement.arrange(m_rows.get(), kindOf);
    QStringList list;
    const int count = rows ? int(rows->size()) : m_rows->recordCount();
    for (int i = 0; i < count; ++i)
        list << m_rows->valueAt(rows ? (*rows)[i] : i, QStringLiteral("KOD")).toString();
    return list;
}

void GridArrangementTest::noFilterNorSortKeepsTheDatasetOrder()
{
    GridArrangement arrangement;
    QVERIFY(!arrangement.arrange(m_rows.get(), kindOf));
    // A group without conditions filters nothing and an unknown field has nothing to sort by, so
    // even both together must give no row list.
    arrangement.setFilter(FilterNode::group(FilterGroupKind::Or));
    arrangement.setSort(QStringLiteral("NO_SUCH_FIELD"), Qt::AscendingOrder);
    QVERIFY(!arrangement.arrange(m_rows.get(), kindOf));
}

void GridArrangementTest::sorts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("codes");
    // By plain character codes abs-220 would come after FRN-100, and the codes with Ç and İ would
    // come last in any case. Here case is ignored and Ç stands between A and F.
    QTest::newRow("text, case and Turkish letters")
        << "KOD" << Qt::AscendingOrder << QStringList{"ABK-900", "abs-220", "ÇKM-050", "FRN-100", "İTR-001"};
    QTest::newRow("text descending") << "KOD" << Qt::DescendingOrder
                                     << QStringList{"İTR-001", "FRN-100", "ÇKM-050", "abs-220", "ABK-900"};
    // Numbers as numbers (120 after 25), the null first, equal values in dataset order.
    QTest::newRow("number") << "OZELGRUP1" << Qt::AscendingOrder
                            << QStringList{"İTR-001", "FRN-100", "abs-220", "ABK-900", "ÇKM-050"};
    // Not the ascending list reversed: the null moves to the end, but the two rows with 25 stay in
    // dataset order, abs-220 before ABK-900.
    QTest::newRow("number descending") << "OZELGRUP1" << Qt::DescendingOrder
                                       << QStringList{"ÇKM-050", "abs-220", "ABK-900", "FRN-100", "İTR-001"};
    // abs-220 has no date and comes first. FRN-100 and ÇKM-050 share 2024-03-01 and keep their
    // dataset order.
    QTest::newRow("date") << "TARIH" << Qt::AscendingOrder
                          << QStringList{"abs-220", "İTR-001", "ABK-900", "FRN-100", "ÇKM-050"};
}

void GridArrangementTest::sorts()
{
    QFETCH(QString, field);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, codes);
    GridArrangement arrangement;
    arrangement.setSort(field, order);
    // The fetched list named codes hides the method of that name, hence the explicit this.
    QCOMPARE(this->codes(arrangement), codes);
    // Sorting arranges the rows shown; the dataset keeps its order.
    QCOMPARE(m_rows->valueAt(0, QStringLiteral("KOD")).toString(), QStringLiteral("FRN-100"));
    // An empty field name removes the sort, whatever order is passed with it.
    arrangement.setSort(QString(), order);
    QVERIFY(!arrangement.arrange(m_rows.get(), kindOf));
}

void GridArrangementTest::fieldFiltersAreChildrenOfOneAndRoot()
{
    GridArrangement arrangement;
    arrangement.setFieldFilter(QStringLiteral("OZELALAN1"), equal(QStringLiteral("OZELALAN1"), "OEM-7"));
    arrangement.setFieldFilter(QStringLiteral("OZELGRUP1"), equal(QStringLiteral("OZELGRUP1"), 10));
    QCOMPARE(arrangement.filter().children.size(), size_t(2));
    // OEM-7 alone would leave FRN-100 and ÇKM-050; the number 10 then drops ÇKM-050, which has
    // 120.
    QCOMPARE(codes(arrangement), QStringList({"FRN-100"}));
    // The field name is looked up without regard to case.
    QCOMPARE(arrangement.fieldFilter(QStringLiteral("ozelgrup1")), equal(QStringLiteral("OZELGRUP1"), 10));

    // A field's drop-down offers the values of the rows the other fields' filters let through.
    const QVector<int> others = GridArrangement::rowsPassing(
        m_rows.get(), arrangement.appliedFilterWithoutField(QStringLiteral("OZELGRUP1")), kindOf);
    // With the condition on 10 left out only OEM-7 applies, which holds for IDs 1 and 5, dataset
    // rows 0 and 4.
    QCOMPARE(others, QVector<int>({0, 4}));

    // A new filter of a field replaces its old one; an empty one removes it.
    arrangement.setFieldFilter(QStringLiteral("OZELGRUP1"), equal(QStringLiteral("OZELGRUP1"), 120));
    QCOMPARE(codes(arrangement), QStringList({"ÇKM-050"}));
    arrangement.setFieldFilter(QStringLiteral("OZELGRUP1"), FilterNode::group(FilterGroupKind::And));
    QCOMPARE(codes(arrangement), QStringList({"FRN-100", "ÇKM-050"}));
    // A field without a filter reads back as an empty AND group, the same value that removes a
    // filter when set.
    QCOMPARE(arrangement.fieldFilter(QStringLiteral("OZELGRUP1")), FilterNode::group(FilterGroupKind::And));
}

void GridArrangementTest::anotherRootIsKeptAsOneChild()
{
    // The filter builder's OR tree, then a column's filter: both must hold.
    GridArrangement arrangement;
    arrangement.setFilter(FilterNode::group(FilterGroupKind::Or, {equal(QStringLiteral("OZELGRUP1"), 25),
                                                                  equal(QStringLiteral("OZELGRUP1"), 10)}));
    // Rows come in dataset order, not in the order of the conditions, which name 25 before 10.
    QCOMPARE(codes(arrangement), QStringList({"FRN-100", "abs-220", "ABK-900"}));
    // Under an OR root no child is a field's own filter.
    QCOMPARE(arrangement.fieldFilter(QStringLiteral("OZELGRUP1")), FilterNode::group(FilterGroupKind::And));
    arrangement.setFieldFilter(QStringLiteral("OZELALAN1"),
                               FilterNode::condition(QStringLiteral("OZELALAN1"), FilterOperator::Blank));
    // The new root is AND, with the OR tree below it. Had the blank condition joined the OR tree
    // as a third branch, FRN-100 would still pass through its 10.
    QCOMPARE(arrangement.filter().groupKind, FilterGroupKind::And);
    QCOMPARE(codes(arrangement), QStringList({"abs-220", "ABK-900"}));

    // A single condition set as the filter becomes the child of an AND root.
    arrangement.setFilter(equal(QStringLiteral("KOD"), "abs-220"));
    QVERIFY(arrangement.filter().isGroup);
    QCOMPARE(codes(arrangement), QStringList({"abs-220"}));
}

void GridArrangementTest::aSwitchedOffFilterLetsEveryRowThrough()
{
    GridArrangement arrangement;
    arrangement.setFieldFilter(QStringLiteral("OZELALAN1"), equal(QStringLiteral("OZELALAN1"), "OEM-7"));
    arrangement.setFilterActive(false);
    QVERIFY(!arrangement.arrange(m_rows.get(), kindOf));
    // The filter behind a drop-down follows the switch too: OEM-7 would leave two rows, but all
    // five pass.
    QCOMPARE(GridArrangement::rowsPassing(
                 m_rows.get(), arrangement.appliedFilterWithoutField(QStringLiteral("OZELGRUP1")), kindOf)
                 .size(),
             5);
    // The tree stays for switching it on again; changing a field's filter switches it on.
    arrangement.setFieldFilter(QStringLiteral("OZELGRUP1"), equal(QStringLiteral("OZELGRUP1"), 120));
    QVERIFY(arrangement.isFilterActive());
    QCOMPARE(codes(arrangement), QStringList({"ÇKM-050"}));
}

void GridArrangementTest::filtersAndSortsTogether()
{
    GridArrangement arrangement;
    arrangement.setFieldFilter(QStringLiteral("OZELGRUP1"),
                               FilterNode::condition(QStringLiteral("OZELGRUP1"), FilterOperator::NonBlank));
    arrangement.setSort(QStringLiteral("OZELGRUP1"), Qt::DescendingOrder);
    // NonBlank drops İTR-001, whose number is null. The rest run 120, 25, 25, 10, the equal ones
    // in dataset order.
    QCOMPARE(codes(arrangement), QStringList({"ÇKM-050", "abs-220", "ABK-900", "FRN-100"}));
}

void GridArrangementTest::aClosedDatasetHasNoRows()
{
    GridArrangement arrangement;
    arrangement.setSort(QStringLiteral("KOD"), Qt::AscendingOrder);
    m_rows->close();
    // Either answer will do for a closed dataset, no list or an empty one, although a sort is set.
    QVERIFY(arrangement.arrange(m_rows.get(), kindOf).value_or(QVector<int>()).isEmpty());
    // A null dataset gives an empty list. The filter is empty here, so it is not the filter that
    // keeps rows out.
    QVERIFY(GridArrangement::rowsPassing(nullptr, arrangement.filter(), kindOf).isEmpty());
}

// Starts only a QCoreApplication, so a test in this class can't create a widget.
QTEST_GUILESS_MAIN(GridArrangementTest)
#include "tst_gridarrangement.moc"
