// The order road on a real SQL Server, through the client's ODBC driver and FreeTDS, with the
// SQL Server kit installed. Runs only when B2B_TEST_SQLSERVER holds the ODBC connection string
// of a scratch database, for example
//
//   B2B_TEST_SQLSERVER='DRIVER=FreeTDS;SERVER=erp-test.local;PORT=1433;DATABASE=B2BTEST;UID=b2b;PWD=...'
//
// The suite creates the ERP's tables it reads when the database lacks them (in the ERP's shape:
// varchar texts in Turkish collations), installs the kit (erp/sqlserver) replacing its own
// objects, writes its own rows (ids from 990001) and removes them again.
#include "basket.h"
#include "databaseerror.h"
#include "firsatform.h"
#include "ordersubmission.h"
#include "picturepreview.h"
#include "scriptedmessageservice.h"
#include "sqlhelpers.h"
#include "standinsession.h"
#include "tdm.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// The same ids stand as plain numbers in the statements of removeOwnRows() and initTestCase(); a
// change here needs the same change there.
const int Customer = 990001;
const int Product = 990001;
const int CustomerGroup = 990020;
const int ProductGroup = 990030;
const int DeliveryType = 990201;
const QString CustomerCode = QStringLiteral("TEST-990001");

// "KEY=value;KEY={va;lue}" taken apart; keys upper-cased.
QList<QPair<QString, QString>> odbcAttributes(const QString& text)
{
    // Walks the text one attribute at a time: i is the start of a key, eq its equals sign, end the
    // place where its value stops. For "KEY=value;KEY={va;lue}" the first round has eq 3 and end 9
    // and goes on at 10; the second takes the braced form and yields "va;lue".
    QList<QPair<QString, QString>> attributes;
    int i = 0;
    while (i < text.size()) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        // Text without another equals sign, such as a trailing blank, ends the walk and gives no
        // attribute.
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        QString value;
        int end = eq + 1;
        if (end < text.size() && text[end] == QLatin1Char('{')) {
            ++end;
            // Inside braces a semicolon is part of the value, and a closing brace ends it only
            // when no second one follows. "{a}}b;c}" gives "a}b;c".
            while (end < text.size() && !(text[end] == QLatin1Char('}') &&
                                          (end + 1 >= text.size() || text[end + 1] != QLatin1Char('}')))) {
                value += text[end];
                // A doubled brace is added once and stepped over as two characters, or its second
                // half would be taken for the end.
                end += text[end] == QLatin1Char('}') ? 2 : 1;
            }
            end = text.indexOf(QLatin1Char(';'), end);
        } else {
            // Without a semicolon end is -1: the value runs to the end of the text, and the last
            // line of the loop then sets i there to finish.
            end = text.indexOf(QLatin1Char(';'), eq + 1);
            value = text.mid(eq + 1, (end < 0 ? text.size() : end) - eq - 1).trimmed();
        }
        if (!key.isEmpty())
            attributes.append({key, value});
        i = end < 0 ? text.size() : end + 1;
    }
    return attributes;
}

// The batches of a script, split at its GO lines; the kit's B2B_REPLACE variable (sqlcmd's) is
// "*": the suite's scratch database takes the kit's objects anew on every run.
QStringList batches(const QString& path)
{
    QFile file(path);
    // Ends the whole run: an empty list instead would leave the database without its objects and
    // let the tests fail later for reasons hard to trace.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // GO is a separator of the client tools, not Transact-SQL, so the server must not receive it.
    // Only a line holding nothing but an upper-case GO counts; the multiline option makes ^ and $
    // match at each line.
    static const QRegularExpression go(QStringLiteral("^\\s*GO\\s*$"), QRegularExpression::MultilineOption);
    QStringList result;
    const QString script =
        QString::fromUtf8(file.readAll()).replace(QLatin1String("$(B2B_REPLACE)"), QLatin1String("*"));
    // A script that ends with GO leaves a blank last piece, which is not worth a round trip.
    for (const QString& batch : script.split(go))
        if (!batch.trimmed().isEmpty())
            result << batch;
    return result;
}

