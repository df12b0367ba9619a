#include "basket.h"
#include "basketlineentry.h"
#include "ordersubmission.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QMutex>
#include <QTest>
#include <QThread>

namespace {

// The worked example: FIYAT 118 with 18 % VAT, quantity 2, matrix discounts 10 and 5.
struct Example
{
    int productId = 0;
    int plainProductId = 0;
    int deliveryTypeId = 0;
};

Example prepareExample(StandInSession& s)
{
    Example e;
    const int customer = s.dealer().id;
    const int customerGroup = s.dm().Cari->field("OZELGRUP5").asInteger();
    // The customer starts without a basket and without earlier orders, so numbering starts at 0001.
    s.exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
    // The lines go before the headers, because the sub-select finds them through the headers; the
    // other way round it would match nothing and leave the lines orphaned.
    s.exec("DELETE FROM SIP_HAR WHERE FISID IN (SELECT ID FROM SIPARIS WHERE CARIID=:C)", {{"C", customer}});
    s.exec("DELETE FROM SIPARIS WHERE CARIID=:C", {{"C", customer}});
    s.exec("INSERT INTO KDV (ID, ORAN, IZAH) VALUES (9018, 18, 'KDV 18')");
    s.exec("INSERT INTO STOK (ID, KOD, ADI, KDVID, OZELGRUP8) VALUES (990001, 'ORN-1', 'ÖRNEK BALATA', 9018, "
           "99077)");
    s.exec("INSERT INTO STOK (ID, KOD, ADI, KDVID, OZELGRUP8) VALUES (990002, 'ORN-2', 'ÖRNEK FİLTRE', 9018, "
           "99078)");
    s.exec(
        "INSERT INTO ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1, ISKONTO2) VALUES (:G, 99077, 10, 5)",
        {{"G", customerGroup}});
    // BIRIMID 5 is the value the sent line must carry later; a changed id here has to be changed
    // in that check too.
    s.exec("INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) VALUES (990001, 0, 5, 1)");
    e.productId = 990001;
    e.plainProductId = 990002;
    e.deliveryTypeId = s.scalar("SELECT MIN(ID) FROM GRUP WHERE TIP=1201").toInt();
    return e;
}

// Adds a product through the same entry class the client uses, so the basket row gets its amounts
// and its approval from there; tests that submit straight after this call rely on the line
// arriving approved. The price includes the 18 % VAT: 118 here becomes 100 on the order line. A
// failed QCOMPARE leaves this helper alone, so the calling test still runs on, though it is marked
// as failed.
void addToBasket(StandInSession& s, ScriptedMessageService& messages, int productId, double price,
                 const QString& quantity)
{
    BasketLineEntry entry(s.dm(), messages);
    BasketProduct product;
    product.productId = productId;
    product.unitPrice = price;
    product.vatRate = 18;
    QCOMPARE(entry.addProduct(product, quantity), BasketLineEntry::Result::Added);
}

// Changes the approval through the basket dataset, as an edit followed by a post. The dataset is
// reopened first so that locate searches the present rows, among them lines added or sent since it
// was last read. The product must be in the basket, otherwise the check fails and nothing is
// edited.
void setApproval(StandInSession& s, int productId, int approved)
{
    Dataset& basket = *s.dm().BasketGet;
    Basket::reopen(s.dm());
    QVERIFY(basket.locate("STOKID", productId));
    basket.edit();
    basket.field("ONAY").setValue(approved);
    basket.post();
}

// The two roads of an order: the server's one-call step (the stand-in has B2B_SIPARIS_GONDER, as a
// server with the kit has), and the client's line-by-line road of a server without it.
enum class Road
{
    ServerStep,
    LineByLine
};

// A case run once on each road an order can take.
void addBothRoads()
{
    QTest::addColumn<Road>("road");
    QTest::newRow("server step") << Road::ServerStep;
    QTest::newRow("line by line") << Road::LineByLine;
}

void takeRoad(StandInSession& s, Road road)
{
    if (road == Road::LineByLine)
        s.exec("DELETE FROM STANDIN_PROCEDURES WHERE NAME='B2B_SIPARIS_GONDER'");
}

// Binds the customer just when the statement has a :C. Counts over a whole table take the same
// argument and leave it unused.
int count(StandInSession& s, const QString& sql, int customer)
{
    return s.scalar(sql, sql.contains(":C") ? QVariantMap{{"C", customer}} : QVariantMap{}).toInt();
}

} // namespace

