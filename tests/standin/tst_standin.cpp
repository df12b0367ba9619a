// The ERP stand-in: each procedure's effect, the client's statements on its schema, and the
// demo data generator.
#include "standingenerator.h"
#include "testdatabase.h"

#include <QCryptographicHash>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The basket statement of the basket screen, as the client sends it.
const char* basketQuery =
    "SELECT DISTINCT\r\n"
    " KRT_BASKET.ID,\r\n"
    "KRT_BASKET.STOKID,\r\n"
    "KRT_BASKET.CARIID,\r\n"
    "KRT_BASKET.MIKTAR,\r\n"
    "KRT_BASKET.FIYAT,\r\n"
    "(KRT_BASKET.FIYAT/(1+(KDV.ORAN/100))) AS KDVSIZFIYAT,\r\n"
    "KRT_BASKET.TARIH,\r\n"
    "KRT_BASKET.SAAT,\r\n"
    "KRT_BASKET.BEKLET,\r\n"
    "KRT_BASKET.ONAY,\r\n"
    "KRT_BASKET.TUTAR,\r\n"
    "KDV.ORAN,\r\n"
    "STOK.KOD AS KODU,STOK.ADI AS STOKADI,\r\n"
    "KRT_BASKET.FIYAT/(1+(KDV.ORAN/100))*KRT_BASKET.MIKTAR AS STOKTOPLAM,\r\n"
    "COALESCE(I.ISKONTO1,0) AS ISKONTO1,\r\n"
    "COALESCE(I.ISKONTO2,0) AS ISKONTO2,\r\n"
    "(((KRT_BASKET.FIYAT/(1+(KDV.ORAN/100)))*COALESCE(I.ISKONTO1,0)/100))*KRT_BASKET.MIKTAR AS "
    "ISK1TOPLAM,\r\n"
    "((KRT_BASKET.FIYAT/(1+(KDV.ORAN/100)))-(((KRT_BASKET.FIYAT/(1+(KDV.ORAN/100)))*COALESCE(I.ISKONTO1,0)/"
    "100)))*(COALESCE(I.ISKONTO2,0)/100)*KRT_BASKET.MIKTAR AS ISK2TOPLAM,\r\n"
    "(KRT_BASKET.FIYAT-(KRT_BASKET.FIYAT/(1+(KDV.ORAN/100))))*KRT_BASKET.MIKTAR AS KDVTOPLAM\r\n"
    "FROM KRT_BASKET\r\n"
    "LEFT JOIN STOK on STOK.ID=KRT_BASKET.STOKID\r\n"
    "LEFT JOIN STK_FIYAT F ON F.STOKID=STOK.ID AND F.KDVDAHIL=1 AND F.DEFFIYAT=1\r\n"
    "LEFT JOIN ISKMATRIS_GRUP I ON I.STOKGRUPID=STOK.OZELGRUP8 AND I.CARIGRUPID=:CGI\r\n"
    "LEFT JOIN KDV ON KDV.ID=STOK.KDVID\r\n"
    "WHERE KRT_BASKET.CARIID=:CID";

// The campaign list statement after the driver's translation of its TOP clause.
const char* campaignQuery =
    "select \ndistinct\n\nSTOK.KOD,\nSTOK.ID,\nSTOK.ADI,\nUSER_PROGRAM.PROGRAM_ADI,\n"
    "CASE WHEN USER_PROGRAM.PROGRAM_ADI is null then 'RESİM YOK' else 'RESİM VAR' end as RESIMDURUM,\n"
    "DOVIZ.SEMBOL,\nDOVIZ.ID AS DOVIZID,\n"
    "CASE WHEN DOVIZ.ID<>1 THEN (KF.FIYAT*KURGIRIS.KURVALUE)*(1+(KDV.ORAN/100)) ELSE "
    "(KF.FIYAT*1)*(1+(KDV.ORAN/100)) END AS DOVIZLITL,\n"
    "STOK.OZELALAN1,\nSTOK.OZELALAN6,\n"
    "--(STK_FIYAT.FIYAT-(STK_FIYAT.FIYAT*NULLIF(KDV.ORAN,0))/100) as KDVSIZ,\n"
    "CASE WHEN STK_AYLIK.MEVCUT<=0 THEN 'VAR' ELSE 'VAR' END as MIKTAR,\n"
    "G_MARKA.IZAH as MARKA,\nG_BIRIM.IZAH AS BIRIM,\nKF.FIYAT*(1+(KDV.ORAN/100)) AS FIYATI,\n"
    "'KAMPANYALI'  as KAMPANYADURUMU,\nKDV.ORAN\nfrom STOK\n"
    "LEFT JOIN STK_FIYAT on STK_FIYAT.STOKID=STOK.ID and STK_FIYAT.DEFFIYAT=1 and STK_FIYAT.TIP='S' AND "
    "STK_FIYAT.KDVDAHIL=0\n"
    "LEFT JOIN KDV on KDV.ID=STOK.KDVID\n"
    "LEFT JOIN DOVIZ ON DOVIZ.ID=(SELECT DOVIZID FROM STK_FIYAT WHERE STK_FIYAT.TIP='S' AND "
    "STK_FIYAT.DEFFIYAT=1 AND STK_FIYAT.STOKID=STOK.ID)\n"
    "LEFT JOIN STK_AYLIK on STK_AYLIK.KARTID=STOK.ID AND STK_AYLIK.AY=0 and STK_AYLIK.YIL=0 AND "
    "STK_AYLIK.DEPOID=-2\n"
    "LEFT JOIN GRUP as G_MARKA on G_MARKA.ID = stok.OZELGRUP4\n"
    "LEFT JOIN KURGIRIS ON  KURGIRIS.TARIH=(SELECT MAX(TARIH) FROM KURGIRIS WHERE DOVIZID=DOVIZ.ID)\n"
    "LEFT JOIN GRUP AS G_BIRIM on G_BIRIM.ID=(SELECT BIRIMID FROM STK_BIRIM WHERE STK_BIRIM.STOKID=STOK.ID "
    "AND STK_BIRIM.SIRANO=0)\n"
    "LEFT JOIN USER_PROGRAM on USER_PROGRAM.RECORDID=STOK.ID AND USER_PROGRAM.PARAMETRE=1\n"
    "LEFT JOIN STK_FIYAT KF ON KF.STOKID=STOK.ID AND KF.DEFFIYAT=1 AND KF.ADIID=(SELECT ID FROM GRUP WHERE "
    "TIP=11 AND IZAH='KAMPANYA FİYATI') AND KF.KDVDAHIL=0\n"
    "WHERE KF.FIYAT IS NOT NULL LIMIT 500";

// The product history statement after the driver drops the DBO. prefix.
const char* historyQuery =
    "SELECT\nF.FISNO,\nF.FISTAR,\nS.KOD,\nS.ADI,\nST.MIKTAR,\nST.FIYAT,\nST.TUTAR,\nCASE WHEN ST.KDVDAHIL=0 "
    "THEN\n"
    "GET_ISKONTOLU_FIYAT(ST.TUTAR,G.ISKONTO1,G.ISKONTO2,G.ISKONTO3,G.ISKONTO4,G.ISKONTO5)*(1+(ST.KDVORANI/"
    "100))\n"
    "ELSE GET_ISKONTOLU_FIYAT(ST.TUTAR,ST.ISKONTO1,ST.ISKONTO2,ST.ISKONTO3,ST.ISKONTO4,ST.ISKONTO5) END AS "
    "NETTUTAR,\n"
    "G.ISKONTO1,\nG.ISKONTO2,\nG.ISKONTO3,\nG.ISKONTO4,\nG.ISKONTO5\nFROM STK_FIS_HAR ST\n"
    "LEFT JOIN FATURA F ON F.ID=ST.FATFISID\nLEFT JOIN STOK S ON S.ID=ST.KARTID \nLEFT JOIN CARI C ON "
    "C.ID=ST.CARIID\n"
    "LEFT JOIN ISKMATRIS_GRUP G ON G.CARIGRUPID=C.OZELGRUP1 AND G.STOKGRUPID=S.OZELGRUP1\n"
    "WHERE ST.KARTTIPI='S'\nAND ST.CARIID=:CARIID AND ST.KARTID=:KARTID ORDER BY ST.ID";