// The sources are found through B2B_SOURCE_DIR; when it is not set, the path is relative to the
// working directory.
QString sourcePath(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR"))).filePath(relative);
}

} // namespace

// All tests share one data module, one signed-in customer and one set of rows, made once in
// initTestCase(); nothing is reset between tests. Qt Test runs the slots in the order they are
// declared, and that order matters: the order road needs the customer's seeded name, which
// turkishVarcharTextsComeBackWhole() then changes, and an order history that is still empty. A new
// test that changes shared rows should put them back or stand after those that read them.
class TestSqlServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDM> m_dm;

    // Usable only once initTestCase() has made the data module; the helpers below depend on it
    // too.
    Driver& driver() { return m_dm->ErpConnection->driver(); }
    QVariant scalar(const QString& sql, const QVariantMap& parameters = {})
    {
        return Sql::scalar(driver(), sql, parameters);
    }

    // Runs before the rows are inserted, to clear what an interrupted run left, and again at the
    // end. Rows found through another table go first: DOSYA is reached through USER_PROGRAM and
    // SIP_HAR through SIPARIS, so the reverse order would leave them behind with nothing pointing
    // to them. A test that inserts a new id has to add it here, as 990002 and the groups 990011
    // and 990013 were.
    void removeOwnRows()
    {
        for (const char* statement :
             {"DELETE FROM dbo.KRT_BASKET WHERE CARIID = 990001",
              "DELETE FROM dbo.KRT_B2BUSERS WHERE CARIID = 990001",
              "DELETE FROM dbo.DOSYA WHERE ID IN (SELECT DOSYAID FROM dbo.USER_PROGRAM WHERE RECORDID = "
              "990001)",
              "DELETE FROM dbo.USER_PROGRAM WHERE RECORDID = 990001",
              "DELETE FROM dbo.SIP_HAR WHERE FISID IN (SELECT ID FROM dbo.SIPARIS WHERE CARIID = 990001)",
              "DELETE FROM dbo.SIPARIS WHERE CARIID = 990001",
              "DELETE FROM dbo.CARI_HAREKET WHERE CARIID = 990001",
              "DELETE FROM dbo.ISKMATRIS_GRUP WHERE CARIGRUPID = 990020",
              "DELETE FROM dbo.STK_FIYAT WHERE STOKID = 990001",
              "DELETE FROM dbo.KRT_PARAMETRE WHERE STOKID = 990001",
              "DELETE FROM dbo.STK_BIRIM WHERE STOKID = 990001",
              "DELETE FROM dbo.STK_AYLIK WHERE KARTID = 990001",
              "DELETE FROM dbo.STOK WHERE ID IN (990001, 990002)", "DELETE FROM dbo.CARI WHERE ID = 990001",
              "DELETE FROM dbo.KDV WHERE ID = 990018",
              "DELETE FROM dbo.GRUP WHERE ID IN (990020, 990030, 990012, 990201, 990011, 990013)"})
            Sql::exec(driver(), QString::fromLatin1(statement));
    }

