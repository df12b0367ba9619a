/*
 * Checks how a typed quantity becomes a basket line. QuantityText first judges the form of the
 * text and then converts it under a locale; BasketLineEntry uses the result to add, increase or
 * change a line, and also deletes lines. The database tests each open their own StandInSession and
 * empty the customer's basket. They queue answers in a ScriptedMessageService before the call that
 * asks for them, then compare the result code with the BasketGet dataset, the KRT_BASKET rows or
 * the messages shown.
 */
#include "basket.h"
#include "basketlineentry.h"
#include "quantitytext.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QTest>

// Qt Test runs initTestCase first and then the other private slots in order of declaration. A slot
// ending in _data fills the table for its namesake, which then runs once per row.
class TestBasketEntry : public QObject
{
    Q_OBJECT
private slots:
    // QLocale objects built without arguments take this default, so the tests do not depend on the
    // regional settings of the machine that runs them.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // The form is judged without a locale: the point is the decimal mark and spaces may lead but
    // not trail. One digit beside the point is enough, so "2." and ".5" pass, while "." and "1e"
    // lack a digit they need.
    void numericTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passes");
        QTest::newRow("whole") << "3" << true;
        QTest::newRow("leading spaces and sign") << "  +12" << true;
        QTest::newRow("negative") << "-2" << true;
        QTest::newRow("point decimal") << "2.5" << true;
        QTest::newRow("trailing point") << "2." << true;
        QTest::newRow("leading point") << ".5" << true;
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("signed exponent") << "1.5E-2" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("spaces") << "   " << false;
        QTest::newRow("lone sign") << "+" << false;
        QTest::newRow("trailing space") << "3 " << false;
        // A decimal typed the Turkish way stops at this first step, so addProduct answers it with
        // a message and not with an exception.
        QTest::newRow("comma decimal") << "2,5" << false;
        QTest::newRow("letters") << "3 adet" << false;
        QTest::newRow("exponent without digits") << "1e" << false;
        QTest::newRow("lone point") << "." << false;
    }
    void numericTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, passes);
        QCOMPARE(QuantityText::passesNumericTest(text), passes);
    }

    // On Turkish settings the point is the group separator: only whole numbers get through both
    // steps, and a point is refused, never read as thousands.
    void localeConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("number"); // NaN: refused
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        const double refused = qQNaN();
        QTest::newRow("whole") << "3" << turkish << 3.0;
        QTest::newRow("spaces and sign") << "  +12" << turkish << 12.0;
        QTest::newRow("negative") << "-2" << turkish << -2.0;
        QTest::newRow("exponent") << "1e3" << turkish << 1000.0;
        QTest::newRow("point decimal") << "2.5" << turkish << refused;
        QTest::newRow("point as thousands") << "2.500" << turkish << refused;
        QTest::newRow("one thousand") << "1.000" << turkish << refused;
        // Read with a decimal point this would be 25, a whole number, but the point in the text is
        // enough for a refusal.
        QTest::newRow("point and exponent") << "2.500e1" << turkish << refused;
        // The same text converts under the C locale, which shows that the refusal above depends on
        // the locale and not on the text.
        QTest::newRow("point decimal, point locale") << "2.5" << QLocale::c() << 2.5;
        QTest::newRow("three places, point locale") << "2.500" << QLocale::c() << 2.5;
    }
    void localeConversion()
    {
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(double, number);
        // Each row must get through the first step, so that a refusal below can only come from
        // toNumber.
        QVERIFY(QuantityText::passesNumericTest(text));
        // NaN is not equal to itself, so the marker has to be recognised with qIsNaN and not by
        // comparison.
        if (qIsNaN(number))
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, QuantityText::toNumber(text, locale));
        else
            QCOMPARE(QuantityText::toNumber(text, locale), number);
    }

    void addsIncreasesChangesAndDeletesLines()
    {
        StandInSession s;
        ScriptedMessageService messages;
        TDM& dm = s.dm();
        const int customer = s.dealer().id;
        // The first addProduct must meet an empty basket, or it could ask about an existing line
        // instead of answering Added.
        s.exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        const int productId = s.scalar("SELECT MIN(ID) FROM STOK").toInt();
        int refreshes = 0;
        BasketLineEntry entry(dm, messages);
        // Counts over the whole test. The final value of 1 also shows that adding, increasing and
        // changing the quantity do not add calls to the one from the delete.
        entry.setBasketChanged([&] { ++refreshes; });

        BasketProduct product;
        product.productId = productId;
        product.unitPrice = 2.125;
        product.vatRate = 18;
        product.discount1 = 7;
        product.discount2 = 3;

        // A new line: the price rounds to the even cent before it multiplies.
        QCOMPARE(entry.addProduct(product, "3"), BasketLineEntry::Result::Added);
        // This is a reference to the data module's own dataset, so the checks below see what each
        // call leaves on screen without reopening it.
        Dataset& basket = *dm.BasketGet;
        QCOMPARE(basket.recordCount(), 1);
        QCOMPARE(basket.field("MIKTAR").asFloat(), 3.0);
        // The line keeps the unrounded price; rounding affects only the amount.
        QCOMPARE(basket.field("FIYAT").asFloat(), 2.125);
        // 2.125 becomes 2.12, and 3 x 2.12 is 6.36. Rounding after multiplying would give 6.375
        // and then 6.38.
        QCOMPARE(basket.field("TUTAR").asFloat(), 6.36);
        QCOMPARE(basket.field("ONAY").asInteger(), 1);
        QCOMPARE(s.scalar("SELECT ISKONTO1 FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toDouble(),
                 7.0);

        // Again, declined: nothing written, no second line.
        messages.answerConfirm(false);
        QCOMPARE(entry.addProduct(product, "2"), BasketLineEntry::Result::Declined);
        QCOMPARE(messages.shown.last().text, QString("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"));
        QCOMPARE(messages.shown.last().caption, QString("Onay"));
        QCOMPARE(s.scalar("SELECT MIKTAR FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toDouble(),
                 3.0);

        // Again with Yes: 5 in the basket at the rounded price.
        messages.answerConfirm(true);
        QCOMPARE(entry.addProduct(product, "2"), BasketLineEntry::Result::Increased);
        QCOMPARE(basket.recordCount(), 1);
        QCOMPARE(basket.field("MIKTAR").asFloat(), 5.0);
        // The amount is worked out anew from the total quantity: 5 x 2.12 is 10.6, while 5 x 2.125
        // would round to 10.62.
        QCOMPARE(basket.field("TUTAR").asFloat(), 10.6);

        // Not a number: the message, nothing written.
        QCOMPARE(entry.addProduct(product, "2,5"), BasketLineEntry::Result::NotNumeric);
        QCOMPARE(messages.lastText(), QString("Lütfen Miktar Alanına Sayısal Değer Yazınız"));
        // These two texts pass the numeric test, so the refusal comes from the conversion as an
        // exception. The quantity read afterwards must still be 5.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, entry.addProduct(product, "2.5"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, entry.addProduct(product, "2.500"));
        QCOMPARE(s.scalar("SELECT MIKTAR FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toDouble(),
                 5.0);

        // Change quantity: a bad answer asks again; a cancelled prompt answers its "1".
        messages.answerInput("iki");
        messages.answerInputCancelled();
        QCOMPARE(entry.changeQuantity(), BasketLineEntry::Result::QuantityChanged);
        QCOMPARE(basket.field("MIKTAR").asFloat(), 1.0);
        // A new line starts approved, but a changed quantity takes the approval away.
        QCOMPARE(basket.field("ONAY").asInteger(), 0);
        QCOMPARE(messages.lastText(), QString("Sepet Güncellendi."));

        // Delete: No keeps it, Yes removes it and starts the count refresh.
        messages.answerConfirm(false);
        QCOMPARE(entry.deleteLine(), BasketLineEntry::Result::Declined);
        QCOMPARE(basket.recordCount(), 1);
        messages.answerConfirm(true);
        QCOMPARE(entry.deleteLine(), BasketLineEntry::Result::Deleted);
        QCOMPARE(messages.shown.last().icon, MessageService::Icon::Warning);
        QCOMPARE(basket.recordCount(), 0);
        QCOMPARE(refreshes, 1);
        QCOMPARE(Basket::caption(Basket::lineCount(dm)), QString("Sepetim(0)"));
        QCOMPARE(entry.deleteLine(), BasketLineEntry::Result::NothingToDo);
    }

    // The parameter set is shared by every call: increasing, changing or recalculating one
    // product's line after another product was added must not write the other product's
    // discounts, prices or VAT rate into it.
    void anUpdateKeepsTheLinesOwnDiscountsAndVat()
    {
        StandInSession s;
        ScriptedMessageService messages;
        const int customer = s.dealer().id;
        s.exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        const int first = s.scalar("SELECT MIN(ID) FROM STOK").toInt();
        const int second = s.scalar("SELECT MIN(ID) FROM STOK WHERE ID>:P", {{"P", first}}).toInt();
        BasketLineEntry entry(s.dm(), messages);

        // The values are in the order product, unit price, VAT rate, first discount, second
        // discount.
        BasketProduct kept{first, 50, 18, 10, 5};
        BasketProduct other{second, 9.99, 8, 1, 2};
        QCOMPARE(entry.addProduct(kept, "1"), BasketLineEntry::Result::Added);
        QCOMPARE(entry.addProduct(other, "1"), BasketLineEntry::Result::Added);
        messages.answerConfirm(true);
        // At this point the other product was the last one added, so its 9.99, 8, 1 and 2 are the
        // values that could leak into this line.
        QCOMPARE(entry.addProduct(kept, "2"), BasketLineEntry::Result::Increased);
        s.dm().BasketGet->locate("STOKID", first);
        // No answer is queued for the prompt; the line goes from 3 back to 1, as the comparison
        // below expects.
        QCOMPARE(entry.changeQuantity(), BasketLineEntry::Result::QuantityChanged);
        const int third = s.scalar("SELECT MIN(ID) FROM STOK WHERE ID>:P", {{"P", second}}).toInt();
        // A third product is added just before recalculate, so that values left over from it would
        // show up in both older lines.
        QCOMPARE(entry.addProduct(BasketProduct{third, 3, 1, 4, 4}, "1"), BasketLineEntry::Result::Added);
        Basket::recalculate(s.dm());

        const QString stored =
            "SELECT MIKTAR || ';' || ISKONTO1 || ';' || ISKONTO2 || ';' || KAMPANYAFIYAT || "
            "';' || ISKONTOLUFIYAT || ';' || KDVORAN FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S";
        QCOMPARE(s.scalar(stored, {{"C", customer}, {"S", first}}).toString(),
                 QString("1.0;10.0;5.0;50.0;50.0;18.0"));
        QCOMPARE(s.scalar(stored, {{"C", customer}, {"S", second}}).toString(),
                 QString("1.0;1.0;2.0;9.99;9.99;8.0"));
    }

    // A row without a price (a campaign price without a VAT record or exchange rate, any mode's
    // null price) puts nothing into the basket, not even onto a line the product has already.
    void aProductWithoutAPriceIsRefused()
    {
        StandInSession s;
        ScriptedMessageService messages;
        TDM& dm = s.dm();
        const int customer = s.dealer().id;
        const int product = s.scalar("SELECT MIN(ID) FROM STOK").toInt();
        // COALESCE turns the null sum of an empty basket into 0; without it the whole joined text
        // would be null.
        const QString lines =
            "SELECT COUNT(*) || ';' || COALESCE(SUM(MIKTAR), 0) FROM KRT_BASKET WHERE CARIID=:C";
        s.exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        BasketLineEntry entry(dm, messages);
        Dataset& row = *dm.General;
        // The first pass meets an empty basket, the second a line with quantity 1. Adding 3 must
        // leave both as they are.
        for (bool inBasket : {false, true}) {
            if (inBasket)
                QCOMPARE(entry.addProduct(BasketProduct{product, 10, 20, 0, 0}, "1"),
                         BasketLineEntry::Result::Added);
            for (const ProductOrigin origin :
                 {ProductOrigin::Search, ProductOrigin::Advertisement, ProductOrigin::Campaign}) {
                // The dataset is reused for each origin, so it is closed before it gets its new
                // SQL.
                row.close();
                row.setSql("SELECT :ID AS ID, 20 AS ORAN, NULL AS ISKONTOLUSU, NULL AS DOVIZLITL");
                row.param("ID").setValue(product);
                row.open();
                const BasketProduct unpriced = BasketProduct::fromRow(dm, origin, row);
                messages.clear();
                QCOMPARE(entry.addProduct(unpriced, "3"), BasketLineEntry::Result::NoPrice);
                QCOMPARE(messages.texts(), QStringList{"Bu ürünün fiyatı bulunamadığı için sepete eklenemez. "
                                                       "Lütfen satış temsilcinizle görüşünüz."});
                QCOMPARE(s.scalar(lines, {{"C", customer}}).toString(), QString(inBasket ? "1;1.0" : "0;0"));
            }
        }
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBasketEntry)
#include "tst_basketentry.moc"
