/*
 * Checks that the Turkish table replaces the built-in English grid texts: entry by entry, then by
 * the number replaced, and last in the windows a DataGrid opens. The texts are state shared by the
 * whole process, so each of the three tests first resets them and applies the table itself. The
 * window test gathers what it sees into one list and then searches that list for the replaced
 * texts, so a text that reaches no window is reported by its wording.
 */
#include "customfilterdialog.h"
#include "datagrid.h"
#include "filterbuilderdialog.h"
#include "filterdropdown.h"
#include "griderror.h"
#include "gridfilterpanel.h"
#include "gridtexts.h"
#include "gridtexttable.h"
#include "gridview.h"
#include "groupbybox.h"
#include "modaldialogs.h"
#include "scriptedmessageservice.h"
#include "standinfixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Every text a window shows: titles, labels, buttons, hints, list and menu entries.
QStringList visibleTexts(QWidget* root)
{
    // The title is taken from the root alone. Its tooltip enters again in the loop, which does no
    // harm because callers only search the list.
    QStringList texts{root->windowTitle(), root->toolTip()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants without the root itself, so the root is added to have its
    // own text read too.
    widgets.prepend(root);
    for (QWidget* w : std::as_const(widgets)) {
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        // Menu entries are actions, not child widgets with a text, so they have to be fetched
        // through the button that owns the menu. Submenus are not followed.
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->menu())
            for (QAction* action : tool->menu()->actions())
                texts << action->text();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            texts << line->placeholderText();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        // The iterator walks nested items as well as top-level ones, so groups inside groups are
        // included. Only column 0 is read.
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                texts << (*it)->text(0);
        // This also matches QListWidget, which derives from QListView. Going through the model
        // reads rows that are scrolled out of sight.
        if (auto* list = qobject_cast<QListView*>(w))
            for (int i = 0; i < list->model()->rowCount(); ++i)
                texts << list->model()->index(i, 0).data().toString();
    }
    texts.removeAll(QString());
    return texts;
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and turkishTable once for each row that
// turkishTable_data adds.
class GridTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void turkishTable_data();
    void turkishTable();
    void onlyTheTableIsReplaced();
    void turkishTextsInTheGridsOwnWindows();
};