// Lets QTest carry a Road in a data column and QFETCH take it out again. It stands outside the
// unnamed namespace because the macro specialises a template of Qt's global namespace.
Q_DECLARE_METATYPE(Road)

class TestOrderSubmission : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests, so that whatever formats or reads numbers through the default
    // QLocale uses Turkish rules, with a decimal comma, whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void sendsApprovedLinesWithTheWorkedExampleValues_data() { addBothRoads(); }
    // Follows two orders of one customer through the same submission object. The first leaves an
    // unapproved line behind; the second picks that line up with a new one, which shows that
    // numbering, line numbers and the note start afresh for each order.
    void sendsApprovedLinesWithTheWorkedExampleValues()
    {
        QFETCH(Road, road);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService messages;
        const Example e = prepareExample(s);
        addToBasket(s, messages, e.productId, 118, "2");
        addToBasket(s, messages, e.plainProductId, 10, "1");
        setApproval(s, e.plainProductId, 0);

        int refreshes = 0;
        OrderSubmission submission(s.dm(), messages);
        // The callback counts how often the submission reports a changed basket; one sent order
        // must report it once.
        submission.setBasketChanged([&] { ++refreshes; });
        QCOMPARE(submission.submit(e.deliveryTypeId, "Kargo ile\r\ngönderiniz"),
                 OrderSubmission::Outcome::Sent);

        const int customer = s.dealer().id;
        QCOMPARE(submission.orderNumber(), QString("B2B-%1-0001").arg(customer));
        Dataset header(s.dm().ErpConnection, "h", Dataset::Kind::Query);
        header.setSql("SELECT * FROM SIPARIS WHERE ID=:ID");
        header.param("ID").setValue(submission.headerId());
        header.open();
        QCOMPARE(header.field("FISNO").asString(), submission.orderNumber());
        // Price 118 without its 18 % VAT is 100, times 2 gives 200. The discounts are taken one
        // after the other: 10 % of 200 is 20, then 5 % of the remaining 180 is 9, together 29,
        // leaving 171. The VAT of 36 is 18 % of the undiscounted 200, and 171 plus 36 gives 207.
        // The unapproved product at 10 must not show in any of these sums.
        QCOMPARE(header.field("STOKTOPLAM").asFloat(), 200.0);
        QCOMPARE(header.field("KALEMISKTOPLAM").asFloat(), 29.0);
        QCOMPARE(header.field("KALEMKDVTOPLAM").asFloat(), 36.0);
        QCOMPARE(header.field("ARATOPLAM").asFloat(), 171.0);
        QCOMPARE(header.field("GENELTOPLAM").asFloat(), 207.0);
        QCOMPARE(header.field("OZELGRUP2").asInteger(), e.deliveryTypeId);
        QCOMPARE(header.field("NOTLAR").asString(), QString("Kargo ile\r\ngönderiniz"));
        QCOMPARE(header.field("CARIID").asInteger(), customer);

        Dataset lines(s.dm().ErpConnection, "l", Dataset::Kind::Query);
        lines.setSql("SELECT * FROM SIP_HAR WHERE FISID=:ID ORDER BY SIRANO");
        lines.param("ID").setValue(submission.headerId());
        lines.open();
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.field("SIRANO").asInteger(), 1);
        QCOMPARE(lines.field("KARTID").asInteger(), e.productId);
        QCOMPARE(lines.field("FIYAT").asFloat(), 100.0);
        QCOMPARE(lines.field("TUTAR").asFloat(), 200.0);
        QCOMPARE(lines.field("KDVMATRAHI").asFloat(), 171.0);
        QCOMPARE(lines.field("KDVTUTARI").asFloat(), 36.0);
        // The two discount amounts are kept apart on the line, and the second is worked out on
        // what the first leaves: 9 is 5 % of 180, where 5 % of 200 would be 10.
        QCOMPARE(lines.field("ISKONTO1TUTAR").asFloat(), 20.0);
        QCOMPARE(lines.field("ISKONTO2TUTAR").asFloat(), 9.0);
        QCOMPARE(lines.field("BIRIMID").asInteger(), 5);

        // Only the approved line left the basket; the screen shows what remains.
        QCOMPARE(s.dm().BasketGet->recordCount(), 1);
        QCOMPARE(s.dm().BasketGet->field("STOKID").asInteger(), e.plainProductId);
        QCOMPARE(messages.lastText(), QString("Sipariş Tamamlandı"));
        QCOMPARE(refreshes, 1);

        // The next order of the customer counts on; it carries two lines, numbered 1 and 2, and
        // the first order keeps its own line.
        const int firstHeader = submission.headerId();
        setApproval(s, e.plainProductId, 1);
        addToBasket(s, messages, e.productId, 118, "1");
        QCOMPARE(submission.submit(e.deliveryTypeId, QString()), OrderSubmission::Outcome::Sent);
        QCOMPARE(submission.orderNumber(), QString("B2B-%1-0002").arg(customer));
        // The inner select sorts before group_concat joins, so the text shows the numbers in line
        // order. A numbering that ran on from the first order would give 2,3 here.
        QCOMPARE(
            s.scalar(
                 "SELECT group_concat(SIRANO, ',') FROM (SELECT SIRANO FROM SIP_HAR WHERE FISID=:ID ORDER BY "
                 "SIRANO)",
                 {{"ID", submission.headerId()}})
                .toString(),
            QString("1,2"));
        // Sorted by product and not by line number, so the check asks which products were sent and
        // leaves open which of them came first.
        QCOMPARE(
            s.scalar(
                 "SELECT group_concat(KARTID, ',') FROM (SELECT KARTID FROM SIP_HAR WHERE FISID=:ID ORDER BY "
                 "KARTID)",
                 {{"ID", submission.headerId()}})
                .toString(),
            QString("%1,%2").arg(e.productId).arg(e.plainProductId));
        QCOMPARE(s.scalar("SELECT COUNT(*) FROM SIP_HAR WHERE FISID=:ID", {{"ID", firstHeader}}).toInt(), 1);
        // The second order was sent without a note, so nothing of the first order's note may
        // appear. A NULL column and an empty text both pass, as both compare equal to an empty
        // QString.
        QCOMPARE(
            s.scalar("SELECT NOTLAR FROM SIPARIS WHERE ID=:ID", {{"ID", submission.headerId()}}).toString(),
            QString());
    }

    // A title or an address longer than the header procedure declares is cut to that length:
    // Microsoft's driver would refuse it (22001) and lose the order, FreeTDS would cut it.
    void longTitleAndAddressAreCutToTheDeclaredLengths_data() { addBothRoads(); }
    void longTitleAndAddressAreCutToTheDeclaredLengths()
    {
        QFETCH(Road, road);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService messages;
        const Example e = prepareExample(s);
        const int customer = s.dealer().id;
        const QString title("ÖZTÜRK OTOMOTİV YEDEK PARÇA İTHALAT İHRACAT SANAYİ VE TİCARET LİMİTED ŞİRKETİ");
        const QString street("ATATÜRK MAHALLESİ GAZİ MUSTAFA KEMAL PAŞA BULVARI NO: 112/4");
        s.exec("UPDATE CARI SET ADI=:A WHERE ID=:C", {{"A", title}, {"C", customer}});
        // The customer's dataset is already open, since prepareExample read the group from it;
        // without the refresh it would still hold the old title.
        s.dm().Cari->refresh();
        // Other addresses of this section are removed first, so that the long one is the only one
        // the header can take.
        s.exec("DELETE FROM ADRES WHERE BOLUMID=11200 AND KARTID=:C", {{"C", customer}});
        s.exec(
            "INSERT INTO ADRES (KARTID, BOLUMID, ADRES1, ILCE, POSTAKODU) VALUES (:C, 11200, :A, 'ÇUKUROVA', "
            "'01170-123456')",
            {{"C", customer}, {"A", street}});
        addToBasket(s, messages, e.productId, 118, "2");

        OrderSubmission submission(s.dm(), messages);
        QCOMPARE(submission.submit(e.deliveryTypeId, QString()), OrderSubmission::Outcome::Sent);
        // A column name cannot be bound as a parameter, so it is put into the statement text; the
        // names come from the checks below.
        auto header = [&](const char* column) {
            return s
                .scalar(QStringLiteral("SELECT %1 FROM SIPARIS WHERE ID=:ID").arg(column),
                        {{"ID", submission.headerId()}})
                .toString();
        };
        // The lengths count characters, not UTF-8 bytes, which matters with Turkish letters. The
        // 77 characters of the title stop at 60, inside the word TİCARET, and the street stops at
        // 40, inside PAŞA. The district fits and stays whole, and the twelve characters of the
        // postcode become ten.
        QCOMPARE(header("CARIADI"), title.left(60));
        QCOMPARE(header("ADRES1"), street.left(40));
        QCOMPARE(header("ILCE"), QString("ÇUKUROVA"));
        QCOMPARE(header("POSTAKODU"), QString("01170-1234"));
    }

    // The same basket sent by either road gives the same header and lines, column for column: a
    // line with a discount, one without a VAT rate, one without a unit row, two at once.
    void bothRoadsLandTheSameRows()
    {
        // Sends the basket in a session of its own and returns everything it left as text: one
        // entry for the header, one for each line, and last the number of basket rows. Both runs
        // start from the same prepared rows, so a difference in the lists comes from the road.
        auto send = [](Road road) {
            StandInSession s;
            takeRoad(s, road);
            ScriptedMessageService messages;
            const Example e = prepareExample(s);
            s.exec("INSERT INTO STOK (ID, KOD, ADI, OZELGRUP8) VALUES (990003, 'ORN-3', 'KDVSİZ', 99077)");
            addToBasket(s, messages, e.productId, 118, "2");
            addToBasket(s, messages, e.plainProductId, 10.35, "3");
            addToBasket(s, messages, 990003, 7.5, "4");
            OrderSubmission submission(s.dm(), messages);
            // A failed send returns a single entry. Two roads that both failed would give equal
            // lists, and it is the size check after the runs that catches this.
            if (submission.submit(e.deliveryTypeId, "Aynı satırlar") != OrderSubmission::Outcome::Sent)
                return QStringList{QStringLiteral("not sent")};
            QStringList rows;
            auto read = [&](const QString& sql, const QStringList& skipped) {
                Dataset d(s.dm().ErpConnection, "rows", Dataset::Kind::Query);
                d.setSql(sql);
                d.param("ID").setValue(submission.headerId());
                d.open();
                for (d.first(); !d.eof(); d.next()) {
                    // Each value is written with its column name, so a mismatch names the column.
                    // Columns are taken from the result itself, so a column added to the table is
                    // compared without a change here.
                    QStringList values;
                    for (int c = 0; c < d.fieldCount(); ++c)
                        if (!skipped.contains(d.fieldAt(c).name()))
                            values << d.fieldAt(c).name() + '=' + d.fieldAt(c).asString();
                    rows << values.join(' ');
                }
            };
            // Left out are the row ids, the line's link to its header and FISSAAT, which need not
            // agree between two separate submissions.
            read("SELECT * FROM SIPARIS WHERE ID=:ID", {"ID", "FISSAAT"});
            read("SELECT * FROM SIP_HAR WHERE FISID=:ID ORDER BY SIRANO", {"ID", "FISID"});
            rows << s.scalar("SELECT COUNT(*) FROM KRT_BASKET WHERE CARIID=:C", {{"C", s.dealer().id}})
                        .toString();
            return rows;
        };
        const QStringList server = send(Road::ServerStep);
        QCOMPARE(server.size(), 5); // the header, three lines, the basket emptied
        QCOMPARE(server, send(Road::LineByLine));
    }

    void refusesWithoutApprovedLinesOrDeliveryType_data() { addBothRoads(); }
    // Takes away one condition at a time: first a delivery type with nothing approved, then an
    // approved line with no delivery type. Each refusal has its own outcome and message, and
    // afterwards neither the orders nor the basket may have changed.
    void refusesWithoutApprovedLinesOrDeliveryType()
    {
        QFETCH(Road, road);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService messages;
        const Example e = prepareExample(s);
        addToBasket(s, messages, e.productId, 118, "2");
        setApproval(s, e.productId, 0);
        const int customer = s.dealer().id;
        const int ordersBefore = count(s, "SELECT COUNT(*) FROM SIPARIS WHERE CARIID=:C", customer);

        OrderSubmission submission(s.dm(), messages);
        QCOMPARE(submission.submit(e.deliveryTypeId, "x"), OrderSubmission::Outcome::NothingApproved);
        QCOMPARE(messages.lastText(),
                 QString("Lütfen sepete ürün ekleyin ya da sepetteki ürünlerden sipariş etmek "
                         "istediklerinize onay verin."));
        QCOMPARE(s.dm().BasketGet->recordCount(), 1); // the full basket again, not an empty grid

        setApproval(s, e.productId, 1);
        QCOMPARE(submission.submit(std::nullopt, "x"), OrderSubmission::Outcome::NoDeliveryType);
        QVERIFY(messages.lastText().contains("teslimat şekli"));
        QCOMPARE(count(s, "SELECT COUNT(*) FROM SIPARIS WHERE CARIID=:C", customer), ordersBefore);
        QCOMPARE(count(s, "SELECT COUNT(*) FROM KRT_BASKET WHERE CARIID=:C", customer), 1);
    }

    void failureAtAnyStepLeavesNothingBehind_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("fault");
        // Each fault stops the submission at a different step. RAISE(ABORT) undoes just the
        // statement that fired it and leaves SQLite's transaction open, so what earlier steps
        // wrote disappears only if the submission rolls back. The line fault waits for SIRANO 2,
        // so that a header and a first line already exist, and the clean-up fault strikes when the
        // whole order has been written.
        const QList<QPair<const char*, QString>> faults{
            {"header", "CREATE TRIGGER F BEFORE INSERT ON SIPARIS BEGIN SELECT RAISE(ABORT,'injected'); END"},
            {"note",
             "CREATE TRIGGER F BEFORE UPDATE OF NOTLAR ON SIPARIS BEGIN SELECT RAISE(ABORT,'injected'); END"},
            {"unit query", "ALTER TABLE STK_BIRIM RENAME TO STK_BIRIM_GONE"},
            {"line", "CREATE TRIGGER F BEFORE INSERT ON SIP_HAR WHEN NEW.SIRANO=2 BEGIN SELECT "
                     "RAISE(ABORT,'injected'); END"},
            {"clean-up",
             "CREATE TRIGGER F BEFORE DELETE ON KRT_BASKET BEGIN SELECT RAISE(ABORT,'injected'); END"},
        };
        for (const auto& [road, name] :
             {std::pair{Road::ServerStep, "server step"}, {Road::LineByLine, "line by line"}})
            for (const auto& [step, fault] : faults)
                QTest::addRow("%s: %s", name, step) << road << fault;
    }
    // Expects submit to throw, and the database, the basket on screen and the connection to be as
    // they were before it.
    void failureAtAnyStepLeavesNothingBehind()
    {
        QFETCH(Road, road);
        QFETCH(QString, fault);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService messages;
        const Example e = prepareExample(s);
        addToBasket(s, messages, e.productId, 118, "2");
        addToBasket(s, messages, e.plainProductId, 10, "3");
        const int customer = s.dealer().id;
        // One text for the whole basket, with product, quantity, approval and amount of each row
        // in id order, so that a lost, changed or doubled line shows in a single comparison.
        const QString basketBefore =
            s.scalar("SELECT group_concat(STOKID || ':' || MIKTAR || ':' || ONAY || ':' || TUTAR, ',') FROM "
                     "(SELECT * FROM KRT_BASKET WHERE CARIID=:C ORDER BY ID)",
                     {{"C", customer}})
                .toString();
        const int ordersBefore = count(s, "SELECT COUNT(*) FROM SIPARIS", customer);
        const int linesBefore = count(s, "SELECT COUNT(*) FROM SIP_HAR", customer);
        // The fault is planted after the basket is filled and the counts are taken, so that the
        // submission meets it and not the preparation.
        s.exec(fault);

        OrderSubmission submission(s.dm(), messages);
        bool failed = false;
        try {
            submission.submit(e.deliveryTypeId, "not");
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(count(s, "SELECT COUNT(*) FROM SIPARIS", customer), ordersBefore);
        QCOMPARE(count(s, "SELECT COUNT(*) FROM SIP_HAR", customer), linesBefore);
        QCOMPARE(
            s.scalar("SELECT group_concat(STOKID || ':' || MIKTAR || ':' || ONAY || ':' || TUTAR, ',') FROM "
                     "(SELECT * FROM KRT_BASKET WHERE CARIID=:C ORDER BY ID)",
                     {{"C", customer}})
                .toString(),
            basketBefore);
        // Looks through all messages and not just the last, as a success message followed by an
        // error would be wrong too.
        QVERIFY(!messages.texts().contains("Sipariş Tamamlandı"));
        // The basket must be open again with both lines, ready for another try, and no transaction
        // may stay open on the connection, where it would swallow later work.
        QVERIFY(s.dm().BasketGet->isOpen());
        QCOMPARE(s.dm().BasketGet->recordCount(), 2);
        QVERIFY(!s.dm().ErpConnection->inTransaction());
    }

    // Another computer of the same customer writes to the basket while this submission runs; on
    // the stand-in a trigger makes that write at the named moment, as a second session would on
    // the server. The order is exactly the lines read at its start: the other computer's line is
    // neither sent, nor counted in the header, nor removed from the basket.
    void anotherComputersLineWaitsInTheBasket_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("otherComputer");
        // The moments aim at different mistakes. A change after the first order line catches a
        // clean-up that deletes whatever is approved by then; a change after the header catches
        // lines read later than the totals. The third moment replaces the row, so the other line
        // also has a new id. In the texts %1 is the customer and %2 the product.
        const QList<QPair<const char*, QString>> moments{
            {"approved after the lines were read",
             "CREATE TRIGGER other_computer AFTER INSERT ON SIP_HAR BEGIN "
             "UPDATE KRT_BASKET SET ONAY=1 WHERE CARIID=%1 AND STOKID=%2; END"},
            {"added after the totals", "CREATE TRIGGER other_computer AFTER INSERT ON SIPARIS BEGIN "
                                       "UPDATE KRT_BASKET SET ONAY=1 WHERE CARIID=%1 AND STOKID=%2; END"},
            {"new line after the totals",
             "CREATE TRIGGER other_computer AFTER INSERT ON SIPARIS BEGIN "
             "DELETE FROM KRT_BASKET WHERE CARIID=%1 AND STOKID=%2; "
             "INSERT INTO KRT_BASKET (STOKID, CARIID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
             "VALUES (%2, %1, 1, 10, 10, 1, 0); END"},
        };
        for (const auto& [road, name] :
             {std::pair{Road::ServerStep, "server step"}, {Road::LineByLine, "line by line"}})
            for (const auto& [moment, trigger] : moments)
                QTest::addRow("%s: %s", name, moment) << road << trigger;
    }
    void anotherComputersLineWaitsInTheBasket()
    {
        QFETCH(Road, road);
        QFETCH(QString, otherComputer);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService messages;
        const Example e = prepareExample(s);
        const int customer = s.dealer().id;
        addToBasket(s, messages, e.productId, 118, "2");
        addToBasket(s, messages, e.plainProductId, 10, "1");
        // The second line starts unapproved, so it is the trigger alone that approves it while the
        // submission is running.
        setApproval(s, e.plainProductId, 0);
        s.exec(otherComputer.arg(customer).arg(e.plainProductId));

        OrderSubmission submission(s.dm(), messages);
        QCOMPARE(submission.submit(e.deliveryTypeId, QString()), OrderSubmission::Outcome::Sent);

        const QVariantMap header{{"ID", submission.headerId()}};
        // One product id and no comma also proves that there is a single line.
        QCOMPARE(s.scalar("SELECT group_concat(KARTID) FROM SIP_HAR WHERE FISID=:ID", header).toString(),
                 QString::number(e.productId));
        // These are the worked example's sums for the first product alone. Had the other line been
        // counted, its 10 including VAT would add about 8.47 net and STOKTOPLAM would be near
        // 208.47.
        QCOMPARE(s.scalar("SELECT STOKTOPLAM FROM SIPARIS WHERE ID=:ID", header).toDouble(), 200.0);
        QCOMPARE(s.scalar("SELECT SUM(TUTAR) FROM SIP_HAR WHERE FISID=:ID", header).toDouble(), 200.0);
        QCOMPARE(s.scalar("SELECT GENELTOPLAM FROM SIPARIS WHERE ID=:ID", header).toDouble(), 207.0);
        // The sent line left the basket; the other computer's line waits there, approved.
        QCOMPARE(s.scalar("SELECT group_concat(STOKID || ':' || ONAY) FROM KRT_BASKET WHERE CARIID=:C",
                          {{"C", customer}})
                     .toString(),
                 QString("%1:1").arg(e.plainProductId));
    }

    void orderNumbers_data()
    {
        // The last number used and the one that must follow; "error" in the second column stands
        // for an exception. An empty last number means a first order. Four digits are a minimum
        // width: 9999 is followed by 10000 and does not wrap. After 9999999 the number would be
        // sixteen characters long with its prefix, and that is refused.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("first") << QString() << "B2B-201-0001";
        QTest::newRow("counts on") << "B2B-201-0041"
                                   << "B2B-201-0042";
        QTest::newRow("before the last four-digit") << "B2B-201-0998"
                                                    << "B2B-201-0999";
        QTest::newRow("past 9999 grows") << "B2B-201-9999"
                                         << "B2B-201-10000";
        QTest::newRow("not a number") << "B2B-201-ABCD"
                                      << "error";
        QTest::newRow("longer than the field") << "B2B-201-9999999"
                                               << "error";
    }
    void orderNumbers()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        if (next == "error") {
            // Text after the prefix that is no number must throw; starting again at 0001 instead
            // could hand out a number already in use.
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, OrderSubmission::nextOrderNumber("B2B-201-", last));
            return;
        }
        QCOMPARE(OrderSubmission::nextOrderNumber("B2B-201-", last), next);
    }

    void takenNumbersAreSkipped_data() { addBothRoads(); }
    // Counting on from the newest header, 0000, gives 0001, which is taken, so the search must go
    // one further to 0002.
    void takenNumbersAreSkipped()
    {
        QFETCH(Road, road);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService messages;
        const Example e = prepareExample(s);
        const int customer = s.dealer().id;
        // An earlier release wrapped to 0000 after 9999: the newest header says 0000, 0001 exists.
        s.exec("INSERT INTO SIPARIS (TIP, FISNO, CARIID) VALUES (20, :A, :C)",
               {{"A", QString("B2B-%1-0001").arg(customer)}, {"C", customer}});
        // Inserted second on purpose: 0000 has to be the newer header, or counting on from 0001
        // would reach 0002 without skipping anything.
        s.exec("INSERT INTO SIPARIS (TIP, FISNO, CARIID) VALUES (20, :A, :C)",
               {{"A", QString("B2B-%1-0000").arg(customer)}, {"C", customer}});
        addToBasket(s, messages, e.productId, 118, "2");
        OrderSubmission submission(s.dm(), messages);
        QCOMPARE(submission.submit(e.deliveryTypeId, "yeni"), OrderSubmission::Outcome::Sent);
        QCOMPARE(submission.orderNumber(), QString("B2B-%1-0002").arg(customer));
        // The note went to the new header only.
        QCOMPARE(count(s, "SELECT COUNT(*) FROM SIPARIS WHERE NOTLAR='yeni'", customer), 1);
    }

    void racingClientsGetDistinctNumbersAndLoseNoLine_data() { addBothRoads(); }
    // Two clients signed in as the same dealer share one basket, and each adds and submits eight
    // products. A submit may therefore carry off the other client's line as well, so the number of
    // orders can vary while the lines sent must come to exactly sixteen.
    void racingClientsGetDistinctNumbersAndLoseNoLine()
    {
        QFETCH(Road, road);
        StandInSession s;
        takeRoad(s, road);
        ScriptedMessageService scripted;
        const Example e = prepareExample(s);
        const int customer = s.dealer().id;
        const int ordersBefore = count(s, "SELECT COUNT(*) FROM SIPARIS WHERE CARIID=:C", customer);
        const int linesBefore = count(
            s, "SELECT COUNT(*) FROM SIP_HAR H JOIN SIPARIS S ON S.ID=H.FISID WHERE S.CARIID=:C", customer);
        QList<int> products;
        for (int i = 0; i < 16; ++i) {
            s.exec("INSERT INTO STOK (ID, KOD, ADI, KDVID, OZELGRUP8) VALUES (:ID, :K, 'YARIŞ', 9018, 1)",
                   {{"ID", 991000 + i}, {"K", QString("YRS-%1").arg(i)}});
            products << 991000 + i;
        }

        // A message service per client thread; both answer Yes and record nothing shared.
        class Silent : public MessageService
        {
        public:
            void showMessage(const QString&) override {}
            void messageBox(const QString&, const QString&, Icon) override {}
            bool confirm(const QString&, const QString&, Icon) override { return true; }
            QString inputBox(const QString&, const QString&, const QString& d) override { return d; }
            QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
            QString openFileName(const QString&, const QString&) override { return {}; }
            void showError(const QString&) override {}
        };

        QStringList failures;
        QMutex failuresLock;
        auto client = [&](int first) {
            // An exception must not leave the thread function, as that would end the whole test
            // program; its text is kept and reported after both threads have finished.
            try {
                // Each thread makes its own client with its own data module. The module and the
                // message service are declared before the entry and the submission built on them,
                // so they are destroyed after them.
                auto dm = s.secondClient();
                signIn(*dm, s.dealer().code);
                Silent silent;
                BasketLineEntry entry(*dm, silent);
                OrderSubmission submission(*dm, silent);
                // Steps of two share out the products: the client starting at 0 takes 0, 2 up to
                // 14, the other 1, 3 up to 15, so no product is added twice.
                for (int i = first; i < products.size(); i += 2) {
                    BasketProduct product;
                    product.productId = products[i];
                    product.unitPrice = 10 + i;
                    product.vatRate = 18;
                    entry.addProduct(product, "1");
                    // The outcome is not checked, because the other client may already have sent
                    // this line and left nothing approved. The counts at the end decide.
                    submission.submit(e.deliveryTypeId, QString("istemci %1").arg(first));
                }
            } catch (const std::exception& error) {
                // Both threads append to the same list, hence the lock. The test reads the list
                // without it, after both waits have returned.
                QMutexLocker lock(&failuresLock);
                failures << QString::fromUtf8(error.what());
            }
        };
        std::unique_ptr<QThread> a(QThread::create(client, 0));
        std::unique_ptr<QThread> b(QThread::create(client, 1));
        a->start();
        b->start();
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));

        // At least one order must exist; with sixteen products and shared submits, the exact
        // number depends on timing. The distinct numbers must rise by as much as the orders, which
        // fails as soon as two orders share one.
        const int orders = count(s, "SELECT COUNT(*) FROM SIPARIS WHERE CARIID=:C", customer) - ordersBefore;
        QVERIFY(orders >= 1);
        QCOMPARE(count(s, "SELECT COUNT(DISTINCT FISNO) FROM SIPARIS WHERE CARIID=:C", customer) -
                     ordersBefore,
                 orders);
        // Every product added went out exactly once.
        QCOMPARE(count(s, "SELECT COUNT(*) FROM SIP_HAR H JOIN SIPARIS S ON S.ID=H.FISID WHERE S.CARIID=:C",
                       customer) -
                     linesBefore,
                 products.size());
        // Sixteen new lines together with sixteen different products means that none was sent
        // twice in place of one that got lost.
        QCOMPARE(count(s, "SELECT COUNT(DISTINCT KARTID) FROM SIP_HAR WHERE KARTID >= 991000", customer),
                 products.size());
        // Nothing may be left over: a line added while the other client was submitting has to go
        // out with a later submit.
        QCOMPARE(count(s, "SELECT COUNT(*) FROM KRT_BASKET WHERE CARIID=:C", customer), 0);
    }
};

QTEST_GUILESS_MAIN(TestOrderSubmission)
#include "tst_ordersubmission.moc"