// Joins the named column of all rows with commas, in the order the procedure returned them, so a
// comparison checks the row order as well. No rows give an empty string; a column the result lacks
// gives cell()'s "<missing ...>" text for each row instead of a crash.
QString column(const ResultTable& result, const QString& name)
{
    QStringList values;
    for (int row = 0; row < result.rowCount; ++row)
        values.append(cell(result, row, name).toString());
    return values.join(QLatin1Char(','));
}

// Builds the parameters of the three text searches for customer 201 of the fixture. A search with
// one field calls it SFIELD; the others number theirs from SFIELD1. The map's keys carry no @,
// since TestDatabase::call puts it in front.
QVariantMap searchParameters(const QStringList& fields, int count)
{
    QVariantMap parameters{{"carigrupid", 201}};
    // fields.value(i) gives an empty string past the end of the list, so a data row names just the
    // slots it fills. With two words and a count of 10, SFIELD3 to SFIELD10 are still sent, empty.
    if (count == 1)
        parameters.insert("SFIELD", fields.value(0));
    else
        for (int i = 0; i < count; ++i)
            parameters.insert(QStringLiteral("SFIELD%1").arg(i + 1), fields.value(i));
    return parameters;
}

} // namespace

// The tests share m_db and the rows fixture() puts there; many expected numbers below come
// straight from those rows, so a changed price, rate or stock there changes results in several
// tests. The two tests of the generator make databases of their own in a temporary folder and
// leave m_db alone.
class TestStandIn : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // A small catalogue, one customer and the rates that show each rule.
    void fixture()
    {
        // A new TestDatabase without a path makes an empty file in its own temporary folder, and
        // the assignment drops the one before it together with its folder. No rows pass from one
        // test to the next.
        m_db = std::make_unique<TestDatabase>();
        // The tables must be there before the inserts below, as the file starts out empty.
        installStandInSchema(m_db->db);
        // Product 1 shows most rules: a USD price with two exchange rates, a campaign price, two
        // pictures and matrix rates through both OZELGRUP1 (2) and OZELGRUP8 (3). Product 10 has
        // matrix rates through OZELGRUP8 alone; products 2 and 4 have none. Stock in DEPOID -2 is
        // 6, 5 and 0 for products 1 to 3, with no row for product 4. The picture named YAN is
        // entered first on purpose of the tests: it is the product's first picture although its
        // file has the higher ID.
        m_db->exec(QString::fromUtf8(R"(
            INSERT INTO GRUP (ID, TIP, IZAH) VALUES (1, 20, 'A GRUBU'), (2, 30, 'FREN'), (3, 31, 'FREN KATEGORİ'),
                (4, 102, 'ARDA'), (5, 100, 'ANKA 1.6'), (6, 12, 'ADET'), (7, 11, 'LİSTE FİYATI'),
                (8, 11, 'KAMPANYA FİYATI'), (9, 102, 'BORAX'), (10, 1201, 'KARGO');
            INSERT INTO KDV VALUES (1, 20, '%20'), (2, 18, '%18');
            INSERT INTO DOVIZ VALUES (1, 'TL', 'TL', 'TÜRK LİRASI'), (2, 'USD', 'USD', 'ABD DOLARI');
            INSERT INTO KURGIRIS (DOVIZID, TARIH, KURVALUE) VALUES (2, '2017-01-02 00:00:00', 20), (2, '2017-03-01 00:00:00', 30);
            INSERT INTO CARI (ID, KOD, ADI, OZELALAN5, OZELGRUP1, OZELGRUP5, ISKONTO, ISKONTO2)
                VALUES (201, 'B001', 'TEST OTO', '1234', 1, 1, 10, 5);
            INSERT INTO ADRES (KARTID, BOLUMID, ADRES1, SEHIRID, ILCE) VALUES (201, 11200, 'SANAYİ SİTESİ', 5, 'OSTİM');
            INSERT INTO ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1, ISKONTO2) VALUES (1, 2, 10, 5), (1, 3, 10, 5);
            INSERT INTO STOK (ID, KOD, ADI, OZELALAN1, OZELALAN6, OZELALAN2, OZELGRUP1, OZELGRUP2, OZELGRUP4, OZELGRUP8, KDVID)
            VALUES (1, 'ARD-100001', 'FREN BALATASI ÖN ANKA 1.6', '7701208174', '46812345', '0986494', 2, 5, 4, 3, 1),
                   (2, 'BRX-100002', 'YAĞ FİLTRESİ ANKA 1.6', '1K0615301AA', NULL, NULL, -1, 5, 9, -1, 1),
                   (3, 'ARD-100003', 'FREN DİSKİ ARKA TOROS', '5555', NULL, NULL, 2, -1, 4, 3, 1),
                   (4, 'BRX-100004', 'SİLECEK SÜPÜRGESİ', NULL, NULL, NULL, -1, -1, 9, -1, 1),
                   (10, 'VLT-1', 'ÖRNEK ÜRÜN', NULL, NULL, NULL, -1, -1, 4, 3, 2);
            INSERT INTO STK_FIYAT (STOKID, TIP, ADIID, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID)
            VALUES (1, 'S', 7, 1, 0, 100, 2), (1, 'K', 8, 1, 0, 80, 2), (2, 'S', 7, 1, 0, 50, 1), (3, 'S', 7, 1, 0, 200, 1),
                   (4, 'S', 7, 1, 0, 10, 1), (10, 'S', 7, 1, 0, 100, 1);
            INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) VALUES (1, 0, 6, 1), (10, 0, 6, 1);
            INSERT INTO STK_AYLIK (KARTID, DEPOID, AY, YIL, MEVCUT, BEKLEYEN)
            VALUES (1, -2, 0, 0, 6, 0), (2, -2, 0, 0, 5, 0), (3, -2, 0, 0, 0, 5), (1, 1, 0, 0, 0, 0);
            INSERT INTO DOSYA (ID, ADI, ICERIK) VALUES (1, 'balata.jpg', X'FFD8FF01'), (2, 'yan.jpg', X'FFD8FF02');
            INSERT INTO USER_PROGRAM (RECORDID, PARAMETRE, PROGRAM_ADI, DOSYAID)
            VALUES (1, 1, 'ARD-100001-YAN.jpg', 2), (1, 1, 'ARD-100001.jpg', 1);
        )"));
    }

    QVariantMap headerParameters(const QVariantMap& totals)
    {
        // CARIID 201 and OZELGRUP2 10 are rows of the fixture. FISSAAT is a bare QTime on purpose:
        // the order test checks which day it is stored with.
        QVariantMap p{{"TIP", 20},
                      {"FISNO", "B2B-201-0001"},
                      {"FISTAR", QDate(2017, 3, 15)},
                      {"FISSAAT", QTime(14, 30)},
                      {"KDVDAHIL", 0},
                      {"KDVDAHILISK", 0},
                      {"CARIID", 201},
                      {"DOVIZUSETIP", 0},
                      {"VADESI", QDate(2017, 3, 15)},
                      {"OTPLANID", -1},
                      {"DEPOID", 1},
                      {"HIZMETTOPLAM", 0},
                      {"ISKORAN1", 0},
                      {"ISKTUTAR1", 0},
                      {"ISKORAN2", 0},
                      {"ISKTUTAR2", 0},
                      {"KUR_RAPOR", 1},
                      {"CARIADI", "TEST OTO"},
                      {"ADRES1", "SANAYİ SİTESİ"},
                      {"BASILDI", 0},
                      {"DOVIZLIHARCOUNT", 0},
                      {"OZELGRUP1", -1},
                      {"OZELGRUP2", 10},
                      {"OZELALAN1", "B2B"},
                      {"OZELGRUP3", -1},
                      {"OZELGRUP4", -1},
                      {"OZELGRUP5", -1},
                      {"PLASIYERID", -1},
                      {"DOVIZID", 1},
                      {"SUBEID", 1},
                      {"YETKIKODID", -1},
                      {"ODURUMU", 0}};
        // Inserting a map replaces values under keys already present, so a caller can also
        // override one of the defaults above.
        p.insert(totals);
        return p;
    }

    // The tables contentHash() reads when the caller names none. What is not listed is not
    // compared, and a table added here needs an ID column, because the rows are read in that
    // order.
    static constexpr std::initializer_list<const char*> AllTables = {
        "STOK",        "STK_FIYAT", "STK_AYLIK",      "USER_PROGRAM", "CARI",
        "ADRES",       "KURGIRIS",  "ISKMATRIS_GRUP", "CARI_HAREKET", "FATURA",
        "STK_FIS_HAR", "SIPARIS",   "SIP_HAR",        "CARI_AYLIK",   "KRT_PARAMETRE"};
    // What the search shows of a product, apart from prices in foreign currencies (which follow the
    // latest rate).
    static constexpr std::initializer_list<const char*> CatalogueTables = {
        "STOK", "STK_AYLIK", "USER_PROGRAM", "DOSYA", "CARI", "ADRES"};

    // One SHA-256 over the rows of the given tables, in the order of the list, so two generated
    // files can be compared by content. Comparing the files' bytes would also compare how SQLite
    // laid out its pages.
    QByteArray contentHash(const QString& path, std::initializer_list<const char*> tables = AllTables)
    {
        TestDatabase db(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* table : tables) {
            // Without ORDER BY the row order would be SQLite's choice, and equal content could
            // hash differently. The type's name goes in with the text, so the number 1 and the
            // text 1 differ, and the bar keeps neighbours apart: "ab", "c" is not "a", "bc".
            for (const auto& row :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table))))
                for (const QVariant& value : row)
                    hash.addData((value.typeName() + value.toString().toUtf8() + '|'));
        }
        return hash.result().toHex();
    }

