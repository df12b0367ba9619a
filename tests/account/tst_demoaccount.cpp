// The demo dealer's account on stand-ins made for the days that used to catch the demo out (the
// first days of a year, a day in summer, a leap day): a record of the last fifteen months that
// agrees with itself on the statement screen. The balance of the login is the statement's last
// running balance, the carry-forward row and the year's rows add up to it, the status bar's
// invoice total is the sum of the year's invoices the statement lists, and every invoice agrees
// with its lines and its movement.
#include "datagrid.h"
#include "displayformat.h"
#include "extreform.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QDateEdit>
#include <QLabel>
#include <QTest>

namespace {

const QString InvoiceType = QStringLiteral("Yurt İçi Satış Faturası");
const QString CarryForwardType = QStringLiteral(" Nakli Yekün");

struct Listing
{
    int rows = 0;
    double carriedForward = 0; // the " Nakli Yekün" row's amount, 0 without one
    double lastBalance = 0;
    double invoices = 0; // the domestic sales invoices listed
    QString firstType;
    QString status;
};

} // namespace

class TestDemoAccount : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ScriptedMessageService> messages;

    static Listing list(const QDate& start, const QDate& end)
    {
        TExtreForm form;
        form.startDateBox()->setDate(start);
        form.endDateBox()->setDate(end);
        form.SorgulaClick();
        Dataset* rows = form.EkstreTL;
        Listing listing;
        listing.rows = rows->recordCount();
        for (int row = 0; row < rows->recordCount(); ++row) {
            const QString type = rows->valueAt(row, "HAR_FIS_TIPI").toString();
            if (row == 0)
                listing.firstType = type;
            if (type == CarryForwardType)
                listing.carriedForward = rows->valueAt(row, "HAR_BAKIYE_YEREL").toDouble();
            if (type == InvoiceType)
                listing.invoices += rows->valueAt(row, "HAR_TUTAR_YEREL").toDouble();
            listing.lastBalance = rows->valueAt(row, "KUMULATIF").toDouble();
        }
        listing.status = form.statusText()->text();
        return listing;
    }

    static QString invoiceTotalText(double total)
    {
        return QStringLiteral("Yıl içindeki toplam fatura tutarı : ") +
               DisplayFormat::formatFloat(QStringLiteral("0#.00"), total);
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        messages = std::make_unique<ScriptedMessageService>();
    }

    void recordOfTheLastFifteenMonthsAgreesWithItself_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("1 January") << QDate(2027, 1, 1);
        QTest::newRow("3 January") << QDate(2027, 1, 3);
        QTest::newRow("a day in July") << QDate(2026, 7, 15);
        QTest::newRow("29 February") << QDate(2028, 2, 29);
    }

    void recordOfTheLastFifteenMonthsAgreesWithItself()
    {
        QFETCH(QDate, day);
        StandInOptions options = StandInSession::smallOptions();
        options.movements = 1500;
        options.baseDate = day;
        StandInSession s(options);
        const QVariantMap dealer{{"C", s.dealer().id}};

        // The record: from the carry-forward date, at least fifteen months back, up to the day;
        // nothing older, nothing later, and a past in every month before the day's.
        const QDate carryForward = s.scalar("SELECT DEVIRTARIHI FROM FIRMA").toDate();
        QVERIFY2(carryForward <= day.addMonths(-15), qPrintable(carryForward.toString(Qt::ISODate)));
        QVERIFY(carryForward > day.addMonths(-17));
        const QVariantMap range{{"FROM", carryForward.toString("yyyy-MM-dd 00:00:00")},
                                {"TO", day.toString("yyyy-MM-dd 00:00:00")}};
        for (const char* dates : {"SELECT TARIH AS D FROM CARI_HAREKET", "SELECT FISTAR AS D FROM FATURA",
                                  "SELECT FISTAR AS D FROM STK_FIS_HAR", "SELECT FISTAR AS D FROM SIPARIS",
                                  "SELECT TARIH AS D FROM KURGIRIS"})
            QVERIFY2(s.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE D < :FROM OR D >= date(:TO, "
                                             "'+1 day')")
                                  .arg(QLatin1String(dates)),
                              range)
                             .toInt() == 0,
                     dates);
        QCOMPARE(s.scalar("SELECT COUNT(DISTINCT substr(TARIH, 1, 7)) FROM CARI_HAREKET WHERE CARIID=:C AND "
                          "TARIH < :TO",
                          {{"C", s.dealer().id},
                           {"TO", QDate(day.year(), day.month(), 1).toString("yyyy-MM-dd 00:00:00")}})
                     .toInt(),
                 15);

        // Every invoice of the dealer: its total is its movement's amount and its lines' sum.
        QCOMPARE(s.scalar("SELECT COUNT(*) FROM FATURA F WHERE F.CARIID=:C AND (ABS(F.GENELTOPLAM - "
                          "(SELECT SUM(NETTUTAR) FROM STK_FIS_HAR L WHERE L.FATFISID=F.ID)) >= 0.005 OR NOT "
                          "EXISTS (SELECT 1 FROM CARI_HAREKET H WHERE H.BOLUMID=12700 AND H.OWNERID=F.ID AND "
                          "H.CARIID=F.CARIID AND H.FISTIPINDEX=F.TIP AND H.TARIH=F.FISTAR AND "
                          "ABS(H.TUTAR - F.GENELTOPLAM) < 0.005))",
                          dealer)
                     .toInt(),
                 0);
        QVERIFY(s.scalar("SELECT COUNT(*) FROM FATURA WHERE CARIID=:C", dealer).toInt() > 100);
        // Invoiced orders belong to an invoice of the same dealer, made before it.
        QCOMPARE(s.scalar("SELECT COUNT(*) FROM SIPARIS S JOIN FATURA F ON F.ID=S.FATURAID "
                          "WHERE S.CARIID<>F.CARIID OR S.FISTAR>F.FISTAR")
                     .toInt(),
                 0);

        // The whole record on the statement ends at the balance the login shows.
        const double balance = s.scalar("SELECT BORC_TUTAR - ALACAK_TUTAR FROM CARI_AYLIK WHERE AY=0 AND "
                                        "YIL=0 AND KARTID=:C",
                                        dealer)
                                   .toDouble();
        const Listing whole = list(carryForward, day);
        QCOMPARE(whole.firstType, QStringLiteral("Cari Devir"));
        QCOMPARE(whole.rows, s.scalar("SELECT COUNT(*) FROM CARI_HAREKET WHERE CARIID=:C", dealer).toInt());
        QVERIFY2(qAbs(whole.lastBalance - balance) < 0.005,
                 qPrintable(QStringLiteral("%1 / %2").arg(whole.lastBalance).arg(balance)));

        // This year and the last: the carry-forward row and the year's rows add up to the balance
        // at the year's last listed day, and the status bar totals the year's invoices listed.
        const Listing thisYear = list(QDate(day.year(), 1, 1), day);
        QCOMPARE(thisYear.firstType, CarryForwardType);
        QVERIFY2(qAbs(thisYear.carriedForward + thisYear.lastBalance - balance) < 0.005,
                 qPrintable(QStringLiteral("%1 + %2 / %3")
                                .arg(thisYear.carriedForward)
                                .arg(thisYear.lastBalance)
                                .arg(balance)));
        QCOMPARE(thisYear.status, invoiceTotalText(thisYear.invoices));

        const Listing lastYear = list(QDate(day.year() - 1, 1, 1), QDate(day.year() - 1, 12, 31));
        QVERIFY(lastYear.invoices > 0);
        QCOMPARE(lastYear.status, invoiceTotalText(lastYear.invoices));
        QVERIFY2(qAbs(lastYear.carriedForward + lastYear.lastBalance - thisYear.carriedForward) < 0.005,
                 "the last year's closing balance is this year's carry-forward");
    }
};

QTEST_MAIN(TestDemoAccount)
#include "tst_demoaccount.moc"