void GridTextsTest::initTestCase()
{
    // Only QLocale objects created afterwards take the new default, so it is set before a test
    // builds its first window.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void GridTextsTest::turkishTable_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("turkish");
    QTest::addColumn<int>("texts"); // how many built-in texts carry the English text
    // Rows are keyed by the English wording, not by GridText, so a built-in text whose English
    // wording changes is no longer found and its row fails.
    const char* rows[][2] = {
        {"You cannot create recursive levels", "Yinelemeli seviyeler oluşturamazsınız"},
        {"Delete record?", "Kayıt silinsin mi ?"},
        {"Delete all selected records?", "Seçili tüm kayıtlar silinsin mi ?"},
        {"<No data to display>", "<Gösterilecek kayıt yok>"},
        {"Click here to add a new row", "Yeni satır eklemek için buraya tıklayın"},
        {"<Filter is Empty>", "<Filtre boş>"},
        {"Customization", "Özelleştirme"},
        {"Columns", "Sütunlar"},
        {"Drag a column header here to group by that column",
         "Gruplamak istediğiniz kolonu buraya sürükleyin"},
        {"Customize...", "Özelleştir"},
        {"Click here to show/hide/move columns", "Görünür sütunları seçmek için tıklayın"},
        {"Bands", "Bantlar"},
        {"Click here to show/hide/move bands", "Görünür bantları seçmek için tıklayın"},
        {"Rows", "Satırlar"},
        {"Missing an intermediary component!\nPlease add a %s component to the form.",
         "Bulunamayan aracı bileşen!\nLütfen bir %s bileşeni forma ekleyin."},
        {"cxGrid does not exist", "cxGrid yok"},
        {"Component does not exist", "Bileşen yok"},
        {"Import error", "İçe aktarım hatası"},
        {"Grid view does not exist", "Grid görünümü yok"},
        {"equals", "eşit"},
        {"does not equal", "eşit değil"},
        {"is less than", "küçük"},
        {"is less than or equal to", "küçük veya eşit"},
        {"is greater than", "büyük"},
        {"is greater than or equal to", "büyük veya eşit"},
        {"like", "içerir"},
        {"not like", "içermez"},
        {"between", "arasında"},
        {"not between", "arasında değil"},
        {"in", "içinde olan"},
        {"not in", "içinde olmayan"},
        {"is yesterday", "dün"},
        {"is today", "bugün"},
        {"is tomorrow", "yarın"},
        {"is last week", "geçen hafta"},
        {"is last month", "geçen ay"},
        {"is last year", "geçen sene"},
        {"is this week", "bu hafta"},
        {"is this month", "bu ay"},
        {"is this year", "bu sene"},
        {"is next week", "gelecek hafta"},
        {"is next month", "gelecek ay"},
        {"is next year", "gelecek sene"},
        {"and", "ve"},
        {"or", "veya"},
        {"not", "değil"},
        {"blank", "boş"},
        {"is blank", "boşluk"},
        {"is not blank", "boşluk değil"},
        {"begins with", "ile başlayan"},
        {"does not begin with", "ile başlamayan"},
        {"ends with", "ile biten"},
        {"does not end with", "ile bitmeyen"},
        {"contains", "içeren"},
        {"does not contain", "içermeyen"},
        {"(All)", "Hepsi"},
        {"(Custom...)", "Özel..."},
        {"(Blanks)", "(Boş olanlar)"},
        {"(NonBlanks)", "(Boş olmayanlar)"},
        {"AND", "VE"},
        {"OR", "VEYA"},
        {"NOT AND", "VE DEĞİL"},
        {"NOT OR", "VEYA DEĞİL"},
        {"Filter", "Filtre"},
        {"Add &Condition", "&Koşul ekle"},
        {"Add &Group", "&Grup ekle"},
        {"&Remove Row", "&Satır kaldır"},
        {"Clear &All", "Hepsini &temizle"},
        {"press the button to add a new condition", "yeni koşul eklemek için tuşa basın"},
        {"applies to the following conditions", "aşağıdaki koşulları uygulayın"},
        {"<root>", "<kök>"},
        {"<empty>", "<boş>"},
        {"Can't build filter from source", "Kaynaktan filtrelenemiyor"},
        {"Custom Filter", "Özel filtre"},
        {"Invalid value", "Geçersiz değer"},
        {"Use", "Kullan"},
        {"to represent any single character", "tek karakteri temsil etmek için"},
        {"to represent any series of characters", "peş peşe karakterleri temsil etmek için"},
        {"Show rows where:", "Satırları goster"},
        {"Filter builder", "Filtre hazırlayıcı"},
        {"untitled.flt", "isimsiz.flt"},
        {"Open an existing filter", "Filtre aç"},
        {"Save the active filter to file", "Geçerli filtreyi kaydet"},
        {"&Save As...", "&Farklı kaydet"},
        {"&Open...", "&Aç..."},
        {"&Apply", "&Uygula"},
        {"OK", "Tamam"},
        {"Cancel", "İptal"},
        {"Filters (*.flt)|*.flt", "Filtreler (*.flt)|*.flt"},
    };
    for (const auto& row : rows) {
        const QString english = QString::fromUtf8(row[0]);
        // The comparison is case-sensitive: "AND" and "OR" are each carried by two built-in texts,
        // while the lower-case "and" and "or" are rows of their own with a count of 1. The 89 rows
        // plus these two extra carriers make the 91 replacements expected below.
        const bool pair = english == QLatin1String("AND") || english == QLatin1String("OR");
        // The English text doubles as the row's name, so a failure names the entry it concerns.
        QTest::newRow(row[0]) << english << QString::fromUtf8(row[1]) << (pair ? 2 : 1);
    }
}