private slots:
    // Qt Test calls init() before each test function and, for a test with data, before each of its
    // rows. That is why tests may insert fixed IDs and count whole tables.
    void init() { fixture(); }

    void discountedPriceChainsFiveRates_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QVariant>("expected");
        // The second rate applies to what the first left: 100 less 10 % is 90, less 5 % is 85.5.
        // Adding the rates up would give 85.
        QTest::newRow("two rates") << "GET_ISKONTOLU_FIYAT(100, 10, 5, 0, 0, 0)" << QVariant(85.5);
        QTest::newRow("null rates count as 0")
            << "GET_ISKONTOLU_FIYAT(100, NULL, 10, NULL, NULL, NULL)" << QVariant(90.0);
        // Halved five times: 500, 250, 125, 62.5, 31.25, so a rate that is left out shows at once.
        QTest::newRow("all five") << "GET_ISKONTOLU_FIYAT(1000, 50, 50, 50, 50, 50)" << QVariant(31.25);
        // A missing rate counts as 0, but a missing amount makes the result NULL and not 0.
        QTest::newRow("no amount") << "GET_ISKONTOLU_FIYAT(NULL, 10, 0, 0, 0, 0)" << QVariant();
        // Turkish pairs i with İ and ı with I. The plain rule would turn istanbul into ISTANBUL,
        // and a search typed in lower case would miss names written with İ.
        QTest::newRow("Turkish upper case")
            << "TR_UPPER('istanbul ılık çiğ')" << QVariant(QStringLiteral("İSTANBUL ILIK ÇİĞ"));
    }
    void discountedPriceChainsFiveRates()
    {
        QFETCH(QString, call);
        QFETCH(QVariant, expected);
        const QVariant actual = m_db->value(QStringLiteral("SELECT ") + call);
        // Comparing two doubles with QCOMPARE allows for rounding, which comparing the variants
        // would not. The NULL row and the text row take the exact comparison.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(actual.toDouble(), expected.toDouble());
        else
            QCOMPARE(actual, expected);
    }

    void searchReturnsTheResultRowWithTheDealersNetPrice()
    {
        // In reklamsearch SFIELD is a product's ID and not a search text, and carigrupid takes the
        // customer's ID, from which the discount group is found.
        const ResultTable result =
            m_db->call("reklamsearch", QVariantMap{{"carigrupid", 201}, {"SFIELD", 1}});
        // Names and order are both checked. The other searches are held to the same number of
        // columns, 19, in searchesMatchTheirWords().
        QCOMPARE(result.columns,
                 QStringList({"ID", "KOD", "ADI", "OZELALAN1", "OZELALAN6", "MIKTAR", "MARKA", "BIRIM",
                              "ISKONTO", "ISKONTO2", "ISKONTOLUSU", "FIYATI", "SEMBOL", "DOVIZID",
                              "DOVIZLITL", "ORAN", "PROGRAM_ADI", "RESIMDURUM", "KAMPANYADURUMU"}));
        // Product 1 has two picture records, two matrix rows and two prices; none of them may
        // multiply the row.
        QCOMPARE(result.rowCount, 1);
        // 100 USD without VAT, latest USD rate 30, VAT 20 %, the group's rates 10 % and 5 %.
        QCOMPARE(cell(result, 0, "FIYATI").toDouble(), 120.0);
        QCOMPARE(cell(result, 0, "SEMBOL"), QVariant("USD"));
        QCOMPARE(cell(result, 0, "DOVIZID"), QVariant(qlonglong(2)));
        // 100 plus 20 % VAT is 120 USD, times 30 is 3600 TL. The older rate of 20 would give 2400.
        QCOMPARE(cell(result, 0, "DOVIZLITL").toDouble(), 3600.0);
        QCOMPARE(cell(result, 0, "ISKONTO").toDouble(), 10.0);
        QCOMPARE(cell(result, 0, "ISKONTO2").toDouble(), 5.0);
        // 3600 less 10 % is 3240, less 5 % is 3078: the dealer's price in TL with VAT, both rates
        // chained.
        QCOMPARE(cell(result, 0, "ISKONTOLUSU").toDouble(), 3078.0);
        QCOMPARE(cell(result, 0, "ORAN").toDouble(), 20.0);
        QCOMPARE(cell(result, 0, "MARKA"), QVariant("ARDA"));
        QCOMPARE(cell(result, 0, "BIRIM"), QVariant("ADET"));
        // Of the product's two pictures the one recorded first is named, not the one with the
        // lower file ID.
        QCOMPARE(cell(result, 0, "PROGRAM_ADI"), QVariant("ARD-100001-YAN.jpg"));
        QCOMPARE(cell(result, 0, "RESIMDURUM"), QVariant("RESİM VAR"));
        // The mark comes from the product's price under the group KAMPANYA FİYATI. Product 2 has
        // no such price and gets NULL below.
        QCOMPARE(cell(result, 0, "KAMPANYADURUMU"), QVariant("KAMPANYALI"));

        // The group is the one given, or the customer's own; a number that is no customer id is not
        // taken for a group (customer 1 does not exist: list price, no discount).
        QCOMPARE(cell(m_db->call("reklamsearch",
                                 QVariantMap{{"carigrupid", 201}, {"CARIGRUP", 99}, {"SFIELD", 1}}),
                      0, "ISKONTOLUSU")
                     .toDouble(),
                 3600.0);
        // Group 1 does have matrix rows, so taking the 1 for a group would give 3078 here.
        QCOMPARE(
            cell(m_db->call("reklamsearch", QVariantMap{{"carigrupid", 1}, {"SFIELD", 1}}), 0, "ISKONTOLUSU")
                .toDouble(),
            3600.0);
        // Here the customer is unknown but the group is given, and the group alone is enough for
        // the discount.
        QCOMPARE(
            cell(m_db->call("reklamsearch", QVariantMap{{"carigrupid", 0}, {"CARIGRUP", 1}, {"SFIELD", 1}}),
                 0, "ISKONTOLUSU")
                .toDouble(),
            3078.0);

        // A product outside the matrix keeps its list price.
        const ResultTable plain = m_db->call("reklamsearch", QVariantMap{{"carigrupid", 201}, {"SFIELD", 2}});
        // 50 TL plus 20 % VAT is 60. The fixture holds no exchange rate for TL, so this also shows
        // that the home currency needs none.
        QCOMPARE(cell(plain, 0, "ISKONTOLUSU").toDouble(), 60.0);
        QCOMPARE(cell(plain, 0, "ISKONTO").toDouble(), 0.0);
        QCOMPARE(cell(plain, 0, "RESIMDURUM"), QVariant("RESİM YOK"));
        QVERIFY(cell(plain, 0, "PROGRAM_ADI").isNull());
        QVERIFY(cell(plain, 0, "KAMPANYADURUMU").isNull());
        // An unknown product gives an empty result and no error.
        QCOMPARE(m_db->call("reklamsearch", QVariantMap{{"carigrupid", 201}, {"SFIELD", 99}}).rowCount, 0);
    }

    // The rows sit on the limits: stock 6 is the first VAR and 5 the last SINIRLI. Product 3 has
    // stock 0 with 5 in BEKLEYEN, which makes it TEDARİK; product 4 has no stock row at all and
    // must read as none. Product 1 also has a row of 0 for DEPOID 1, so taking that one instead of
    // DEPOID -2 would spoil its word.
    void stockWordFollowsTheTotalStock_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("word");
        QTest::newRow("more than five") << 1 << "VAR";
        QTest::newRow("five or fewer") << 2 << "SINIRLI";
        QTest::newRow("none, ordered from a supplier") << 3 << "TEDARİK";
        QTest::newRow("none") << 4 << "YOK";
    }
    void stockWordFollowsTheTotalStock()
    {
        QFETCH(int, product);
        QFETCH(QString, word);
        const ResultTable result =
            m_db->call("reklamsearch", QVariantMap{{"carigrupid", 201}, {"SFIELD", product}});
        QCOMPARE(cell(result, 0, "MIKTAR").toString(), word);
    }

    // The codes are expected in result order, joined by commas. An empty string means that no
    // product was found.
    void searchesMatchTheirWords_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("codes");
        // The three procedures differ in how they read their fields: one text tried against codes,
        // numbers and name; several words that must all match; and criteria that name their own
        // field before a colon.
        const QString one = "stoksearch", all = "stoksearchALL", criteria = "stoksearchCATEGORY";
        // Codes are stored in upper case, so the match must not depend on how the dealer types.
        QTest::newRow("code start, typed in lower case")
            << one << QStringList{"ard-1000"} << "ARD-100001,ARD-100003";
        QTest::newRow("first OEM number") << one << QStringList{"7701"} << "ARD-100001";
        QTest::newRow("second OEM number") << one << QStringList{"46812"} << "ARD-100001";
        QTest::newRow("manufacturer's code") << one << QStringList{"0986"} << "ARD-100001";
        // The name holds FİLTRESİ. An upper case without the Turkish rule would look for FILTRESI
        // and find nothing.
        QTest::newRow("inside the name, Turkish i") << one << QStringList{"filtresi"} << "BRX-100002";
        // The text is the end of ARD-100001. Codes match from their start, while names match
        // anywhere.
        QTest::newRow("not inside a code") << one << QStringList{"100001"} << "";
        // An empty text begins every code, so without a rule of its own it would list the whole
        // catalogue.
        QTest::newRow("empty text") << one << QStringList{""} << "";
        // FREN alone finds products 1 and 3 and ANKA alone 1 and 2; product 1 is what they share.
        QTest::newRow("every word must match") << all << QStringList{"FREN", "ANKA"} << "ARD-100001";
        // Gaps may lie before, between and after the words, as when the dealer fills fields out of
        // order.
        QTest::newRow("empty words are skipped")
            << all << QStringList{"", "FREN", "", "ARKA", ""} << "ARD-100003";
        // BRX is the start of a code and SÜPÜRGE lies inside a name: each word may match in a
        // different field of the same product.
        QTest::newRow("code and name words") << all << QStringList{"BRX", "SÜPÜRGE"} << "BRX-100004";
        QTest::newRow("no words") << all << QStringList{"", "", ""} << "";
        QTest::newRow("brand") << criteria << QStringList{"Marka:ARDA"} << "ARD-100001,ARD-100003,VLT-1";
        // Grup looks in the model group: ANKA 1.6 holds products 1 and 2, and product 2 is of
        // another brand.
        QTest::newRow("brand and model")
            << criteria << QStringList{"Marka:ARDA", "Grup:ANKA 1.6"} << "ARD-100001";
        // The empty strings in front put the criterion into its slot: here it becomes SFIELD4. The
        // rows after this one fill slots 5, 6, 8 and 9 in the same way.
        QTest::newRow("manufacturer's code in slot 4")
            << criteria << QStringList{"", "", "", "Oem3:0986"} << "ARD-100001";
        QTest::newRow("OEM in slot 5")
            << criteria << QStringList{"", "", "", "", "Oem1:1k06"} << "BRX-100002";
        QTest::newRow("second OEM") << criteria << QStringList{"", "", "", "", "", "Oem2:468"}
                                    << "ARD-100001";
        QTest::newRow("code and name")
            << criteria << QStringList{"", "", "", "", "", "", "", "Kod:BRX", "Ad:SÜPÜRGE"} << "BRX-100004";
        // Spaces after the colon count as nothing typed; the criterion must not turn into one that
        // matches every code.
        QTest::newRow("blank criterion")
            << criteria << QStringList{"", "", "", "", "", "", "", "Kod:   "} << "";
        QTest::newRow("no criteria") << criteria << QStringList{} << "";
    }
    void searchesMatchTheirWords()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, fields);
        QFETCH(QString, codes);
        // The number of fields each procedure takes: 1, 10 or 9. searchParameters() sends the
        // unused ones empty.
        const int count = procedure == "stoksearch" ? 1 : procedure == "stoksearchALL" ? 10 : 9;
        const ResultTable result = m_db->call(procedure, searchParameters(fields, count));
        QCOMPARE(column(result, "KOD"), codes);
        // The columns are there even when no row is, which a client needs to set up its empty
        // list.
        QCOMPARE(result.columns.size(), 19);
    }

    void basketQueryGivesTheWorkedExample()
    {
        // FIYAT 118 with VAT 18 %, quantity 2, the group's rates 10 % and 5 %.
        m_db->call("KRT_BASKET_INSERT", QVariantMap{{"INSUPD", 1},
                                                    {"cariid", 201},
                                                    {"stokid", 10},
                                                    {"tarih", QDate(2017, 3, 15)},
                                                    {"saat", QDateTime(QDate(2017, 3, 15), QTime(9, 5))},
                                                    {"miktar", 2},
                                                    {"fiyat", 118},
                                                    {"tutar", 236},
                                                    {"onay", 1},
                                                    {"beklet", 0},
                                                    {"KDVDURUM", false},
                                                    {"ISKONTO1", 10},
                                                    {"ISKONTO2", 5},
                                                    {"KDVORAN", 18}});
        QStringList columns;
        // CGI is the customer's discount group. With it the statement finds the matrix row through
        // the product's OZELGRUP8: group 1 and 3 give 10 and 5. Product 10 has no price with
        // KDVDAHIL 1, but the LEFT JOIN keeps its line.
        const auto rows = m_db->rows(basketQuery, {{"CID", 201}, {"CGI", 1}}, &columns);
        QCOMPARE(rows.size(), 1);
        // Looks the value up by column name, so it can be used only after rows() has filled
        // columns. A name the statement does not return gives index -1, which is out of range.
        auto field = [&](const char* name) { return rows[0][columns.indexOf(name)]; };
        // 118 / 1.18 = 100. It also shows that ORAN/100 is divided as a real number: in whole
        // numbers 18/100 is 0 and the price would stay 118.
        QCOMPARE(field("KDVSIZFIYAT").toDouble(), 100.0);
        QCOMPARE(field("STOKTOPLAM").toDouble(), 200.0);
        // 10 % of 100 is 10, times quantity 2 is 20.
        QCOMPARE(field("ISK1TOPLAM").toDouble(), 20.0);
        // The second rate is taken from what the first left: 5 % of 90 is 4.5, times 2 is 9.
        QCOMPARE(field("ISK2TOPLAM").toDouble(), 9.0);
        // The VAT is taken before the discounts: 118 less 100 is 18, times 2 is 36.
        QCOMPARE(field("KDVTOPLAM").toDouble(), 36.0);
        QCOMPARE(field("TUTAR").toDouble(), 236.0);
        QCOMPARE(field("ORAN").toDouble(), 18.0);
        QCOMPARE(field("KODU"), QVariant("VLT-1"));
        // A date is stored as text with a midnight time, the form that the text comparisons of
        // dates in the statements depend on.
        QCOMPARE(field("TARIH"), QVariant("2017-03-15 00:00:00"));
        QCOMPARE(field("SAAT"), QVariant("2017-03-15 09:05:00"));
        // Conditions can be added to the statement as text because it ends inside its WHERE
        // clause.
        QCOMPARE(m_db->rows(QString(basketQuery) + "\r\n AND KRT_BASKET.ONAY=1", {{"CID", 201}, {"CGI", 1}})
                     .size(),
                 1);
    }

    void basketProcedureKeepsOneLinePerProduct()
    {
        // INSUPD 1 inserts and 0 updates. The order of the list matters to this test: the quantity
        // is changed later as element 3, and the output parameter is read as the last one.
        QVector<ProcedureParameter> insert{{"@INSUPD", 1, false},
                                           {"@cariid", 201, false},
                                           {"@stokid", 1, false},
                                           {"@miktar", 3, false},
                                           {"@fiyat", 2.125, false},
                                           {"@tutar", 6.36, false},
                                           {"@onay", 1, false},
                                           {"@beklet", 0, false},
                                           {"@ISKONTO1", 10, false},
                                           {"@KAMPANYAFIYAT", 2.125, false},
                                           {"@RETURNSTKHARID", QVariant(), true}};
        // The overload that takes the list is used because the procedure's output comes back in
        // it; the overload with a map makes a list of its own and loses the output.
        m_db->call("KRT_BASKET_INSERT", insert);
        const QVariant lineId = insert.last().value;
        QCOMPARE(lineId, m_db->value("SELECT ID FROM KRT_BASKET"));

        // An update changes the values given and keeps those left null.
        m_db->call("krt_basket_insert", QVariantMap{{"insupd", 0},
                                                    {"cariid", 201},
                                                    {"stokid", 1},
                                                    {"miktar", 5},
                                                    {"fiyat", 2.125},
                                                    {"tutar", 10.6},
                                                    {"onay", 0},
                                                    {"beklet", 0}});
        // The new values are in, while ISKONTO1 and KAMPANYAFIYAT, which the update did not send,
        // kept theirs. TUTAR is stored as sent: 5 times 2.125 is 10.625, yet 10.6 comes back. The
        // call's lower-case names show that case does not matter.
        QCOMPARE(m_db->rows("SELECT MIKTAR, TUTAR, ONAY, ISKONTO1, KAMPANYAFIYAT FROM KRT_BASKET"),
                 QVector<QVector<QVariant>>({{5.0, 10.6, qlonglong(0), 10.0, 2.125}}));

        // A second insert of the same product rewrites the line instead of adding one.
        insert[3].value = 7;
        m_db->call("KRT_BASKET_INSERT", insert);
        // The line keeps its ID and takes the new quantity, so customer and product together
        // identify a basket line.
        QCOMPARE(m_db->rows("SELECT ID, MIKTAR FROM KRT_BASKET"),
                 QVector<QVector<QVariant>>({{lineId, 7.0}}));
    }

    void orderProceduresWriteHeaderAndLines()
    {
        // Totals of the worked basket line: goods 200, line discounts 29, VAT 36.
        QVector<ProcedureParameter> header;
        // 200 less 29 is 171, plus 36 is 207. The VAT is 18 % of the 200 before the discounts, as
        // in the basket statement's KDVTOPLAM.
        const QVariantMap values = headerParameters({{"STOKTOPLAM", 200},
                                                     {"KALEMISKTOPLAM", 29},
                                                     {"KALEMKDVTOPLAM", 36},
                                                     {"ARATOPLAM", 171},
                                                     {"FISKDVTUTARI", 36},
                                                     {"GENELTOPLAM", 207},
                                                     {"GENELTOPLAM_RAPOR", 207}});
        // The map becomes a list by hand, so that an output parameter can follow; it goes last,
        // where header.last() finds it after the call.
        for (auto it = values.begin(); it != values.end(); ++it)
            header.append({"@" + it.key(), it.value(), false});
        header.append({"@RETURNID", QVariant(), true});
        m_db->call("MB_SIPARIS_INSERT_MT_B2B", header);
        const QVariant orderId = header.last().value;
        QVERIFY(orderId.toLongLong() > 0);

        const auto open =
            m_db->rows("select * from SIPARIS where CARIID=:CAR AND TIP=20 AND FATURAID=-1 AND IRSALIYEID=-1",
                       {{"CAR", 201}});
        QCOMPARE(open.size(), 1);
        // The time sent without a date comes back on 1899-12-30, and OZELALAN2, which was not
        // sent, is NULL.
        QCOMPARE(
            m_db->rows(
                "SELECT ID, FISNO, FISTAR, FISSAAT, STOKTOPLAM, KALEMISKTOPLAM, FISKDVTUTARI, ARATOPLAM, "
                "GENELTOPLAM, OZELGRUP2, OZELALAN2 FROM SIPARIS"),
            QVector<QVector<QVariant>>(
                {{orderId, "B2B-201-0001", "2017-03-15 00:00:00", "1899-12-30 14:30:00", 200.0, 29.0, 36.0,
                  171.0, 207.0, qlonglong(10), QVariant()}}));

        // The amounts agree with the header: 2 times 100 is 200, less 20 and 9 leaves the
        // KDVMATRAHI of 171. SIPFISID ties the line to the ID the header's procedure returned.
        QVariantMap line{{"SIRANO", 1},
                         {"SIPFISTIP", 20},
                         {"SIPFISID", orderId},
                         {"FISTAR", QDate(2017, 3, 15)},
                         {"KARTTIPI", "S"},
                         {"KARTID", 10},
                         {"BARKODID", -1},
                         {"MIKTAR", 2},
                         {"BIRIMID", 6},
                         {"BIRIM1KATSAYI", 1},
                         {"FIYAT", 100},
                         {"DFIYAT", 100},
                         {"DOVIZID", 1},
                         {"TUTAR", 200},
                         {"DTUTAR", 200},
                         {"KDVORANI", 18},
                         {"KDVMATRAHI", 171},
                         {"KDVTUTARI", 36},
                         {"ISKONTO1", 10},
                         {"ISKONTO2", 5},
                         {"ISKONTO1TUTAR", 20},
                         {"ISKONTO2TUTAR", 9},
                         {"PLAN_TESLIM_TAR", QDate(2017, 3, 16)},
                         {"RETURN_VALUE", QVariant()}};
        m_db->call("MB_SIPARIS_INSUPD_DT", line);
        // The same product again under another line number: an order takes it as a second line,
        // whereas the basket would rewrite the first.
        line["SIRANO"] = 2;
        m_db->call("MB_SIPARIS_INSUPD_DT", line);
        // STOKADI is not stored with the line; the statement looks it up through KARTID.
        QCOMPARE(
            m_db->rows(
                "select SIRANO, STOKADI, FIYAT, TUTAR, KDVMATRAHI, KDVTUTARI, ISKONTO1TUTAR, ISKONTO2TUTAR, "
                "PLAN_TESLIM_TAR FROM (select *,(SELECT ADI FROM STOK WHERE STOK.ID=SIP_HAR.KARTID) AS "
                "STOKADI "
                "FROM SIP_HAR where FISID=:ID)",
                {{"ID", orderId}}),
            QVector<QVector<QVariant>>(
                {{qlonglong(1), "ÖRNEK ÜRÜN", 100.0, 200.0, 171.0, 36.0, 20.0, 9.0, "2017-03-16 00:00:00"},
                 {qlonglong(2), "ÖRNEK ÜRÜN", 100.0, 200.0, 171.0, 36.0, 20.0, 9.0, "2017-03-16 00:00:00"}}));

        // A line needs its order; a note longer than 100 characters is refused.
        line["SIPFISID"] = 999;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->call("MB_SIPARIS_INSUPD_DT", line));
        // The refused line left nothing behind.
        QCOMPARE(m_db->value("SELECT COUNT(*) FROM SIP_HAR"), QVariant(qlonglong(2)));
        // This is a plain UPDATE and no procedure call, so the limit must hold in the table
        // itself. 101 characters are one too many, and the 100 in the statement after it must
        // pass.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->rows("UPDATE SIP_HAR SET ACIKLAMA=:AC WHERE ID=:ID",
                                                           {{"AC", QString(101, 'x')}, {"ID", 1}}));
        m_db->rows("UPDATE SIP_HAR SET ACIKLAMA=:AC WHERE ID=:ID", {{"AC", QString(100, 'x')}, {"ID", 1}});
    }

    void previewPutsTheProductPictureIntoTheUserRow()
    {
        m_db->exec("INSERT INTO KRT_B2BUSERS (CARIID, SIRANO, DURUM, ADISOYADI) VALUES (201, 1, 1, 'CPU1')");
        // The elements are changed by position further down: 1 is the user's slot, 2 the product
        // and 3 the picture's name.
        QVector<ProcedureParameter> positional{{"@CARIID", 201, false},
                                               {"@SIRANO", 1, false},
                                               {"@STOKID", 1, false},
                                               {"@PROGRAM_ADI", "ARD-100001.jpg", false}};
        m_db->call("ZEP_USERPREVIEW", positional);
        // The picture is read through the view, which finds the file from what the user row notes.
        const char* picture = "SELECT LASTIMAGE FROM VW_B2B_SON_RESIM WHERE CARIID=:ID AND SIRANO=:SN";
        // The name picks file 1, whose last byte is 01, although the product's first picture is
        // file 2.
        QCOMPARE(m_db->value(picture, {{"ID", 201}, {"SN", 1}}), QVariant(QByteArray("\xFF\xD8\xFF\x01")));
        // The user row notes the file; the picture itself is never copied into it.
        QVERIFY(m_db->value("SELECT LASTIMAGE FROM KRT_B2BUSERS WHERE CARIID=201").isNull());

        // Unknown name: the product's first picture; a new user slot gets its row.
        positional[1].value = 3;
        // With no name given, the picture recorded first is taken: file 2, ending in 02. Slot 3
        // has no row before this call.
        positional[3].value = QString();
        m_db->call("ZEP_USERPREVIEW", positional);
        QCOMPARE(m_db->value(picture, {{"ID", 201}, {"SN", 3}}), QVariant(QByteArray("\xFF\xD8\xFF\x02")));

        positional[2].value = 4; // no picture
        // Choosing a product without a picture must clear the slot; otherwise the dealer would see
        // the last product's picture beside the new one.
        m_db->call("ZEP_USERPREVIEW", positional);
        QVERIFY(m_db->value(picture, {{"ID", 201}, {"SN", 3}}).isNull());
        // The slot that was there and the new slot 3: the second call for slot 3 changed its row
        // and added none.
        QCOMPARE(m_db->value("SELECT COUNT(*) FROM KRT_B2BUSERS"), QVariant(qlonglong(2)));
    }

    void statementCarriesForwardAndRunsTheBalance_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("rows"); // HAR_ID:HAR_FIS_TIPI:HAR_TUTAR_YEREL:KUMULATIF
        // Movements: 1 Jan "Cari Devir" 500 debit; 5 Jan invoice 100; 5 Feb exchange difference 1000 (never
        // listed); 6 Feb invoice of branch 4 (never listed); 7 Feb USD payment, 450 TL; 10 Feb invoice 40 at
        // midnight; 11 Feb payment 7. The carry-forward row sums what lies before the end date.
        QTest::newRow("carry-forward row never adds to the balance")
            << QDate(2017, 2, 1) << QDate(2017, 2, 10) << "TL"
            << "-1: Nakli Yekün:600:0|3:Yurt İçi Satış Faturası:40:40";
        // The opening 500 and the invoice of 100 make the 600 on the carry-forward row. The
        // running balance skips that row: 500, still 500, then 600 and 640. Rows come in the order
        // of HAR_ID, so -2 stands before -1.
        QTest::newRow("carry-over sorts first and the balance runs")
            << QDate(2017, 1, 1) << QDate(2017, 2, 10) << "TL"
            << "-2:Cari Devir:500:500|-1: Nakli Yekün:600:500|1:Yurt İçi Satış Faturası:100:600|"
               "3:Yurt İçi Satış Faturası:40:640";
        // The invoice of 10 February now lies before the end, so 600 becomes 640. The payment, at
        // midnight of the end date, is listed but not yet carried forward. Being a credit, it
        // shows as 7 and moves the balance to -7.
        QTest::newRow("the day after the end is not listed")
            << QDate(2017, 2, 11) << QDate(2017, 2, 11) << "TL"
            << "-1: Nakli Yekün:640:0|4:Gelen Havale:7:-7";
        // 15 USD at 30 is 450 TL. The carry-forward row shows this amount without its sign, and
        // the TL movements take no part.
        QTest::newRow("another currency") << QDate(2017, 2, 1) << QDate(2017, 2, 10) << "USD"
                                          << "-1: Nakli Yekün:450:0|2:Gelen Havale:450:-450";
        // With nothing before the end date even the carry-forward row is left out.
        QTest::newRow("no movements before the end") << QDate(2016, 1, 1) << QDate(2016, 12, 31) << "TL"
                                                     << "";
    }
    void statementCarriesForwardAndRunsTheBalance()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, currency);
        QFETCH(QString, rows);
        // The movement of 999 belongs to a second customer inside the same dates and must not show
        // in any row. The exchange difference and the invoice of branch 4 are in TL and in range
        // too, so only their kind and branch can keep them out; branch 2's payment is listed.
        m_db->exec(QString::fromUtf8(R"(
            INSERT INTO CARI (ID, KOD, ADI) VALUES (202, 'B002', 'BAŞKA OTO');
            INSERT INTO CARI_HAREKET (ID, CARIID, BOLUMID, OWNERID, FISTIPINDEX, FISTIPI, EVRAKNO, TARIH,
                                      ISLEMTIPINDEX, DOVIZKODU, YERELKUR, TUTAR, SUBEID) VALUES
              (10, 201, 13050, -1, 10, 'Cari Devir', 'CD-2017', '2017-01-01 00:00:00', 0, 'TL', 1, 500, 1),
              (1, 201, 12700, 1, 20, 'Yurt İçi Satış Faturası', 'SF1', '2017-01-05 00:00:00', 0, 'TL', 1, 100, 1),
              (20, 201, 13050, 5, 360, 'Kur Farkı Dekontu', 'KF1', '2017-02-05 00:00:00', 0, 'TL', 1, 1000, 1),
              (21, 201, 12700, 6, 20, 'Yurt İçi Satış Faturası', 'SF9', '2017-02-06 00:00:00', 0, 'TL', 1, 55, 4),
              (2, 201, 13130, 7, 11, 'Gelen Havale', 'GH1', '2017-02-07 00:00:00', 1, 'USD', 30, 15, 1),
              (3, 201, 12700, 3, 20, 'Yurt İçi Satış Faturası', 'SF2', '2017-02-10 00:00:00', 0, 'TL', 1, 40, 1),
              (4, 201, 13130, 8, 11, 'Gelen Havale', 'GH2', '2017-02-11 00:00:00', 1, 'TL', 1, 7, 2),
              (30, 202, 12700, 9, 20, 'Yurt İçi Satış Faturası', 'SF3', '2017-02-08 00:00:00', 0, 'TL', 1, 999, 1);
        )"));
        // Dates, customer and currency are each passed twice under two names, and both get the
        // same value here.
        const ResultTable result = m_db->call("ZEP_EKSTRE", QVariantMap{{"T1", start},
                                                                        {"T2", end},
                                                                        {"CK1", "B001"},
                                                                        {"CA1", "TEST OTO"},
                                                                        {"CK2", "B001"},
                                                                        {"CA2", "TEST OTO"},
                                                                        {"DK1", currency},
                                                                        {"TT1", start},
                                                                        {"TT2", end},
                                                                        {"DK2", currency}});
        // The client reads the result by these names and positions: the balance first, then the
        // movement's columns, and from position 40 the customer's.
        QCOMPARE(result.columns.size(), 166);
        QCOMPARE(result.columns.first(), QStringLiteral("KUMULATIF"));
        QCOMPARE(result.columns.mid(1, 3), QStringList({"HAR_ID", "HAR_OWN_BOLUM_ID", "HAR_OWNER_ID"}));
        QCOMPARE(result.columns.mid(40, 3), QStringList({"ID", "KODU", "ADI"}));
        QCOMPARE(result.columns.last(), QStringLiteral("NOTLAR"));
        // The rows are put into one text, so a failure shows the whole statement beside the
        // expected one.
        QStringList actual;
        for (int row = 0; row < result.rowCount; ++row)
            actual.append(QStringLiteral("%1:%2:%3:%4")
                              .arg(cell(result, row, "HAR_ID").toString(),
                                   cell(result, row, "HAR_FIS_TIPI").toString(),
                                   cell(result, row, "HAR_TUTAR_YEREL").toString(),
                                   cell(result, row, "KUMULATIF").toString()));
        QCOMPARE(actual.join('|'), rows);
        // When the carry-forward row comes first, it is dated at the start of the period and still
        // names the customer. The case that begins with -2 has another row first and is left out.
        if (result.rowCount > 0 && rows.startsWith("-1")) {
            QCOMPARE(cell(result, 0, "HAR_ISLEM_TARIHI").toString(), start.toString("yyyy-MM-dd 00:00:00"));
            QCOMPARE(cell(result, 0, "KODU"), QVariant("B001"));
        }
    }

    void clientStatementsReadTheirColumns()
    {
        // Campaign list: the campaign price in TL at the latest rate of its currency, plus VAT. (The list
        // repeats a product once per picture record, so the product keeps one here.)
        m_db->exec("INSERT INTO KURGIRIS (DOVIZID, TARIH, KURVALUE) VALUES (3, '2017-03-01 00:00:01', 32);"
                   "DELETE FROM USER_PROGRAM WHERE DOSYAID = 2");
        QStringList columns;
        auto campaign = m_db->rows(campaignQuery, {}, &columns);
        // The statement joins the exchange rates by date alone. The rate added for currency 3 is
        // one second later than the USD one; at the same second it would match too and give a
        // second row.
        QCOMPARE(campaign.size(), 1);
        QCOMPARE(campaign[0][columns.indexOf("KOD")], QVariant("ARD-100001"));
        // The campaign price of 80 USD, times 30 is 2400, plus 20 % VAT is 2880. In its own
        // currency it is 96, checked next.
        QCOMPARE(campaign[0][columns.indexOf("DOVIZLITL")].toDouble(), 2880.0);
        QCOMPARE(campaign[0][columns.indexOf("FIYATI")].toDouble(), 96.0);
        QCOMPARE(campaign[0][columns.indexOf("BIRIM")], QVariant("ADET"));

        // Product history: lines without VAT take the matrix rates and VAT; lines with VAT their own rates.
        m_db->exec(
            "INSERT INTO FATURA (ID, TIP, FISNO, FISTAR, CARIID) VALUES (7, 20, 'SF2017000007', '2017-03-05 "
            "00:00:00', 201);"
            "INSERT INTO STK_FIS_HAR (FATFISID, BOLUMID, FISTIP, KARTTIPI, KARTID, CARIID, MIKTAR, FIYAT, "
            "TUTAR, "
            "KDVDAHIL, KDVORANI, ISKONTO1) VALUES (7, 12700, 20, 'S', 1, 201, 10, 100, 1000, 0, 20, 0), "
            "(NULL, 12700, 20, 'S', 1, 201, 2, 50, 100, 1, 20, 10)");
        // columns is filled anew by each statement, so its indexes hold for the latest one only.
        auto history = m_db->rows(historyQuery, {{"CARIID", 201}, {"KARTID", 1}}, &columns);
        QCOMPARE(history.size(), 2);
        // 1000 less 10 % is 900, less 5 % is 855, plus 20 % VAT is 1026. The rates come from the
        // matrix through the product's OZELGRUP1; the line's own rate of 0 is not used.
        QCOMPARE(history[0][columns.indexOf("NETTUTAR")].toDouble(), 1026.0);
        QCOMPARE(history[0][columns.indexOf("FISTAR")], QVariant("2017-03-05 00:00:00"));
        // The price already holds the VAT: 100 less the line's own 10 % is 90, with neither matrix
        // rates nor VAT on top.
        QCOMPARE(history[1][columns.indexOf("NETTUTAR")].toDouble(), 90.0);
        // The second line has no invoice. It must still be listed, with the invoice's fields NULL.
        QVERIFY(history[1][columns.indexOf("FISNO")].isNull());

        // Invoice lines of a statement row: the view's 199 columns and the product's code and name.
        auto lines = m_db->rows(
            "select S.*,KOD AS URUNKOD,ADI AS URUNADI FROM VW_SHM_HAREKET S LEFT JOIN STOK T ON "
            "T.ID=S.ORJINAL_STOK_ID WHERE S.HAR_BOLUM_ID=:HAR_OWN_BOLUM_ID AND S.HAR_FATURA_ID=:HAR_OWNER_ID",
            {{"HAR_OWN_BOLUM_ID", 12700}, {"HAR_OWNER_ID", 7}}, &columns);
        // The view's 199 and the two names added by the statement.
        QCOMPARE(columns.size(), 201);
        // The keys come from the HAR_OWN_BOLUM_ID and HAR_OWNER_ID of a statement row. The history
        // line without an invoice does not match them.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][columns.indexOf("URUNKOD")], QVariant("ARD-100001"));
        QCOMPARE(lines[0][columns.indexOf("HAR_MIKTAR_1")].toDouble(), 10.0);
        QCOMPARE(lines[0][columns.indexOf("HAR_TUTAR")].toDouble(), 1000.0);
    }

    // The search price carries the dealer's discounts already; the basket statement, which reads
    // the matrix by category, finds none to take off a second time.
    void demoBasketTakesNoDiscountTheSearchPriceCarries()
    {
        // Declared before the database, so it is destroyed after it: the file is closed by the
        // time its folder is removed.
        QTemporaryDir dir;
        StandInOptions options;
        options.products = 60;
        options.customers = 3;
        options.movements = 20;
        const DemoDealer dealer = createStandIn(dir.filePath("demo.db"), options);
        TestDatabase db(dir.filePath("demo.db"));
        // The same group the basket statement gets as CGI. Passing another one could find no rates
        // for the wrong reason.
        const QVariant group = db.value("SELECT OZELGRUP1 FROM CARI WHERE ID=:ID", {{"ID", dealer.id}});

        // One text per product, such as "5:10+5" for rates of 10 and 5 on product 5. undiscounted
        // holds what the basket must show, "5:0+0".
        QStringList search, basket, undiscounted;
        for (int product = 1; product <= options.products; ++product) {
            const ResultTable row =
                db.call("reklamsearch", QVariantMap{{"carigrupid", dealer.id}, {"SFIELD", product}});
            search << QStringLiteral("%1:%2+%3")
                          .arg(product)
                          .arg(cell(row, 0, "ISKONTO").toDouble())
                          .arg(cell(row, 0, "ISKONTO2").toDouble());
            db.call("KRT_BASKET_INSERT", QVariantMap{{"INSUPD", 1},
                                                     {"cariid", dealer.id},
                                                     {"stokid", product},
                                                     {"miktar", 1},
                                                     {"fiyat", 100},
                                                     {"tutar", 100}});
        }
        QStringList columns;
        // Sorted by product, so that a failure names the first product whose rates are not 0.
        const auto lines = db.rows(QString(basketQuery) + "\r\nORDER BY KRT_BASKET.STOKID",
                                   {{"CID", dealer.id}, {"CGI", group}}, &columns);
        for (const auto& line : lines) {
            undiscounted << QStringLiteral("%1:0+0").arg(line[columns.indexOf("STOKID")].toInt());
            basket << QStringLiteral("%1:%2+%3")
                          .arg(line[columns.indexOf("STOKID")].toInt())
                          .arg(line[columns.indexOf("ISKONTO1")].toDouble())
                          .arg(line[columns.indexOf("ISKONTO2")].toDouble());
        }
        // Checked first, because an empty basket would equal the equally empty expected list.
        QCOMPARE(basket.size(), options.products);
        QCOMPARE(basket, undiscounted);
        // A digit from 1 to 9 right after the colon means a first rate of at least 1. Without this
        // check a dealer with no discounts at all would pass the test.
        QVERIFY(!search.filter(QRegularExpression(":[1-9]")).isEmpty()); // the dealer does get discounts
    }

    void generatorIsDeterministicAndComplete()
    {
        QTemporaryDir dir;
        StandInOptions options;
        options.products = 300;
        options.customers = 12;
        options.movements = 1500;
        options.seed = 7;
        // Two files from the same options and one with another seed: the first pair must agree,
        // and the third must differ, which also shows that the hash does notice differences.
        const DemoDealer first = createStandIn(dir.filePath("a.db"), options);
        const DemoDealer second = createStandIn(dir.filePath("b.db"), options);
        options.seed = 8;
        createStandIn(dir.filePath("c.db"), options);
        QCOMPARE(second.code, first.code);
        QCOMPARE(contentHash(dir.filePath("a.db")), contentHash(dir.filePath("b.db")));
        QVERIFY(contentHash(dir.filePath("a.db")) != contentHash(dir.filePath("c.db")));
        // Another day moves the record, not the catalogue: the demo shows the same products and
        // pictures on every day.
        options.seed = 7;
        options.baseDate = options.baseDate.addDays(45);
        createStandIn(dir.filePath("d.db"), options);
        QCOMPARE(contentHash(dir.filePath("d.db"), CatalogueTables),
                 contentHash(dir.filePath("a.db"), CatalogueTables));
        QVERIFY(contentHash(dir.filePath("d.db")) != contentHash(dir.filePath("a.db")));
        // a.db was made with the default date, and the statement at the end of this test runs to
        // options.baseDate, so the 45 days must be taken back.
        options.baseDate = StandInOptions().baseDate;

        TestDatabase db(dir.filePath("a.db"));
        // What the generator returns for signing in must be what it stored: OZELALAN5 holds the
        // dealer's password.
        QCOMPARE(db.value("Select OZELALAN5 from CARI where KOD=:CODE", {{"CODE", first.code}}).toString(),
                 first.password);
        // A demo must be able to show all four stock words. The inner ORDER BY fixes their order
        // before they are joined.
        QCOMPARE(
            db.value("SELECT group_concat(MIKTAR) FROM (SELECT DISTINCT MIKTAR FROM VW_B2B_URUN ORDER BY 1)"),
            QVariant(QStringLiteral("SINIRLI,TEDARİK,VAR,YOK")));
        QVERIFY(db.value("SELECT COUNT(*) FROM STK_FIYAT F JOIN GRUP G ON G.ID = F.ADIID "
                         "WHERE G.TIP = 11 AND G.IZAH = 'KAMPANYA FİYATI'")
                    .toInt() > 0);
        // Six hex digits are three bytes, here the start of a JPEG file. With no pictures MIN is
        // NULL, which reads as an empty text and fails as well.
        QVERIFY(db.value("SELECT MIN(substr(hex(ICERIK), 1, 6)) FROM DOSYA").toString() == "FFD8FF");
        // The dealer needs an order not yet invoiced for the screen of open orders.
        QVERIFY(
            db.value("SELECT COUNT(*) FROM SIPARIS WHERE CARIID = :ID AND FATURAID = -1", {{"ID", first.id}})
                .toInt() > 0);

        // The demo dealer's statement from the carry-forward date on: every balance equals the sum the
        // statement's rule gives.
        const QDate start = db.value("SELECT DEVIRTARIHI FROM FIRMA").toDate();
        QVector<ProcedureParameter> parameters{
            {"@T1", start, false},
            {"@T2", options.baseDate, false},
            {"@CK1", first.code, false},
            {"@CA1", db.value("SELECT ADI FROM CARI WHERE ID = :ID", {{"ID", first.id}}), false},
            {"@CK2", first.code, false},
            {"@CA2", QVariant(), false},
            {"@DK1", "TL", false},
            {"@TT1", start, false},
            {"@TT2", options.baseDate, false},
            {"@DK2", "TL", false}};
        // The second customer name is the same as the first; it is copied from element 3 instead
        // of being read again.
        parameters[5].value = parameters[3].value;
        const ResultTable statement = db.call("ZEP_EKSTRE", parameters);
        // Enough rows for the check of the balances below to mean something.
        QVERIFY(statement.rowCount > 20);
        QCOMPARE(cell(statement, 0, "HAR_FIS_TIPI"), QVariant("Cari Devir"));
        // Adds up each balance anew, apart from the procedure: the signed amounts of all rows
        // whose HAR_ID is not higher, without the carry-forward row -1. With 500 at -2, 100 at 1
        // and 40 at 3, row 3 must show 640 and row -1 shows 500.
        for (int row = 0; row < statement.rowCount; ++row) {
            const qlonglong id = cell(statement, row, "HAR_ID").toLongLong();
            double expected = 0;
            for (int other = 0; other < statement.rowCount; ++other) {
                const qlonglong otherId = cell(statement, other, "HAR_ID").toLongLong();
                if (otherId <= id && otherId != -1)
                    expected += cell(statement, other, "HAR_BAKIYE_YEREL").toDouble();
            }
            // The sums are doubles, so half a hundredth of a lira is allowed for rounding.
            QVERIFY(qAbs(cell(statement, row, "KUMULATIF").toDouble() - expected) < 0.005);
        }
    }
};

QTEST_MAIN(TestStandIn)
#include "tst_standin.moc"
