/*
 * Drives a DataGrid over five products through its drop-downs, custom filter dialog, filter
 * builder and filter box, and checks which products remain. init() builds a new fixture and grid
 * before each test and each data row, and codes() reads back the rows shown. Dialog steps are
 * handed to onDialog() before the call that opens the dialog, because they run while it is open.
 * Messages and file choices go through a ScriptedMessageService, whose answer has to be set before
 * the step that asks for it. dateOperators() asks FilterMatcher directly instead of going through
 * the grid.
 */
#include "customfilterdialog.h"
#include "datagrid.h"
#include "datasetmodel.h"
#include "filterbuilderdialog.h"
#include "filterdropdown.h"
#include "filterfile.h"
#include "gridfilterpanel.h"
#include "gridheader.h"
#include "gridtexts.h"
#include "gridview.h"
#include "modaldialogs.h"
#include "scriptedmessageservice.h"
#include "standinfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class GridFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void dropDownOffersTheColumnValues();
    void dropDownChoices_data();
    void dropDownChoices();
    void customFilterOperators_data();
    void customFilterOperators();
    void customFilterRefusesAnInvalidValue();
    void dateOperators_data();
    void dateOperators();
    void builderSavesAndReopensAFilter();
    void builderRefusesAFileItCannotBuild();
    void filterBoxShowsAndSwitchesTheFilter();

private:
    QStringList codes() const;

    std::unique_ptr<StandInFixture> m_db;
    std::unique_ptr<DataGrid> m_grid;
};