void GridTextsTest::turkishTable()
{
    QFETCH(QString, english);
    QFETCH(QString, turkish);
    QFETCH(int, texts);
    // Runs again for each row, so that no row depends on what an earlier one left in the shared
    // texts.
    GridTexts::resetToDefaults();
    applyGridTextTable();
    int found = 0;
    for (int id = 0; id < GridTexts::count(); ++id) {
        // englishText must keep returning the built-in wording after the table is applied;
        // otherwise a replaced text could not be found here.
        if (GridTexts::englishText(GridText(id)) != english)
            continue;
        ++found;
        QCOMPARE(GridTexts::text(GridText(id)), turkish);
    }
    // Without this count, an English text that no id carries would pass, since the loop would have
    // compared nothing.
    QCOMPARE(found, texts);
}

void GridTextsTest::onlyTheTableIsReplaced()
{
    GridTexts::resetToDefaults();
    applyGridTextTable();
    int replaced = 0;
    // The comparison yields 0 or 1, so the sum counts the ids whose text differs from the built-in
    // one.
    for (int id = 0; id < GridTexts::count(); ++id)
        replaced += GridTexts::text(GridText(id)) != GridTexts::englishText(GridText(id));
    // Catches a table entry that has no row in turkishTable_data, which the test by rows cannot
    // notice.
    QCOMPARE(replaced, 91);
    QCOMPARE(GridTexts::text(GridText::SortAscending), QStringLiteral("Sort Ascending"));
    // Applying again changes nothing.
    applyGridTextTable();
    QCOMPARE(GridTexts::text(GridText::NoDataToDisplay), QStringLiteral("<Gösterilecek kayıt yok>"));
}