private slots:
    // Goes from connection to tables, kit, rows and sign-in, each step needing the one before. A
    // skip here also skips the tests, while cleanupTestCase() still runs.
    void initTestCase()
    {
        const QString odbc = QString::fromLocal8Bit(qgetenv("B2B_TEST_SQLSERVER")).trimmed();
        if (odbc.isEmpty())
            QSKIP("B2B_TEST_SQLSERVER holds no ODBC connection string: the SQL Server suite does not run");

        // The product's own connection: the provider string and the installation's ODBC route.
        EngineRoute route;
        // The connection string is split in two: the driver and attributes unknown to this loop go
        // into the route, while server, database and login go into the provider string. The keys
        // arrive upper-cased, so plain comparisons are enough.
        route.engine = DatabaseEngine::SqlServer;
        QString server, port, database, user, password;
        QStringList rest;
        for (const auto& [key, value] : odbcAttributes(odbc)) {
            if (key == QLatin1String("DRIVER"))
                route.odbcDriver = value;
            else if (key == QLatin1String("SERVER"))
                server = value;
            else if (key == QLatin1String("PORT"))
                port = value;
            else if (key == QLatin1String("DATABASE"))
                database = value;
            else if (key == QLatin1String("UID"))
                user = value;
            else if (key == QLatin1String("PWD"))
                password = value;
            else
                rest << key + QLatin1Char('=') + value;
        }
        // Attributes the loop does not know are passed on in their order, so a driver's own
        // settings can be given in the variable without a change here.
        route.odbcAttributes = rest.join(QLatin1Char(';'));
        m_dm = std::make_unique<TDM>();
        m_dm->ErpConnection->setEngineRoute(route);
        // A port is joined to the server with a comma: SERVER=db and PORT=1433 become Data
        // Source=db,1433, and without a port nothing is added. All values go to one arg() call,
        // which replaces in a single pass, so a password that contains "%2" stays as it is.
        m_dm->ErpConnection->setConnectionString(
            QStringLiteral("Provider=SQLOLEDB.1;Password=%1;User ID=%2;Initial Catalog=%3;Data Source=%4%5")
                .arg(password, user, database, server, port.isEmpty() ? QString() : QLatin1Char(',') + port));
        m_dm->ErpConnection->open();

        // Each of the ERP's objects is created only when missing: a scratch database of an
        // earlier run gets what it lacks, an ERP's test copy keeps its own.
        for (const QString& batch : batches(sourcePath(QStringLiteral("tests/data/sqlserver/erptables.sql"))))
            Sql::exec(driver(), batch);
        const QDir kit(sourcePath(QStringLiteral("erp/sqlserver")));
        // The files run in the order of their names, so a file's number decides what already
        // exists when it runs; a script that uses another's objects needs the higher name.
        for (const QString& file : kit.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            for (const QString& batch : batches(kit.filePath(file)))
                Sql::exec(driver(), batch);

        // Has to come after the scripts, since the tables may only just have been created, and
        // before the inserts, which use fixed ids.
        removeOwnRows();
        // The figures the tests count on: a price of 100 without VAT, 18 % VAT, group discounts of
        // 10 and 5 %, 30 pieces in stock, and two movements of 236 and 100. The currency row is
        // inserted only when missing and is not removed afterwards, because it may belong to the
        // database.
        for (const char* statement :
             {"INSERT INTO dbo.GRUP (ID, TIP, KOD, IZAH) VALUES (990020, 20, '990020', N'TEST GRUBU'), "
              "(990030, 30, '990030', N'TEST İSKONTO'), (990012, 12, '990012', N'ADET'), "
              "(990201, 1201, '990201', N'KARGO')",
              "INSERT INTO dbo.KDV (ID, ORAN, IZAH) VALUES (990018, 18, N'%18')",
              "IF NOT EXISTS (SELECT 1 FROM dbo.DOVIZ WHERE ID = 1) "
              "INSERT INTO dbo.DOVIZ (ID, KOD, SEMBOL, ADI) VALUES (1, 'TL', 'TL', N'TÜRK LİRASI')",
              "INSERT INTO dbo.CARI (ID, KOD, ADI, OZELALAN5, OZELGRUP1, OZELGRUP5, ISKONTO, ISKONTO2) "
              "VALUES (990001, 'TEST-990001', N'SUNUCU TEST OTO', '1234', 990020, 990020, 0, 0)",
              "INSERT INTO dbo.STOK (ID, KOD, ADI, OZELALAN1, OZELGRUP1, OZELGRUP8, KDVID) "
              "VALUES (990001, 'TST-990001', N'DENEME FREN BALATASI ÖN', '4F0698151', 990030, 990030, "
              "990018)",
              "INSERT INTO dbo.STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID) "
              "VALUES (990001, 'S', 1, 0, 100, 1)",
              "INSERT INTO dbo.STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) VALUES (990001, 0, 990012, 1)",
              "INSERT INTO dbo.STK_AYLIK (KARTID, DEPOID, AY, YIL, GIREN, CIKAN, MEVCUT, BEKLEYEN) "
              "VALUES (990001, -2, 0, 0, 40, 10, 30, 0)",
              "INSERT INTO dbo.ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1, ISKONTO2, ISKONTO3, "
              "ISKONTO4, "
              "ISKONTO5) VALUES (990020, 990030, 10, 5, 0, 0, 0)",
              "INSERT INTO dbo.CARI_HAREKET (CARIID, BOLUMID, OWNERID, FISTIPINDEX, FISTIPI, EVRAKNO, TARIH, "
              "ISLEMTIPINDEX, DOVIZKODU, DOVIZID, YERELKUR, RAPORKUR, TUTAR, SUBEID) VALUES "
              "(990001, 12700, 1, 20, N'Yurt İçi Satış Faturası', 'SF990001', '2026-01-05', 0, 'TL', 1, 1, "
              "1, 236, 1), "
              "(990001, 13130, 2, 11, N'Gelen Havale', 'GH990001', '2026-01-10', 1, 'TL', 1, 1, 1, 100, 1)"})
            Sql::exec(driver(), QString::fromUtf8(statement));
        // Comes last because it uses the code of the customer inserted just above.
        signIn(*m_dm, CustomerCode);
    }

    void cleanupTestCase()
    {
        // After a skip there is no data module, and so no connection to clean up through.
        if (!m_dm)
            return;
        // The rows go while the connection is still there; after the shutdown there would be none
        // to delete them with.
        removeOwnRows();
        m_dm->prepareForShutdown();
        m_dm.reset();
    }

    // Follows one purchase from search to account statement. Each stage uses what the one before
    // left in the database, so the first failure ends the test and the later figures are not
    // looked at.
    void orderRoadThroughTheKit()
    {
        // Search: the product with the customer group's discounts, 100 TL plus 18 % VAT.
        Dataset& search = *m_dm->TESTARA;
        search.close();
        // Despite the parameter's name the customer's id goes in, not the group's; the 10 and 5 %
        // expected below are those seeded for the customer's group 990020 and the product's group
        // 990030.
        search.setParam(QStringLiteral("@carigrupid"), Customer);
        // Typed in lower case on purpose: the product's code is TST-990001.
        search.setParam(QStringLiteral("@SFIELD"), QStringLiteral("tst-990001"));
        search.open();
        QCOMPARE(search.recordCount(), 1);
        QCOMPARE(search.fieldCount(), 19);
        QCOMPARE(search.field("ISKONTO").asFloat(), 10.0);
        QCOMPARE(search.field("ISKONTO2").asFloat(), 5.0);
        // 100 plus 18 % is 118; the discounts come in fields of their own and do not lower this
        // price.
        QCOMPARE(search.field("FIYATI").asFloat(), 118.0);
        // The stock is shown as a word: the seeded 30 pieces do not appear as a number.
        QCOMPARE(search.field("MIKTAR").asString(), QStringLiteral("VAR"));

        // Basket: the line as the inspection dialog writes it, twice: one line per product.
        Dataset& insert = *m_dm->BasketInsert;
        insert.close();
        // The second round must replace the quantity of the first, not add to it: the basket below
        // is worked out for 2 pieces, not 3.
        for (const double quantity : {1.0, 2.0}) {
            insert.setParam(QStringLiteral("@INSUPD"), 1);
            insert.setParam(QStringLiteral("@cariid"), Customer);
            insert.setParam(QStringLiteral("@stokid"), Product);
            insert.setParam(QStringLiteral("@tarih"), QDate::currentDate());
            insert.setParam(QStringLiteral("@saat"), QDateTime::currentDateTime());
            insert.setParam(QStringLiteral("@miktar"), quantity);
            // The price passed in includes VAT; the basket gives it back without, as 118 / 1.18 =
            // 100.
            insert.setParam(QStringLiteral("@fiyat"), 118.0);
            insert.setParam(QStringLiteral("@tutar"), 118.0 * quantity);
            insert.setParam(QStringLiteral("@onay"), 1);
            insert.setParam(QStringLiteral("@beklet"), 0);
            insert.setParam(QStringLiteral("@KDVDURUM"), false);
            insert.setParam(QStringLiteral("@ISKONTO1"), 10.0);
            insert.setParam(QStringLiteral("@ISKONTO2"), 5.0);
            insert.setParam(QStringLiteral("@KDVORAN"), 18.0);
            insert.execProc();
        }
        // Belongs to the second call; the basket's only line must carry this same id.
        const int line = insert.param(QStringLiteral("@RETURNSTKHARID")).asInteger();
        QVERIFY(line > 0);
        QCOMPARE(insert.paramAt(0).value, QVariant(qlonglong(0))); // the procedure's return status

        // The basket is read again from the database, since the two calls above went through
        // another dataset.
        Basket::reopen(*m_dm);
        Dataset& basket = *m_dm->BasketGet;
        QCOMPARE(basket.recordCount(), 1);
        QCOMPARE(basket.field("ID").asInteger(), line);
        QCOMPARE(basket.field("KDVSIZFIYAT").asFloat(), 100.0);
        // Two pieces at 100 make 200. The first discount is 10 % of 200 = 20, the second 5 % of
        // the remaining 180 = 9, and VAT is 18 % of the undiscounted 200 = 36.
        QCOMPARE(basket.field("ISK1TOPLAM").asFloat(), 20.0);
        QCOMPARE(basket.field("ISK2TOPLAM").asFloat(), 9.0);
        QCOMPARE(basket.field("KDVTOPLAM").asFloat(), 36.0);

        // Submission: number, header, line, note; the customer has no address, so the header's
        // address is empty text.
        ScriptedMessageService messages;
        // The scripted service stands where a user would see message boxes, so the run does not
        // wait for a click and the last text can be checked.
        OrderSubmission submission(*m_dm, messages);
        QCOMPARE(submission.submit(DeliveryType, QStringLiteral("Sunucu testi")),
                 OrderSubmission::Outcome::Sent);
        QCOMPARE(messages.lastText(), QStringLiteral("Sipariş Tamamlandı"));
        // The number ends in 0001, as for a first order; the customer's earlier orders were
        // deleted in initTestCase().
        QCOMPARE(submission.orderNumber(), QStringLiteral("B2B-990001-0001"));
        const QVariantMap header{{"ID", submission.headerId()}};
        const auto order = Sql::rows(
            driver(),
            QStringLiteral("SELECT FISNO, GENELTOPLAM, NOTLAR, ADRES1 FROM dbo.SIPARIS WHERE ID = :ID"),
            header);
        QCOMPARE(order.size(), 1);
        QCOMPARE(order[0][0].toString(), QStringLiteral("B2B-990001-0001"));
        // 200 - 20 - 9 + 36 = 207, from the basket figures above.
        QCOMPARE(order[0][1].toDouble(), 207.0);
        QCOMPARE(order[0][2].toString(), QStringLiteral("Sunucu testi"));
        // Both halves are needed: an invalid value would also turn into an empty text, so
        // isValid() is what tells the two apart.
        QVERIFY(order[0][3].isValid() && order[0][3].toString().isEmpty());
        const auto lines = Sql::rows(
            driver(),
            QStringLiteral(
                "SELECT MIKTAR, FIYAT, ISKONTO1TUTAR, ISKONTO2TUTAR FROM dbo.SIP_HAR WHERE FISID = :ID"),
            header);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][0].toDouble(), 2.0);
        QCOMPARE(lines[0][1].toDouble(), 100.0);
        QCOMPARE(lines[0][2].toDouble(), 20.0);
        QCOMPARE(lines[0][3].toDouble(), 9.0);
        // Sending the order has to empty the basket, or the same line could be ordered again.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM dbo.KRT_BASKET WHERE CARIID = 990001")).toInt(),
                 0);
        QVERIFY(!m_dm->ErpConnection->inTransaction());

        // Statement: the year's movements with the running balance.
        Dataset statement(m_dm->ErpConnection, QStringLiteral("Ekstre"), Dataset::Kind::Procedure);
        statement.setProcedureName(QStringLiteral("ZEP_EKSTRE"));
        const QDate start(2026, 1, 1), end(2026, 12, 31);
        // The paired parameters get the same dates, code, name and currency, which narrows the
        // statement to this one customer. The name has to match the seeded CARI.ADI.
        for (const auto& [name, value] :
             QList<QPair<QString, QVariant>>{{"@T1", start},
                                             {"@T2", end},
                                             {"@CK1", CustomerCode},
                                             {"@CA1", QStringLiteral("SUNUCU TEST OTO")},
                                             {"@CK2", CustomerCode},
                                             {"@CA2", QStringLiteral("SUNUCU TEST OTO")},
                                             {"@DK1", QStringLiteral("TL")},
                                             {"@TT1", start},
                                             {"@TT2", end},
                                             {"@DK2", QStringLiteral("TL")}})
            statement.setParam(name, value);
        statement.open();
        QCOMPARE(statement.fieldCount(), 166);
        QCOMPARE(statement.recordCount(), 3); // the carry-forward row and the two movements
        // The balance adds up row by row, so only the last row holds the final figure: 236
        // invoiced less 100 received is 136.
        statement.last();
        QCOMPARE(statement.field("KUMULATIF").asFloat(), 136.0);
    }

    void turkishVarcharTextsComeBackWhole()
    {
        // CARI.ADI is varchar in Turkish_CI_AS: the name goes in as Unicode and comes back so.
        const QString name = QStringLiteral("ŞĞÜİÖÇ ışğüöç OTO");
        // The new name stays in the row for the rest of the run; later tests must not look for the
        // seeded one.
        Sql::exec(driver(), QStringLiteral("UPDATE dbo.CARI SET ADI = :ADI WHERE ID = 990001"),
                  {{"ADI", name}});
        QCOMPARE(scalar(QStringLiteral("SELECT ADI FROM dbo.CARI WHERE ID = 990001")).toString(), name);
        // 1254 is the Windows code page for Turkish. In a column of another code page, such as
        // 1252, letters like ş, ğ and ı have no place, and the comparison above could not hold.
        QCOMPARE(scalar(QStringLiteral("SELECT COLLATIONPROPERTY(CONVERT(sysname, COLUMNPROPERTY("
                                       "OBJECT_ID(N'dbo.CARI'), 'ADI', 'CollationName')), 'CodePage')"))
                     .toInt(),
                 1254);
        // A time of day is a moment, as the client gives every one.
        QCOMPARE(scalar(QStringLiteral("SELECT CAST('14:30:05' AS time)")).toString(),
                 QStringLiteral("1899-12-30 14:30:05"));
    }

    void multiWordSearchUnderTheProductsOwnCollation()
    {
        // STOK's texts are in Turkish_100_CI_AS, not the database's default: the words, upper-cased
        // the Turkish way (ı to I), find the product without a collation conflict.
        Dataset& search = *m_dm->cumleayir;
        search.close();
        search.setParam(QStringLiteral("@carigrupid"), Customer);
        const QStringList words{QStringLiteral("deneme"), QStringLiteral("balatası"), QStringLiteral("ön")};
        // All ten words are set, the unused ones to a null text: with three words, @SFIELD4 to
        // @SFIELD10 are empty. The dataset is shared, and values set earlier would otherwise
        // remain part of the search.
        for (int i = 0; i < 10; ++i)
            search.setParam(QStringLiteral("@SFIELD%1").arg(i + 1), words.value(i, QString()));
        search.open();
        QCOMPARE(search.recordCount(), 1);
        QCOMPARE(search.field("ID").asInteger(), Product);
        // The words need not stand side by side: FREN lies between the first two and was not asked
        // for.
        QCOMPARE(search.field("ADI").asString(), QStringLiteral("DENEME FREN BALATASI ÖN"));
    }

    void pictureOfAHundredKilobytesIsReadWhole()
    {
        // Beyond the server's default TEXTSIZE (4 KB), which FreeTDS does not lift by itself.
        QByteArray picture(100 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same bytes on each run, so a failure can be repeated. Random
        // bytes also include zeros, which would show a value cut off or treated as text.
        QRandomGenerator generator(22);
        for (char& b : picture)
            b = char(generator.bounded(256));
        Sql::exec(
            driver(),
            QStringLiteral("INSERT INTO dbo.KRT_PARAMETRE (ISSTOK, STOKID, PIC) VALUES (1, 990001, :PIC)"),
            {{"PIC", picture}});
        Dataset read(m_dm->ErpConnection, QStringLiteral("Reklam"), Dataset::Kind::Query);
        read.setSql(QStringLiteral("SELECT PIC FROM KRT_PARAMETRE WHERE STOKID=:S"));
        read.setParam(QStringLiteral("S"), Product);
        read.open();
        QCOMPARE(read.recordCount(), 1);
        const QByteArray back = read.field("PIC").value().toByteArray();
        // The sizes are compared first because a cut-off picture is then reported with both
        // numbers; the QVERIFY after it only says whether the bytes agree.
        QCOMPARE(back.size(), picture.size());
        QVERIFY(back == picture);
    }

    // Reads the names out of the role script itself, so a grant added there is checked without a
    // change here, as long as it keeps to one line in the form the pattern expects.
    void everyObjectTheRoleIsGrantedOnExists()
    {
        // A grant on a missing object is skipped with a message: here none may be missing, or the
        // client's role lacks a right the client needs.
        QFile role(sourcePath(QStringLiteral("erp/sqlserver/40_B2B_ISTEMCI.sql")));
        QVERIFY(role.open(QIODevice::ReadOnly));
        static const QRegularExpression granted(
            QStringLiteral("^\\s*GRANT .+ ON dbo\\.(\\w+) TO B2B_ISTEMCI;"),
            QRegularExpression::MultilineOption);
        QStringList missing;
        int grants = 0;
        for (const QRegularExpressionMatch& match : granted.globalMatch(QString::fromUtf8(role.readAll()))) {
            ++grants;
            // OBJECT_ID gives NULL for a name the database does not have.
            if (scalar(QStringLiteral("SELECT OBJECT_ID(:NAME)"), {{"NAME", "dbo." + match.captured(1)}})
                    .isNull())
                missing << match.captured(1);
        }
        // Guards the check itself: if the pattern stopped matching the script, no name would be
        // looked up and the empty list of missing objects would pass for success.
        QVERIFY(grants > 30);
        QCOMPARE(missing, QStringList());
    }

    void quickOrderKeysKeepTurkishLettersOfVarcharCodes()
    {
        // STOK.KOD is varchar in a Turkish collation: its key keeps Ş, Ğ and İ (a binary collation
        // of another code page would turn them into S, G and I).
        Sql::exec(driver(),
                  QStringLiteral("INSERT INTO dbo.STOK (ID, KOD, ADI) VALUES (990002, :KOD, N'DENEME')"),
                  {{"KOD", QStringLiteral("şaft-ğı.i 990002")}});
        // The insert alone has to make the key appear, as nothing is called in between. Hyphen,
        // full stop and blank fall out, and the letters are raised the Turkish way: ı becomes I, i
        // becomes İ.
        QCOMPARE(scalar(QStringLiteral(
                            "SELECT ANAHTAR FROM dbo.KRT_STOK_ANAHTAR WHERE STOKID = 990002 AND KAYNAK = 1"))
                     .toString(),
                 QStringLiteral("ŞAFTĞIİ990002"));
    }

    void previewNotesThePictureWithoutCopyingIt()
    {
        // Begins with the bytes of a JPEG file. The blank after \xE0 is needed: a hex escape takes
        // every hex digit that follows, so the "de" of "deneme" would become part of it.
        const QByteArray picture = QByteArrayLiteral("\xFF\xD8\xFF\xE0 deneme resmi");
        Sql::exec(driver(),
                  QStringLiteral("INSERT INTO dbo.DOSYA (ADI, ICERIK) VALUES (N'TST-990001.jpg', :P)"),
                  {{"P", picture}});
        // The insert above does not hand back the file's id, so it is looked up by name; MAX takes
        // the newest should there be several.
        Sql::exec(driver(),
                  QStringLiteral("INSERT INTO dbo.USER_PROGRAM (RECORDID, PARAMETRE, PROGRAM_ADI, DOSYAID) "
                                 "SELECT 990001, 1, N'TST-990001.jpg', MAX(ID) FROM dbo.DOSYA WHERE ADI = "
                                 "N'TST-990001.jpg'"));
        QVERIFY(PicturePreview::request(*m_dm, Customer, 1, Product, QStringLiteral("TST-990001.jpg")));
        Dataset row(m_dm->ErpConnection, QStringLiteral("Resim"), Dataset::Kind::Command);
        PicturePreview::openUserRow(row, Customer, 1);
        QCOMPARE(row.recordCount(), 1);
        // The picture has to come through the row although, as the next check shows, the user
        // table itself holds none: it is read from where it is stored.
        QCOMPARE(row.field("LASTIMAGE").value().toByteArray(), picture);
        QVERIFY(
            scalar(QStringLiteral("SELECT LASTIMAGE FROM dbo.KRT_B2BUSERS WHERE CARIID = 990001")).isNull());
    }

    void campaignListTakesOneRowOfEachLookUp()
    {
        // Two default sales prices and the price name "KAMPANYA FİYATI" twice: each sub-query of
        // the list must give one value, or SQL Server refuses the whole list (Msg 512).
        for (const char* statement :
             {"INSERT INTO dbo.GRUP (ID, TIP, KOD, IZAH) VALUES (990011, 11, '990011', N'KAMPANYA FİYATI'), "
              "(990013, 11, '990013', N'KAMPANYA FİYATI')",
              "INSERT INTO dbo.STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID, ADIID) "
              "VALUES (990001, 'S', 1, 0, 110, 1, NULL)"})
            Sql::exec(driver(), QString::fromUtf8(statement));
        // The name now stands at least twice, and a copy of an ERP database may have one of its
        // own, so the lowest id is looked up instead of taking 990011 for granted.
        const int campaignName =
            scalar(QStringLiteral("SELECT TOP 1 ID FROM dbo.GRUP WHERE TIP = 11 AND IZAH = "
                                  "N'KAMPANYA FİYATI' ORDER BY ID"))
                .toInt();
        Sql::exec(driver(),
                  QStringLiteral(
                      "INSERT INTO dbo.STK_FIYAT (STOKID, TIP, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID, ADIID) "
                      "VALUES (990001, 'K', 1, 0, 80, 1, :N)"),
                  {{"N", campaignName}});
        // Nothing here opens the list directly: showing the form has to do it, and the open
        // dataset checked next is the proof that the server accepted the query.
        TFirsatForm form;
        form.show();
        Dataset& list = *m_dm->FirsatUrunleri;
        QVERIFY(list.isOpen());
        QVERIFY(list.locate(QStringLiteral("ID"), Product));
        // The campaign price of 80 plus 18 % VAT, 94.4, and neither of the two sales prices of 100
        // and 110.
        QCOMPARE(list.field("FIYATI").asFloat(), 80.0 * 1.18);
        // Takes back the two prices added here, so the product is left with its seeded 100; the
        // two price names stay until removeOwnRows().
        Sql::exec(driver(),
                  QStringLiteral("DELETE FROM dbo.STK_FIYAT WHERE STOKID = 990001 AND FIYAT IN (80, 110)"));
    }
};

// A form is shown in one of the tests, so the suite needs a GUI application object and not the
// guiless main of the other suites.
QTEST_MAIN(TestSqlServer)
#include "tst_sqlserver.moc"