void GridFilterTest::initTestCase()
{
    // The expected results rely on Turkish conventions: a decimal comma, Turkish letter order, and
    // ı and i as different letters.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void GridFilterTest::init()
{
    // The tests compare captions and messages word for word, so texts changed earlier in the
    // process must not carry over.
    GridTexts::resetToDefaults();
    m_db = std::make_unique<StandInFixture>();
    // OZELALAN1 holds the OEM number: blank as null and as empty text on two products.
    m_db->exec(QStringLiteral(
        "INSERT INTO STOK (ID, KOD, ADI, OZELALAN1, OZELGRUP1) VALUES"
        " (1, 'FRN-100', 'Fren balatası', 'OEM-7', 10), (2, 'ABS-220', 'ABS sensörü', NULL, 25),"
        " (3, 'İTR-001', 'İtici mil', 'oem-3', 5), (4, 'ABK-900', 'Amortisör kiti', '', 25),"
        " (5, 'ÇKM-050', 'Çekme halatı', 'OEM-7', 120);"));
    m_grid = std::make_unique<DataGrid>();
    // The column order matters to the tests: the header click and the builder's field boxes
    // address columns by index, 2 for OZELALAN1 and 3 for OZELGRUP1.
    m_grid->setColumns({GridColumn::text("KOD", "Ürün Kodu").width(110),
                        GridColumn::text("ADI", "Ürün Adı").width(150),
                        GridColumn::text("OZELALAN1", "Oem No").width(90),
                        GridColumn::number("OZELGRUP1", "Adet").width(70).summary(SummaryKind::Count)});
    m_grid->setFilterButtonsVisible(true);
    m_grid->setDataset(m_db->open(QStringLiteral("SELECT * FROM STOK ORDER BY ID"), m_grid.get()));
    m_grid->resize(600, 300);
}

// Reads the rows through the grid, so the result holds only those that pass the filter, in the
// order shown.
QStringList GridFilterTest::codes() const
{
    QStringList list;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        list << m_grid->cellText(row, "KOD");
    return list;
}

void GridFilterTest::dropDownOffersTheColumnValues()
{
    m_grid->show();
    // The click below needs a window that is really on screen, with its header laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    GridHeader* header = m_grid->view()->gridHeader();
    // The button's rectangle is used in viewport coordinates, so the click goes to the viewport
    // and not to the header itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(2).center());
    FilterDropDown* dropDown = m_grid->filterDropDown();
    QVERIFY(dropDown);
    QTRY_VERIFY(dropDown->isVisible());
    // Distinct non-blank values in Turkish order; blanks are one entry of their own.
    QCOMPARE(dropDown->entryTexts(),
             QStringList({"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "oem-3", "OEM-7"}));
    // The values follow the four fixed entries, so FirstValue is oem-3 and the next one is OEM-7,
    // held by two products.
    dropDown->choose(FilterDropDown::FirstValue + 1);
    QCOMPARE(codes(), QStringList({"FRN-100", "ÇKM-050"}));
    // The Count summary covers the filtered rows, not all five products.
    QCOMPARE(m_grid->summaryText("OZELGRUP1"), QStringLiteral("2"));

    // Another column's drop-down offers only the values the first filter lets through.
    dropDown = m_grid->showFilterDropDown("OZELGRUP1");
    // mid(4) skips the fixed entries. The two products with OEM-7 have the numbers 10 and 120, so
    // 5 and 25 are not offered.
    QCOMPARE(dropDown->entryTexts().mid(4), QStringList({"10", "120"}));
    // Its own drop-down still offers all of its values.
    dropDown->close();
    dropDown = m_grid->showFilterDropDown("OZELALAN1");
    QCOMPARE(dropDown->entryTexts().mid(4), QStringList({"oem-3", "OEM-7"}));
    dropDown->close();

    // Numbers are offered in numeric order.
    m_grid->clearFilter();
    dropDown = m_grid->showFilterDropDown("OZELGRUP1");
    // Sorted as text this would be 10, 120, 25, 5. The number 25 appears once although two
    // products have it.
    QCOMPARE(dropDown->entryTexts().mid(4), QStringList({"5", "10", "25", "120"}));
    dropDown->close();
}

void GridFilterTest::dropDownChoices_data()
{
    QTest::addColumn<QString>("column");
    // Position in the drop-down: a fixed entry by its enumerator, a value by its distance from
    // FirstValue.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("blanks: null and empty text")
        << "OZELALAN1" << int(FilterDropDown::Blanks) << QStringList({"ABS-220", "ABK-900"});
    QTest::newRow("non-blanks") << "OZELALAN1" << int(FilterDropDown::NonBlanks)
                                << QStringList({"FRN-100", "İTR-001", "ÇKM-050"});
    // The numbers on offer are 5, 10, 25 and 120, so an offset of 2 picks 25.
    QTest::newRow("a number") << "OZELGRUP1" << int(FilterDropDown::FirstValue) + 2
                              << QStringList({"ABS-220", "ABK-900"});
    QTest::newRow("all") << "OZELALAN1" << int(FilterDropDown::All)
                         << QStringList({"FRN-100", "ABS-220", "İTR-001", "ABK-900", "ÇKM-050"});
}

void GridFilterTest::dropDownChoices()
{
    QFETCH(QString, column);
    QFETCH(int, entry);
    QFETCH(QStringList, expected);
    // No product has the code none, so this lets all five through. The grid thus already has
    // another column's filter when the entry is chosen, yet the expected rows depend on the entry
    // alone.
    m_grid->setColumnFilter("KOD",
                            FilterNode::condition("KOD", FilterOperator::NotEqual, {QStringLiteral("none")}));
    m_grid->showFilterDropDown(column)->choose(entry);
    QCOMPARE(codes(), expected);
}

void GridFilterTest::customFilterOperators_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("op1");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<bool>("joinedByOr");
    QTest::addColumn<int>("op2");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<QStringList>("expected");
    // Marks a row without a second condition; the test sets the second one only for an operator
    // number of 0 or more.
    const int none = -1;
    using F = FilterOperator;

    QTest::newRow("equals, any case") << "OZELALAN1" << int(F::Equal) << "oem-7" << false << none << ""
                                      << QStringList({"FRN-100", "ÇKM-050"});
    // Unlike <> in SQL, which drops a null, a blank counts as different from OEM-7 and its row
    // stays.
    QTest::newRow("does not equal keeps blanks")
        << "OZELALAN1" << int(F::NotEqual) << "OEM-7" << false << none << ""
        << QStringList({"ABS-220", "İTR-001", "ABK-900"});
    // As text, 5 would sort after 25 and İTR-001 would be lost.
    QTest::newRow("less than, numeric")
        << "OZELGRUP1" << int(F::Less) << "25" << false << none << "" << QStringList({"FRN-100", "İTR-001"});
    QTest::newRow("less or equal") << "OZELGRUP1" << int(F::LessEqual) << "25" << false << none << ""
                                   << QStringList({"FRN-100", "ABS-220", "İTR-001", "ABK-900"});
    QTest::newRow("greater than") << "OZELGRUP1" << int(F::Greater) << "25" << false << none << ""
                                  << QStringList({"ÇKM-050"});
    // 24,5 is read as twenty-four and a half, so the products with 25 pass and the one with 10
    // does not.
    QTest::newRow("greater or equal, decimal comma")
        << "OZELGRUP1" << int(F::GreaterEqual) << "24,5" << false << none << ""
        << QStringList({"ABS-220", "ABK-900", "ÇKM-050"});
    // The dotless ı occurs in balatası and halatı. İtici mil and Amortisör kiti have only the
    // dotted i, which must not match.
    QTest::newRow("like with %") << "ADI" << int(F::Like) << "%ı%" << false << none << ""
                                 << QStringList({"FRN-100", "ÇKM-050"});
    // The underscore stands for exactly one character, here the S of ABS-220 and the K of ABK-900.
    QTest::newRow("like with _") << "KOD" << int(F::Like) << "AB_-%" << false << none << ""
                                 << QStringList({"ABS-220", "ABK-900"});
    QTest::newRow("not like") << "KOD" << int(F::NotLike) << "A%" << false << none << ""
                              << QStringList({"FRN-100", "İTR-001", "ÇKM-050"});
    // This operator needs no value; the empty text is also what the value box must show when the
    // dialog is reopened. The rows found have a null and an empty text.
    QTest::newRow("is blank") << "OZELALAN1" << int(F::Blank) << "" << false << none << ""
                              << QStringList({"ABS-220", "ABK-900"});
    QTest::newRow("is not blank") << "OZELALAN1" << int(F::NonBlank) << "" << false << none << ""
                                  << QStringList({"FRN-100", "İTR-001", "ÇKM-050"});
    QTest::newRow("begins with") << "ADI" << int(F::BeginsWith) << "a" << false << none << ""
                                 << QStringList({"ABS-220", "ABK-900"});
    QTest::newRow("does not begin with") << "ADI" << int(F::NotBeginsWith) << "a" << false << none << ""
                                         << QStringList({"FRN-100", "İTR-001", "ÇKM-050"});
    QTest::newRow("ends with") << "KOD" << int(F::EndsWith) << "00" << false << none << ""
                               << QStringList({"FRN-100", "ABK-900"});
    QTest::newRow("does not end with") << "KOD" << int(F::NotEndsWith) << "00" << false << none << ""
                                       << QStringList({"ABS-220", "İTR-001", "ÇKM-050"});
    // Case is ignored inside the text as well: SENS is found in sensörü.
    QTest::newRow("contains") << "ADI" << int(F::Contains) << "SENS" << false << none << ""
                              << QStringList({"ABS-220"});
    // The counterpart of the ı pattern above: balatası and halatı do not contain an i, so their
    // rows stay.
    QTest::newRow("does not contain") << "ADI" << int(F::NotContains) << "i" << false << none << ""
                                      << QStringList({"FRN-100", "ABS-220", "ÇKM-050"});
    // Both limits are exclusive or out of reach: 5 is not greater than 5, and 120 is not less than
    // 100, which leaves 10, 25 and 25.
    QTest::newRow("two joined by AND") << "OZELGRUP1" << int(F::Greater) << "5" << false << int(F::Less)
                                       << "100" << QStringList({"FRN-100", "ABS-220", "ABK-900"});
    // No number is below 10 and above 100 at once, so joining these by AND would leave no row. By
    // OR, 5 and 120 pass.
    QTest::newRow("two joined by OR") << "OZELGRUP1" << int(F::Less) << "10" << true << int(F::Greater)
                                      << "100" << QStringList({"İTR-001", "ÇKM-050"});
}

void GridFilterTest::customFilterOperators()
{
    QFETCH(QString, column);
    QFETCH(int, op1);
    QFETCH(QString, value1);
    QFETCH(bool, joinedByOr);
    QFETCH(int, op2);
    QFETCH(QString, value2);
    QFETCH(QStringList, expected);

    // Through the drop-down's "(Custom...)" entry and the dialog, as the user goes.
    onDialog<CustomFilterDialog>([&](CustomFilterDialog* dialog) {
        // The operator has to be on offer for this column's kind before it may be set.
        QVERIFY(dialog->offeredOperators().contains(FilterOperator(op1)));
        dialog->setCondition(0, FilterOperator(op1), value1);
        if (op2 >= 0)
            dialog->setCondition(1, FilterOperator(op2), value2);
        (joinedByOr ? dialog->orButton() : dialog->andButton())->setChecked(true);
        dialog->accept();
    });
    m_grid->showFilterDropDown(column)->choose(FilterDropDown::Custom);
    // Polls while events are processed, so the check also holds if the dialog opens only after
    // choose() has returned.
    QTRY_COMPARE(codes(), expected);

    // Reopening shows the column's filter again.
    onDialog<CustomFilterDialog>([&](CustomFilterDialog* dialog) {
        // The operator is compared through the entry's data, not its position, since the box
        // offers a list of its own for the column.
        QCOMPARE(dialog->operatorBox(0)->currentData().toInt(), op1);
        // The value must come back as it was typed, for example 24,5 with its comma and oem-7 in
        // lower case.
        QCOMPARE(dialog->valueBox(0)->currentText(), value1);
        QCOMPARE(dialog->orButton()->isChecked(), joinedByOr);
        dialog->reject();
    });
    m_grid->showCustomFilterDialog(column);
    // Cancelling the reopened dialog leaves the filter as it was.
    QCOMPARE(codes(), expected);
}

void GridFilterTest::customFilterRefusesAnInvalidValue()
{
    ScriptedMessageService messages;
    onDialog<CustomFilterDialog>([&](CustomFilterDialog* dialog) {
        // Words are not a number, and this column is numeric.
        dialog->setCondition(0, FilterOperator::Greater, QStringLiteral("on iki"));
        dialog->accept();
        // accept() must keep the dialog open when a value can't be read, so that the user can
        // correct it.
        QVERIFY(dialog->isVisible());
        QCOMPARE(messages.lastText(), QStringLiteral("Invalid value"));
        QCOMPARE(messages.shown.last().caption, QStringLiteral("Custom Filter"));
        dialog->reject();
    });
    m_grid->showCustomFilterDialog("OZELGRUP1");
    // The refused value never reached the grid: all five products are still shown.
    QCOMPARE(m_grid->rowCount(), 5);
}

void GridFilterTest::dateOperators_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("matches");
    using F = FilterOperator;
    // Today is Wednesday 15 March 2017; Turkish weeks start on Monday.
    QTest::newRow("yesterday") << int(F::Yesterday) << "2017-03-14 23:59:00" << true;
    // Midnight already belongs to the new day, so the day before ends at 23:59:59.
    QTest::newRow("not yesterday") << int(F::Yesterday) << "2017-03-15 00:00:00" << false;
    QTest::newRow("today") << int(F::Today) << "2017-03-15 14:22:05" << true;
    QTest::newRow("tomorrow") << int(F::Tomorrow) << "2017-03-16 00:00:00" << true;
    QTest::newRow("this week from Monday") << int(F::ThisWeek) << "2017-03-13 08:00:00" << true;
    // With Monday as the first day, the current week runs from 13 to 19 March and Sunday the 12th
    // falls in the week before. A week starting on Sunday would turn this result round.
    QTest::newRow("this week not Sunday before") << int(F::ThisWeek) << "2017-03-12 20:00:00" << false;
    QTest::newRow("last week") << int(F::LastWeek) << "2017-03-12 20:00:00" << true;
    // The last day of next week, which runs from 20 to 26 March.
    QTest::newRow("next week") << int(F::NextWeek) << "2017-03-26 10:00:00" << true;
    // Last month is the whole calendar month of February, not the thirty days before today.
    QTest::newRow("last month") << int(F::LastMonth) << "2017-02-28 10:00:00" << true;
    QTest::newRow("this month") << int(F::ThisMonth) << "2017-03-01 00:00:00" << true;
    QTest::newRow("next month") << int(F::NextMonth) << "2017-04-30 10:00:00" << true;
    QTest::newRow("last year") << int(F::LastYear) << "2016-12-31 23:00:00" << true;
    QTest::newRow("this year") << int(F::ThisYear) << "2017-12-31 23:00:00" << true;
    // The last hour of the current year, just short of the next one.
    QTest::newRow("next year") << int(F::NextYear) << "2017-12-31 23:00:00" << false;
    // An empty value matches no day and is not taken for today.
    QTest::newRow("blank is no date") << int(F::Today) << "" << false;
}

void GridFilterTest::dateOperators()
{
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(bool, matches);
    const FilterNode condition = FilterNode::condition("TARIH", FilterOperator(op));
    // Today is passed in, so the result does not depend on the clock. The value arrives as text
    // and is read as a date because of its kind.
    QCOMPARE(FilterMatcher::conditionMatches(condition, ValueKind::Date, value, QDate(2017, 3, 15)), matches);
}

void GridFilterTest::builderSavesAndReopensAFilter()
{
    ScriptedMessageService messages;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("acil.flt"));

    // KOD not like 'A%' and not (Adet > 20 or Oem No is blank), built with the builder's buttons.
    FilterNode saved;
    onDialog<FilterBuilderDialog>([&](FilterBuilderDialog* builder) {
        QVERIFY(builder->emptyLabel()->isVisibleTo(builder));
        // The new condition becomes the current item, and its editors sit in the item's widget,
        // found by object name. Its field stays at the first entry, KOD.
        builder->addCondition();
        QWidget* first = builder->tree()->itemWidget(builder->tree()->currentItem(), 0);
        // An index is set from the enumerator, so the entries of this box must follow the order of
        // FilterOperator.
        first->findChild<QComboBox*>("operator")->setCurrentIndex(int(FilterOperator::NotLike));
        first->findChild<QLineEdit*>("value0")->setText(QStringLiteral("A%"));
        // Back to the root, so that the group is added beside the first condition.
        builder->tree()->setCurrentItem(builder->tree()->topLevelItem(0));
        builder->addGroup();
        QTreeWidgetItem* group = builder->tree()->currentItem();
        builder->tree()
            ->itemWidget(group, 0)
            ->findChild<QToolButton*>("group")
            ->menu()
            ->actions()
            .at(3)
            ->trigger(); // NOT OR
        builder->addCondition();
        QWidget* second = builder->tree()->itemWidget(builder->tree()->currentItem(), 0);
        // The field box lists the grid's columns in their order: 3 is OZELGRUP1, and 2 further
        // down is OZELALAN1.
        second->findChild<QComboBox*>("field")->setCurrentIndex(3);
        second->findChild<QComboBox*>("operator")->setCurrentIndex(int(FilterOperator::Greater));
        second->findChild<QLineEdit*>("value0")->setText(QStringLiteral("20"));
        // The second condition is current now; selecting the group again puts the third one beside
        // it.
        builder->tree()->setCurrentItem(group);
        builder->addCondition();
        QWidget* third = builder->tree()->itemWidget(builder->tree()->currentItem(), 0);
        third->findChild<QComboBox*>("field")->setCurrentIndex(2);
        third->findChild<QComboBox*>("operator")->setCurrentIndex(int(FilterOperator::Blank));

        QVERIFY(!builder->emptyLabel()->isVisibleTo(builder));
        // saveAs() asks for the file name, so the answer has to be waiting before the call.
        messages.answerSave(path);
        QVERIFY(builder->saveAs());
        // A copy, because the tree is still compared after the dialog has closed.
        saved = *builder->filter();
        builder->accept();
    });
    m_grid->showFilterBuilder();
    QCOMPARE(messages.shown.last().kind, QStringLiteral("save"));
    QCOMPARE(messages.shown.last().text, QStringLiteral("Filters (*.flt)|*.flt"));
    QCOMPARE(messages.lastSaveName, QStringLiteral("untitled.flt"));
    // The A codes fall to the first condition. Of the other three, ÇKM-050 has 120, more than 20,
    // so NOT OR drops it; FRN-100 with 10 and İTR-001 with 5 meet neither condition of the group
    // and stay.
    QCOMPARE(codes(), QStringList({"FRN-100", "İTR-001"}));

    // Clear the grid, then open the saved filter in the builder: the same tree, the same rows.
    m_grid->clearFilter();
    // Makes sure the rows seen after reopening come from the file and not from the filter set
    // before.
    QCOMPARE(m_grid->rowCount(), 5);
    onDialog<FilterBuilderDialog>([&](FilterBuilderDialog* builder) {
        messages.answerOpen(path);
        QVERIFY(builder->openFile());
        QCOMPARE(*builder->filter(), saved);
        builder->accept();
    });
    m_grid->showFilterBuilder();
    // The tree must be the same after its way through the file, the builder and the grid,
    // including the group's kind and the order of its children.
    QCOMPARE(m_grid->filter(), saved);
    QCOMPARE(*FilterFile::load(path), saved);

    QCOMPARE(codes(), QStringList({"FRN-100", "İTR-001"}));
    // The group's kind matters: OR in place of NOT OR keeps the other rows.
    FilterNode plainOr = saved;
    // The group was added after the KOD condition, so it is the root's second child.
    plainOr.children[1].groupKind = FilterGroupKind::Or;
    m_grid->setFilter(plainOr);
    // Among the codes not starting with A, only ÇKM-050 exceeds 20 and none has a blank OEM
    // number.
    QCOMPARE(codes(), QStringList({"ÇKM-050"}));
}

void GridFilterTest::builderRefusesAFileItCannotBuild()
{
    ScriptedMessageService messages;
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.flt"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a filter");
    file.close();
    // A well-formed filter this time, but on a field for which the grid has no column.
    const QString foreign = folder.filePath(QStringLiteral("foreign.flt"));
    FilterFile::save(foreign, FilterNode::group(FilterGroupKind::And,
                                                {FilterNode::condition("HAR_TUTAR", FilterOperator::Blank)}));

    for (const QString& path : {broken, foreign}) {
        onDialog<FilterBuilderDialog>([&](FilterBuilderDialog* builder) {
            messages.answerOpen(path);
            // Both files end the same way, with a false result and one message, whether the
            // content can't be read or the field is unknown.
            QVERIFY(!builder->openFile());
            QCOMPARE(messages.lastText(), QStringLiteral("Can't build filter from source"));
            builder->reject();
        });
        m_grid->showFilterBuilder();
    }
    // Neither failed attempt left a filter in the grid.
    QVERIFY(m_grid->filter().isEmpty());
}