// Opens the windows one after another and reads each while it is open. Some texts show only in a
// certain state, such as an empty grid or a refused value, so the steps create those states on
// purpose.
void GridTextsTest::turkishTextsInTheGridsOwnWindows()
{
    // The grid is built and shown with the English texts, so the check of emptyText below fails if
    // an open grid does not follow the table.
    GridTexts::resetToDefaults();
    // Declared before the grid, so that it is destroyed after it.
    StandInFixture db;
    // One row leaves OZELALAN1 null and the other fills it, so the drop-down has both blank and
    // non-blank values to offer.
    db.exec(QStringLiteral(
        "INSERT INTO STOK (ID, KOD, ADI, OZELALAN1) VALUES (1, 'FRN-100', 'Fren balatası', NULL),"
        " (2, 'ABS-220', 'ABS sensörü', 'OEM-7');"));
    DataGrid grid;
    grid.setColumns({GridColumn::text("KOD", "Ürün Kodu"), GridColumn::text("ADI", "Ürün Adı"),
                     GridColumn::text("OZELALAN1", "Oem No"), GridColumn::date("TARIH", "Tarih")});
    grid.setFilterButtonsVisible(true);
    grid.setGroupByBoxVisible(true);
    grid.setRowSizingAllowed(true);
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // The main window applies the table once; grids already open follow.
    applyGridTextTable();
    // From here on, messages and file prompts raised by the dialogs are recorded and answered by
    // this object instead of waiting for a user.
    ScriptedMessageService messages;
    QStringList seen;

    // Read before a dataset is set, while the grid has no rows and this text applies.
    QCOMPARE(grid.emptyText(), QStringLiteral("<Gösterilecek kayıt yok>"));
    seen << grid.emptyText() << visibleTexts(&grid);
    // The added NULL column supplies the TARIH field that the grid declares as a date, which the
    // custom filter dialog needs below.
    grid.setDataset(db.open(QStringLiteral("SELECT *, NULL AS TARIH FROM STOK ORDER BY ID"), &grid));

    FilterDropDown* dropDown = grid.showFilterDropDown("OZELALAN1");
    seen << visibleTexts(dropDown);
    dropDown->close();

    // The handler is registered before the call that opens the dialog, because that call does not
    // return until the dialog is closed.
    onDialog<CustomFilterDialog>([&](CustomFilterDialog* dialog) {
        seen << visibleTexts(dialog);
        dialog->setCondition(0, FilterOperator::Greater, QStringLiteral("dün değil"));
        // Accepting is expected to be refused with a message, which is read next. The dialog is
        // then still open, so reject() has to end it.
        dialog->accept(); // not a date
        seen << messages.lastText();
        dialog->reject();
    });
    grid.showCustomFilterDialog("TARIH");

    onDialog<FilterBuilderDialog>([&](FilterBuilderDialog* builder) {
        // Collected again after each step, because the texts of a group row and of a condition row
        // exist only once such a row has been added.
        seen << visibleTexts(builder);
        builder->addGroup();
        seen << visibleTexts(builder);
        builder->addCondition();
        seen << visibleTexts(builder);
        builder->removeRow(); // a condition without its value would stop the save with "Invalid value"
        // The answer names no file. The step is there for what the service records about the
        // prompt: the file filter and the proposed name.
        messages.answerSave(QString());
        builder->saveAs();
        seen << messages.shown.last().text << messages.lastSaveName;
        // The folder is deleted when the handler ends, so the file has to be opened by the builder
        // before that.
        QTemporaryDir folder;
        QFile junk(folder.filePath("x.flt"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // Valid JSON without a filter in it, to bring up the message that no filter can be built
        // from the source.
        junk.write("{}");
        // Closing writes out the buffered bytes; before that the builder could read an empty file.
        junk.close();
        messages.answerOpen(junk.fileName());
        builder->openFile();
        seen << messages.lastText();
        builder->reject();
    });
    grid.showFilterBuilder();

    // Chosen so that one filter text holds many words of the table: NotAnd gives "değil (... ve
    // ...)", Equal with a null value "eşit boş", Blank "boşluk", and Between "arasında 'A' ve
    // 'C'". The columns appear by caption, KOD as "Ürün Kodu".
    grid.setFilter(FilterNode::group(
        FilterGroupKind::NotAnd,
        {FilterNode::condition("KOD", FilterOperator::Equal, {QVariant()}),
         FilterNode::group(FilterGroupKind::Or,
                           {FilterNode::condition("ADI", FilterOperator::Blank),
                            FilterNode::condition("ADI", FilterOperator::Between, {"A", "C"})})}));
    const QString filterText = grid.filterPanel()->filterText();
    QCOMPARE(
        filterText,
        QStringLiteral("değil (Ürün Kodu eşit boş ve (Ürün Adı boşluk veya Ürün Adı arasında 'A' ve 'C'))"));
    // Split into words because the search below does not look in the middle of a string: "veya"
    // stands between two conditions and would be missed in the whole sentence.
    seen << filterText.split(u' ') << visibleTexts(grid.filterPanel());

    grid.showColumnChooser();
    seen << visibleTexts(grid.columnChooser());
    try {
        // A grid as its own detail is the recursion that the GridError text speaks of. If nothing
        // were thrown, that text would turn up in the missing list.
        grid.setDetailGrid(&grid);
    } catch (const GridError& error) {
        seen << QString::fromUtf8(error.what());
    }

    // Texts of features no screen uses (deleting, inserting, bands, design-time errors) have no window.
    const QSet<GridText> withoutWindow = {GridText::DeleteRecordQuestion,
                                          GridText::DeleteSelectedRecordsQuestion,
                                          GridText::NewItemRowInfo,
                                          GridText::Bands,
                                          GridText::BandsCustomizationHint,
                                          GridText::Rows,
                                          GridText::MissingIntermediaryComponent,
                                          GridText::GridDoesNotExist,
                                          GridText::ComponentDoesNotExist,
                                          GridText::ImportError,
                                          GridText::ViewDoesNotExist};
    QStringList missing;
    // Relies on the replaced texts having the ids 0 to 90, the same 91 as above. A text inserted
    // among them shifts this bound.
    for (int id = 0; id < 91; ++id) {
        const QString text = GridTexts::text(GridText(id));
        if (withoutWindow.contains(GridText(id)))
            continue;
        // Hint lines put the wildcard between "Use" and the rest.
        const bool shown =
            seen.contains(text) || std::any_of(seen.cbegin(), seen.cend(), [&](const QString& s) {
                // The space keeps a word from matching part of a longer one: "boş" is not found in
                // "boşluk değil", but "Kullan" is found at the start of a hint line.
                return s.startsWith(text + u' ') || s.endsWith(u' ' + text);
            });
        if (!shown)
            missing << text;
    }
    // Reports the missing texts together, so one run shows the full list.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
}

// QTEST_MAIN creates the application object that widgets need. The moc output is included because
// the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(GridTextsTest)
#include "tst_gridtexts.moc"
