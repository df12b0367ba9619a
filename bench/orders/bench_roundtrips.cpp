// Round trips to the ERP for what a dealer does most, counted by the client's own driver layer
// through the real windows on the stand-in: every statement, procedure call and catalogue
// look-up the SQL Server road would send (the stand-in counts the transaction steps and the
// order lock as the statements they are there). Over a dealer's WAN each costs 20-80 ms, so this
// count, not the stand-in's speed, decides how fast the client feels in production. Beside each
// figure the smallest count the behaviour allows, and their ratio; the order is sent both by the
// kit's one-call step and by the line-by-line road of an ERP without it.
//
//   bench_roundtrips
#include "b2bmain.h"
#include "basketform.h"
#include "connection.h"
#include "datagrid.h"
#include "extreform.h"
#include "gridcells.h"
#include "searchform.h"
#include "shellfixture.h"
#include "stokincele.h"
#include "tdm.h"
#include "toolbarbutton.h"
#include "uppercaseedit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QTextStream out(stdout);

struct Figure
{
    QString what;
    RoundTrips counted;
    int smallest = 0;
    QString why;
};

RoundTrips difference(const RoundTrips& after, const RoundTrips& before)
{
    return {after.statements - before.statements, after.procedureCalls - before.procedureCalls,
            after.catalogueLookups - before.catalogueLookups, after.results - before.results};
}

RoundTrips count(const std::function<void()>& action)
{
    const RoundTrips before = DM->ErpConnection->roundTrips();
    action();
    return difference(DM->ErpConnection->roundTrips(), before);
}

void print(const Figure& f)
{
    out << qSetFieldWidth(38) << Qt::left << f.what << qSetFieldWidth(0) << qSetFieldWidth(6) << Qt::right
        << f.counted.total() << qSetFieldWidth(0) << "  (" << f.counted.statements << " statements, "
        << f.counted.procedureCalls << " calls, " << f.counted.catalogueLookups << " catalogue, "
        << f.counted.results << " results)  smallest " << f.smallest << "  ratio "
        << QString::number(double(f.counted.total()) / f.smallest, 'f', 2) << "  " << f.why << "\n";
    out.flush();
}

// Products and a basket of `lines` approved lines for the customer, written beside the client.
void fillBasket(ShellFixture& f, int customer, int lines)
{
    f.erpExec("DELETE FROM KRT_BASKET WHERE CARIID=?", {customer});
    f.erpExec("INSERT INTO KRT_BASKET (STOKID, CARIID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
              "SELECT ID, ?, 2, 118, 236, 1, 0 FROM STOK WHERE ID >= 980000 ORDER BY ID LIMIT ?",
              {customer, lines});
}

void addProducts(ShellFixture& f)
{
    f.erpExec("INSERT INTO STOK (ID, KOD, ADI, KDVID, OZELGRUP8) "
              "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < 499) "
              "SELECT 980000 + I, 'RT-' || I, 'TUR ÜRÜNÜ ' || I, (SELECT MIN(ID) FROM KDV WHERE ORAN > 0), 1 "
              "FROM N");
    f.erpExec("INSERT INTO STK_BIRIM (STOKID, SIRANO, BIRIMID, KATSAYI) SELECT ID, 0, 1, 1 FROM STOK WHERE "
              "ID >= 980000");
}

// Orders of 1, 50 and 500 lines through "Sipariş Gönder", on a client signed in anew.
void sendOrders(bool serverStep, QList<Figure>& figures)
{
    ShellFixture f;
    const int customer =
        f.erpScalar("SELECT ID FROM CARI WHERE KOD=?", {ShellFixture::dealer().code}).toInt();
    addProducts(f);
    if (!serverStep)
        f.erpExec("DELETE FROM STANDIN_PROCEDURES WHERE NAME='B2B_SIPARIS_GONDER'");
    f.startClient();
    f.showLogin();
    f.signInAsDealer();
    QTest::qWait(1500); // the timers the sign-in starts have had their first tick
    for (const int lines : {1, 50, 500}) {
        fillBasket(f, customer, lines);
        QTest::mouseClick(B2BMain->SepetimButton, Qt::LeftButton);
        const RoundTrips sent = count([] { QTest::mouseClick(BasketForm->sendButton(), Qt::LeftButton); });
        if (f.messages.lastText() != QStringLiteral("Sipariş Tamamlandı"))
            out << "the order of " << lines << " lines was not sent: " << f.messages.lastText() << "\n";
        // The submission itself, the basket shown again, the basket count of the main window.
        const RoundTrips refreshed = count([] { QTest::qWait(1300); });
        RoundTrips total = sent;
        total.statements += refreshed.statements;
        total.results += refreshed.results;
        figures.append(
            {QStringLiteral("%1-line order, %2").arg(lines).arg(serverStep ? "one call" : "line by line"),
             total, 3, QStringLiteral("the order, the remaining basket, its count")});
    }
    f.stopClient();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    ShellFixture::prepareTemplate();
    QList<Figure> figures;
    {
        ShellFixture f;
        const int customer =
            f.erpScalar("SELECT ID FROM CARI WHERE KOD=?", {ShellFixture::dealer().code}).toInt();
        f.erpExec("DELETE FROM KRT_BASKET WHERE CARIID=?", {customer});
        f.startClient();
        f.showLogin();
        figures.append(
            {QStringLiteral("sign-in"), count([&] {
                 f.signInAsDealer();
                 QTest::qWait(1300); // the basket count that the login starts
             }),
             10,
             QStringLiteral("customer, computer row, banners, replies, two category lists, advertisements, "
                            "basket with its count, balance, announcement")});
        figures.append({QStringLiteral("word search"), count([] {
                            QTest::keyClicks(SearchForm->searchBox(), "fren balata");
                            QTest::keyClick(SearchForm->searchBox(), Qt::Key_Return);
                        }),
                        1, QStringLiteral("the search procedure")});
        figures.append({QStringLiteral("adding a product"), count([] {
                            QTimer::singleShot(0, [] {
                                if (!StokIncele || !StokIncele->isVisible())
                                    return;
                                StokIncele->quantityBox()->setValue(2);
                                QTest::mouseClick(StokIncele->addButton(), Qt::LeftButton);
                                if (StokIncele->isVisible())
                                    StokIncele->reject();
                            });
                            doubleClickCell(SearchForm->grid(), 0, "ADI");
                            QTest::qWait(1300);
                        }),
                        5,
                        QStringLiteral("picture, brand program, the line already there?, the write, "
                                       "basket with its count")});
        figures.append({QStringLiteral("opening the basket"),
                        count([] { QTest::mouseClick(B2BMain->SepetimButton, Qt::LeftButton); }), 2,
                        QStringLiteral("the basket, the delivery types")});
        figures.append({QStringLiteral("a year's statement"), count([] {
                            QTest::mouseClick(B2BMain->EkstreButton, Qt::LeftButton);
                            ExtreForm->startDateBox()->setDate(QDate(2024, 1, 1));
                            ExtreForm->endDateBox()->setDate(QDate(2024, 12, 31));
                            QTest::mouseClick(ExtreForm->listButton(), Qt::LeftButton);
                        }),
                        3, QStringLiteral("carry-forward date, the statement, invoice total")});
        f.stopClient();
    }
    sendOrders(true, figures);
    sendOrders(false, figures);

    out << "Round trips to the ERP (stand-in, counted by the driver layer); at 40 ms each a round trip "
           "is what the dealer waits for.\n";
    for (const Figure& figure : std::as_const(figures))
        print(figure);
    return 0;
}
