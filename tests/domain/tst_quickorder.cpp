// The quick order's rules without windows: the code key, reading the dealer's list and its
// columns, the quantity rule, matching, pricing and merging on a stand-in, and "Sepete Ekle" in
// one transaction.
#include "basket.h"
#include "exampleproduct.h"
#include "productcodekey.h"
#include "quickorder.h"
#include "quickorderbasket.h"
#include "quickorderlookup.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QTest>

using State = QuickOrderLine::State;
// QFETCH and addColumn carry values in a QVariant, so the row and column types must be declared to
// the meta-type system here, at namespace scope and before columns_data uses them.
Q_DECLARE_METATYPE(QuickOrderRows)
Q_DECLARE_METATYPE(QuickOrderColumns)

namespace {

// Passed explicitly to the orders below, because the locale decides how a quantity such as 2,5 or
// 2.5 is read.
const QLocale Turkish(QLocale::Turkish, QLocale::Turkey);

// Products beside the example: two sharing an OEM number, one without a price (no longer sold).
constexpr int SharedA = 990101, SharedB = 990102, Unpriced = 990103;

} // namespace

class TestQuickOrder : public QObject
{
    Q_OBJECT
private:
    // Created in initTestCase, after the default locale has been set, and kept for the whole run.
    std::unique_ptr<StandInSession> s;
    int customer = 0;

    // Takes the same path as a pasted list: text to rows, rows to guessed columns, both to an
    // order, and then the look-up that fills in states and products. The order is returned by
    // value, so a test can go on changing it.
    QuickOrder lookUp(const QString& pasted)
    {
        const QuickOrderRows rows = QuickOrderInput::fromText(pasted);
        QuickOrder order(rows, QuickOrderColumns::guess(rows), Turkish);
        // No progress callback is passed, so a false result is not expected here. QVERIFY cannot
        // be used in a function that returns a value, hence qFatal, which ends the program.
        if (!QuickOrderLookup::run(s->dm(), order))
            qFatal("look-up cancelled");
        return order;
    }
    // Returns the raw QVariant so that a test can tell a product that is not in the basket (null)
    // from a quantity of zero.
    QVariant basketQuantity(int product)
    {
        return s->scalar(QStringLiteral("SELECT MIKTAR FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S"),
                         {{"C", customer}, {"S", product}});
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(Turkish);
        s = std::make_unique<StandInSession>();
        customer = s->dealer().id;
        // The products are added with the dealer's own OZELGRUP5 value, read from the dealer's
        // record rather than written in as a constant.
        const int group = s->scalar("SELECT OZELGRUP5 FROM CARI WHERE ID=:C", {{"C", customer}}).toInt();
        const auto exec = ExampleProduct::namedExec(*s);
        ExampleProduct::add(exec, group);
        ExampleProduct::add(exec, group, SharedA, "ORT-A1", "ORTAK OEM A");
        ExampleProduct::add(exec, group, SharedB, "ORT-B1", "ORTAK OEM B");
        ExampleProduct::add(exec, group, Unpriced, "ESKİ-1", "ESKİ ÜRÜN");
        // Only the example keeps the example's OEM number.
        s->exec("UPDATE STOK SET OZELALAN1=NULL WHERE ID IN (990101, 990102, 990103)");
        // Stored with spaces and small letters on purpose: the look-ups write it as "77.11 ORTAK"
        // and "77 11 ortak", and all of these reduce to the key 7711ORTAK.
        s->exec("UPDATE STOK SET OZELALAN6='77 11 ortak' WHERE ID IN (990101, 990102)");
        // Without a price row the product can still be found by its code, which is what separates
        // NotSold from NotFound below.
        s->exec("DELETE FROM STK_FIYAT WHERE STOKID=990103");
    }