void GridFilterTest::filterBoxShowsAndSwitchesTheFilter()
{
    GridFilterPanel* box = m_grid->filterPanel();
    // Without a filter there is nothing to show, so the box starts hidden.
    QVERIFY(box->isHidden());
    // The comparison value 10.0 comes with its own text, 10, and it is this text that the box
    // shows.
    m_grid->setColumnFilter(
        "OZELGRUP1",
        FilterNode::group(FilterGroupKind::Or,
                          {FilterNode::condition("OZELGRUP1", FilterOperator::Less, {10.0}, {"10"}),
                           FilterNode::condition("OZELGRUP1", FilterOperator::Blank)}));
    m_grid->setColumnFilter("OZELALAN1",
                            FilterNode::condition("OZELALAN1", FilterOperator::Equal, {"oem-3"}, {"oem-3"}));
    QVERIFY(!box->isHidden());
    // The box names columns by caption, not by field. Only the text value is quoted, and the OR
    // group keeps its parentheses because it stands inside the AND root.
    QCOMPARE(box->filterText(),
             QStringLiteral("(Adet is less than 10 or Adet is blank) and Oem No equals 'oem-3'"));
    // Only İTR-001 has a number below 10, and it has oem-3 as well.
    QCOMPARE(codes(), QStringList({"İTR-001"}));

    // Switching off shows every row but keeps the tree, so the second click brings the single row
    // back without setting the filter again.
    box->activeBox()->click();
    QCOMPARE(m_grid->rowCount(), 5);
    box->activeBox()->click();
    QCOMPARE(m_grid->rowCount(), 1);
    // Clearing, in contrast, removes the filter itself, and the box hides with it.
    box->clearButton()->click();
    QCOMPARE(m_grid->rowCount(), 5);
    QVERIFY(box->isHidden());
}

QTEST_MAIN(GridFilterTest)
#include "tst_gridfilter.moc"