    void keys_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("spaces, dots and dashes") << " 1K0 615.301-aa "
                                                 << "1K0615301AA";
        // Turkish capitals keep the two letters apart: i becomes İ and ı becomes I. A plain
        // upper-casing would turn fi-12 into FI12, the key of the next row, and two different
        // codes would match each other.
        QTest::newRow("dotted i") << "fi-12"
                                  << "Fİ12";
        QTest::newRow("dotless i") << "fı-12"
                                   << "FI12";
        QTest::newRow("Turkish letters") << "çşğüö âîû"
                                         << "ÇŞĞÜÖÂÎÛ";
        QTest::newRow("capitals kept") << "İIÇ"
                                       << "İIÇ";
        QTest::newRow("tab and no-break space") << "AB\t12\u00A03"
                                                << "AB123";
        QTest::newRow("other signs kept") << "a/b_c"
                                          << "A/B_C";
    }
    void keys()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QCOMPARE(ProductCodeKey::of(code), key);
    }

    // The stand-in's key of a product code is the client's key of the same code.
    void databaseKeysAgree()
    {
        // Holds both Turkish i letters, a dash, a dot and a space, so the SQL side and the C++
        // side must agree on casing and on dropped signs at once. The key is ÇİIŞÜX1.
        const QString code = QStringLiteral("çi-ı.ŞÜ x1");
        s->exec("UPDATE STOK SET OZELALAN1=:K WHERE ID=990103", {{"K", code}});
        // No step between the update and this read rebuilds the keys, so KRT_STOK_ANAHTAR has to
        // follow a change in STOK by itself.
        QCOMPARE(
            s->scalar("SELECT ANAHTAR FROM KRT_STOK_ANAHTAR WHERE STOKID=990103 AND KAYNAK=2").toString(),
            ProductCodeKey::of(code));
    }

    // Rows may differ in length: a typed line without a number gives a single cell. Splitting only
    // decides where the quantity begins, so "AB 2,5" yields the cell 2,5 here, although the order
    // refuses that quantity later.
    void input()
    {
        // Spreadsheet cells: tabs, empty cells kept, blank lines dropped.
        QCOMPARE(QuickOrderInput::fromText("Kod\tMiktar\r\nAB-1\t2\r\n\r\n\t5\n"),
                 QuickOrderRows({{"Kod", "Miktar"}, {"AB-1", "2"}, {"", "5"}}));
        // Typed lines: the last word is the quantity when it is a number.
        QCOMPARE(QuickOrderInput::fromText("1K0 615 301  4\nAB-1\nAB 2,5"),
                 QuickOrderRows({{"1K0 615 301", "4"}, {"AB-1"}, {"AB", "2,5"}}));
        // .csv: separator found, quotes, doubled quotes and a line break inside a cell.
        QCOMPARE(QuickOrderInput::fromCsv("\xEF\xBB\xBFKod;Miktar\r\n\"A;1\";2\r\n\"B \"\"x\"\"\nC\";3\r\n"),
                 QuickOrderRows({{"Kod", "Miktar"}, {"A;1", "2"}, {"B \"x\"\nC", "3"}}));
        // The same reader with a comma as separator and bare line feeds; nothing tells it which
        // separator to expect.
        QCOMPARE(QuickOrderInput::fromCsv("a,1\nb,2\n"), QuickOrderRows({{"a", "1"}, {"b", "2"}}));
        // Not UTF-8: the Turkish Windows code page.
        QCOMPARE(QuickOrderInput::fromCsv("\xDD\xFE\xF0;1"), QuickOrderRows({{"İşğ", "1"}}));
        // Cells chosen to break a careless writer: one holds the separator, one holds quotes, one
        // is a Turkish letter and the last is empty. Reading back what toCsv wrote must give the
        // same rows.
        const QuickOrderRows rows{{"Kod", "Durum"}, {"A;1", "yok \"x\""}, {"İ", ""}};
        QCOMPARE(QuickOrderInput::fromCsv(QuickOrderInput::toCsv(rows)), rows);
    }

    void columns_data()
    {
        QTest::addColumn<QuickOrderRows>("rows");
        QTest::addColumn<QuickOrderColumns>("columns");
        // The four values are the code column, the quantity column (-1 for none), whether the
        // first row is headings, and whether the choice is certain. Here "Ürün Kodu" is at index 2
        // and "Miktar" at index 1, so the headings win over the position.
        QTest::newRow("headings") << QuickOrderRows{{"Açıklama", "Miktar", "Ürün Kodu"},
                                                    {"balata", "2", "AB-1"}}
                                  << QuickOrderColumns{2, 1, true, true};
        QTest::newRow("lower-case headings")
            << QuickOrderRows{{"oem no", "adet"}, {"123", "2"}} << QuickOrderColumns{0, 1, true, true};
        QTest::newRow("code, quantity")
            << QuickOrderRows{{"AB-1", "2"}, {"AB-2", "3"}} << QuickOrderColumns{0, 1, false, true};
        // Both columns are numbers, so the content cannot tell them apart and the position
        // decides: code first, quantity second.
        QTest::newRow("numeric codes")
            << QuickOrderRows{{"1001", "2"}, {"1002", "3"}} << QuickOrderColumns{0, 1, false, true};
        QTest::newRow("codes only") << QuickOrderRows{{"AB-1"}, {"AB-2"}}
                                    << QuickOrderColumns{0, -1, false, true};
        // Without headings the first column is taken for the code, although the codes here stand
        // in the second. The last value is false to mark such a choice as unsure.
        QTest::newRow("three columns: a guess")
            << QuickOrderRows{{"balata", "AB-1", "2"}, {"filtre", "AB-2", "3"}}
            << QuickOrderColumns{0, 2, false, false};
    }
    void columns()
    {
        QFETCH(QuickOrderRows, rows);
        QFETCH(QuickOrderColumns, columns);
        QCOMPARE(QuickOrderColumns::guess(rows), columns);
    }

    // The basket entry's quantity rule with the dealer's locale, the reason it refuses a quantity,
    // and the quick order's own limits. Refused quantities are still looked up; refused codes not.
    void refusedLines_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("problem"); // empty: accepted
        QTest::addColumn<bool>("lookedUp");
        QTest::newRow("whole") << "AB"
                               << "3" << Turkish << "" << true;
        QTest::newRow("decimal comma on Turkish") << "AB"
                                                  << "2,5" << Turkish << "Miktar tam sayı olmalı" << true;
        QTest::newRow("decimal point on Turkish") << "AB"
                                                  << "2.5" << Turkish << "Miktar tam sayı olmalı" << true;
        QTest::newRow("decimal point on English") << "AB"
                                                  << "2.5" << QLocale::c() << "" << true;
        QTest::newRow("thousands point") << "AB"
                                         << "1.500" << Turkish << "Miktarda nokta ya da virgül var" << true;
        QTest::newRow("whole with a comma") << "AB"
                                            << "2,0" << Turkish << "Miktarda nokta ya da virgül var" << true;
        QTest::newRow("zero") << "AB"
                              << "0" << Turkish << "Miktar sıfırdan büyük olmalı" << true;
        QTest::newRow("negative fraction") << "AB"
                                           << "-2,5" << Turkish << "Miktar sıfırdan büyük olmalı" << true;
        QTest::newRow("missing") << "AB"
                                 << "" << Turkish << "Miktar yazılmamış" << true;
        QTest::newRow("words") << "AB"
                               << "iki" << Turkish << "Miktar sayısal değil" << true;
        QTest::newRow("no code") << "-."
                                 << "2" << Turkish << "Ürün kodu yazılmamış" << false;
        QTest::newRow("code too long")
            << QString(101, u'A') << "2" << Turkish << "Kod 100 karakterden uzun olamaz" << false;
    }
    void refusedLines()
    {
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        QFETCH(QLocale, locale);
        QFETCH(QString, problem);
        QFETCH(bool, lookedUp);
        const QuickOrder order({{code, quantity}}, QuickOrderColumns{0, 1, false, true}, locale);
        QCOMPARE(order.lineCount(), 1);
        QCOMPARE(order.stateText(0), problem.isEmpty() ? QString("Bulunamadı") : problem);
        QCOMPARE(order.keys().isEmpty(), !lookedUp);
    }

    void matchesPricesAndMerges()
    {
        const QuickOrder order = lookUp("tst 118\t2\n"     // the product code, another writing
                                        "4f0-698-151\t1\n" // its OEM number: the same product
                                        "77.11 ORTAK\t1\n" // two products' second OEM number
                                        "YOK-BÖYLE\t1\n"
                                        "eski-1\t1\n"        // no price: not sold any more
                                        "TST-118\t0\n"       // refused, with its product named
                                        "ort-a1\t2,5\n"      // a fraction of the unit it is sold in
                                        "yok-böyle\t2,5\n"); // a code that matches nothing first
        QCOMPARE(order.lineCount(), 8);
        const QuickOrderLine& found = order.line(0);
        QCOMPARE(found.state, State::Found);
        QCOMPARE(found.product()->id, ExampleProduct::Id);
        QCOMPARE(found.product()->basket.unitPrice, 118.0);
        QCOMPARE(found.product()->stockWord, QString("VAR"));
        QCOMPARE(order.line(1).state, State::Merged);
        QCOMPARE(order.line(1).mergedInto, 0);
        QCOMPARE(order.orderQuantity(0), 3.0);
        QCOMPARE(order.orderAmount(0), 354.0);
        QVERIFY(order.carriesProduct(0));
        QVERIFY(!order.carriesProduct(1));
        // Each line says what became of it: the first carries the second, which went into it.
        QCOMPARE(order.stateText(0), QString("Bulundu, 2. satırla birlikte"));
        QCOMPARE(order.stateText(1), QString("1. satıra eklendi"));
        QCOMPARE(order.line(2).state, State::Several);
        QCOMPARE(order.line(2).candidates.size(), 2);
        QCOMPARE(order.line(3).state, State::NotFound);
        QCOMPARE(order.line(4).state, State::NotSold);
        QCOMPARE(order.line(5).state, State::QuantityRefused);
        QCOMPARE(order.line(5).product()->code, ExampleProduct::Code);
        QCOMPARE(order.line(5).product()->name, ExampleProduct::Name);
        QCOMPARE(order.stateText(5), QString("Miktar sıfırdan büyük olmalı"));
        QCOMPARE(order.line(6).state, State::QuantityRefused);
        QCOMPARE(order.line(6).product()->id, SharedA);
        QCOMPARE(order.stateText(6), QString("Tam ADET olmalı"));
        QCOMPARE(order.line(7).state, State::NotFound);
        QCOMPARE(order.linesToAdd(), QList<int>{0});
        QCOMPARE(order.listLinesToAdd(), 2);
        QCOMPARE(order.leftovers(), QList<int>({2, 3, 4, 5, 6, 7}));
        QCOMPARE(order.leftoverText(), QString("77.11 ORTAK\t1\r\nYOK-BÖYLE\t1\r\neski-1\t1\r\nTST-118\t0\r\n"
                                               "ort-a1\t2,5\r\nyok-böyle\t2,5\r\n"));
    }

    // A code matches before an OEM number: a product whose code is another's OEM number wins.
    void codeBeforeOem()
    {
        // SharedB's code now equals the example's OEM number, so the one key fits two products by
        // different routes.
        s->exec("UPDATE STOK SET KOD='4F0698151' WHERE ID=990102");
        const QuickOrder order = lookUp("4F0698151\t1");
        // Restored before the checks, since a failing QCOMPARE leaves the function and later slots
        // look for ORT-B1.
        s->exec("UPDATE STOK SET KOD='ORT-B1' WHERE ID=990102");
        QCOMPARE(order.line(0).state, State::Found);
        QCOMPARE(order.line(0).product()->id, SharedB);
    }

    // The dealer's choice among several products; choosing a product another line holds merges.
    void choosing()
    {
        QuickOrder order = lookUp("77 11 ortak\t2\nORT-B1\t1");
        QCOMPARE(order.line(0).state, State::Several);
        // The order of the candidates is not assumed, so SharedB is looked for by its id.
        const int b = order.line(0).candidates[0].id == SharedB ? 0 : 1;
        order.choose(0, b);
        QCOMPARE(order.line(0).state, State::Found);
        QCOMPARE(order.line(1).state, State::Merged);
        QCOMPARE(order.orderQuantity(0), 3.0);
        order.choose(0, 1 - b); // changed: nothing to merge any more
        QCOMPARE(order.line(1).state, State::Found);
    }

    void addsInOneTransaction()
    {
        ScriptedMessageService messages;
        TDM& dm = s->dm();
        s->exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});

        QuickOrder order = lookUp("TST-118\t2\nORT-A1\t1\ntst 118\t1");
        QCOMPARE(QuickOrderBasket::add(dm, messages, order), QuickOrderBasket::Outcome::Added);
        QCOMPARE(basketQuantity(ExampleProduct::Id).toDouble(), 3.0);
        QCOMPARE(s->scalar("SELECT TUTAR FROM KRT_BASKET WHERE STOKID=990001").toDouble(), 354.0);
        QCOMPARE(order.line(0).state, State::Added);
        QCOMPARE(order.stateText(0), QString("Sepete eklendi, 3. satırla birlikte"));
        QCOMPARE(order.stateText(2), QString("1. satırla sepete eklendi"));
        QCOMPARE(order.orderQuantity(0), 3.0);
        QCOMPARE(dm.BasketGet->recordCount(), 2);
        // Lines counted as the preview counts them; products named where they are fewer.
        QCOMPARE(messages.lastText(), QString("3 satır sepete eklendi: 2 yeni ürün."));

        // Already in the basket: asked once; Yes adds, No replaces.
        messages.clear();
        order = lookUp("TST-118\t3\nORT-A1\t4");
        messages.answerConfirm(true);
        QuickOrderBasket::add(dm, messages, order);
        QCOMPARE(messages.shown.first().kind, QString("confirm"));
        QVERIFY(messages.shown.first().text.startsWith("Listenizdeki 2 ürün sepetinizde zaten var."));
        QCOMPARE(basketQuantity(ExampleProduct::Id).toDouble(), 6.0);
        QCOMPARE(basketQuantity(SharedA).toDouble(), 5.0);
        QCOMPARE(messages.lastText(),
                 QString("2 satır sepete eklendi: sepetinizde bulunan 2 ürünün miktarı arttırıldı."));
        order = lookUp("TST-118\t3\nORT-B1\t1");
        messages.answerConfirm(false);
        QuickOrderBasket::add(dm, messages, order);
        QCOMPARE(basketQuantity(ExampleProduct::Id).toDouble(), 3.0);
        QCOMPARE(basketQuantity(SharedA).toDouble(), 5.0);
        QCOMPARE(messages.lastText(),
                 QString("2 satır sepete eklendi: 1 yeni ürün; sepetinizde bulunan 1 ürünün "
                         "miktarı listedekiyle değiştirildi."));
        s->exec("DELETE FROM KRT_BASKET WHERE STOKID=990102");

        // A failure on the second line leaves the basket as it was.
        s->exec("CREATE TRIGGER KIRIK BEFORE INSERT ON KRT_BASKET WHEN NEW.STOKID=990102 "
                "BEGIN SELECT RAISE(ABORT, 'kayıt reddedildi'); END");
        order = lookUp("TST-118\t9\nORT-B1\t1");
        messages.answerConfirm(true);
        QVERIFY_THROWS_EXCEPTION(std::exception, QuickOrderBasket::add(dm, messages, order));
        s->exec("DROP TRIGGER KIRIK");
        QCOMPARE(basketQuantity(ExampleProduct::Id).toDouble(), 3.0);
        QVERIFY(basketQuantity(SharedB).isNull());
        QCOMPARE(order.linesToAdd().size(), 2);
    }

    // "İptal" in the progress window: the list stays as it was before the look-up.
    void cancelledLookUp()
    {
        const QuickOrderRows rows = QuickOrderInput::fromText("TST-118\t1\nORT-A1\t2");
        QuickOrder order(rows, QuickOrderColumns::guess(rows), Turkish);
        int calls = 0;
        // The callback returns true on its first call and false on its second, which cancels the
        // look-up partway; run reports that as false.
        QVERIFY(!QuickOrderLookup::run(s->dm(), order, [&calls](int, int) { return ++calls < 2; }));
        QCOMPARE(order.line(0).state, State::NotFound);
        QVERIFY(order.line(0).candidates.isEmpty());
        // Both keys are still waiting, so the look-up can be started again on the same order.
        QCOMPARE(order.keys().size(), 2);
    }

    // Every batch of keys is one statement of the same text; keys beyond a batch are matched too.
    void manyKeys()
    {
        QString pasted;
        // Ten more unknown codes than one statement takes, with the real code last, so that its
        // key falls outside the first batch.
        for (int i = 0; i < QuickOrderLookup::KeysPerStatement + 10; ++i)
            pasted += QStringLiteral("YOK-%1\t1\n").arg(i);
        pasted += "tst-118\t1\n";
        const QuickOrder order = lookUp(pasted);
        QCOMPARE(order.line(order.lineCount() - 1).state, State::Found);
        QCOMPARE(order.line(0).state, State::NotFound);
    }
};

// Starts a QCoreApplication only, so this test needs no display; code that creates a widget would
// fail here.
QTEST_GUILESS_MAIN(TestQuickOrder)
#include "tst_quickorder.moc"
