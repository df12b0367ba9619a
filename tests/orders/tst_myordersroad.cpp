// From the basket to "Siparişlerim" through the real windows: the dealer signs in, sends the
// basket as an order, finds it among the open orders with its line and totals, writes a note on
// the order and one on its line, and the distributor reads both in the ERP.
#include "b2bmain.h"
#include "basketform.h"
#include "datagrid.h"
#include "datasetmodel.h"
#include "exampleproduct.h"
#include "gridindicator.h"
#include "gridview.h"
#include "modaldialogs.h"
#include "myordersform.h"
#include "orderdetailform.h"
#include "shellfixture.h"
#include "toolbarbutton.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class TestMyOrdersRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        ShellFixture::prepareTemplate();
    }

    void sentOrderIsFoundAndTakesNotes()
    {
        ShellFixture f;
        const QString dealer = ShellFixture::dealer().code;
        const int customer = f.erpScalar("SELECT ID FROM CARI WHERE KOD=?", {dealer}).toInt();
        const int group = f.erpScalar("SELECT OZELGRUP5 FROM CARI WHERE KOD=?", {dealer}).toInt();
        ExampleProduct::add([&f](const QString& sql, const QVariantList& values) { f.erpExec(sql, values); },
                            group);
        f.erpExec("DELETE FROM KRT_BASKET WHERE CARIID=?", {customer});
        f.erpExec("INSERT INTO KRT_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                  "VALUES (?, ?, '2026-12-01', '2026-12-01 10:00:00', 2, 118, 236, 1, 0)",
                  {customer, ExampleProduct::Id});

        f.startClient();
        f.showLogin();
        f.signInAsDealer();
        QTest::mouseClick(B2BMain->SepetimButton, Qt::LeftButton);
        QVERIFY(BasketForm && BasketForm->isVisible());
        QTest::mouseClick(BasketForm->sendButton(), Qt::LeftButton);
        QCOMPARE(f.messages.lastText(), QString("Sipariş Tamamlandı"));
        const int order = f.erpScalar("SELECT MAX(ID) FROM SIPARIS WHERE CARIID=?", {customer}).toInt();
        const QString number = f.erpScalar("SELECT FISNO FROM SIPARIS WHERE ID=?", {order}).toString();

        QTest::mouseClick(B2BMain->SiparislerimButton, Qt::LeftButton);
        QVERIFY(MyOrdersForm && MyOrdersForm->isVisible());
        DataGrid* orders = MyOrdersForm->grid();
        int row = -1;
        for (int r = 0; r < orders->rowCount(); ++r)
            if (orders->cellText(r, "FISNO") == number)
                row = r;
        QVERIFY2(row >= 0, qPrintable(number));
        // The basket's worked example: 2 × 118 TL with 10 % and 5 % discount.
        QCOMPARE(orders->cellText(row, "KALEMISKTOPLAM"), QString("29,00 TL"));
        QCOMPARE(orders->cellText(row, "ARATOPLAM"), QString("171,00 TL"));
        QCOMPARE(orders->cellText(row, "FISKDVTUTARI"), QString("36,00 TL"));
        QCOMPARE(orders->cellText(row, "GENELTOPLAM"), QString("207,00 TL"));

        const QRect expand = orders->view()->indicator()->expandButtonRect(row);
        QTest::mouseClick(orders->view()->indicator()->viewport(), Qt::LeftButton, {}, expand.center());
        DataGrid* lines = MyOrdersForm->lineGrid();
        QTRY_VERIFY(lines->isVisible());
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lines->cellText(0, "STOKADI"), ExampleProduct::Name);
        QCOMPARE(lines->cellText(0, "TUTAR"), QString("200,00 TL"));

        // The order's note, typed into its cell.
        QVERIFY(orders->model()->setData(orders->model()->index(row, orders->columnIndex("NOTLAR")),
                                         "Cuma günü teslim"));
        // The line's note through the line menu and its dialog.
        onDialog<TOrderDetailForm>([](TOrderDetailForm* dialog) {
            dialog->noteEditor()->setPlainText("Sağ ve sol birlikte");
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        MyOrdersForm->lineMenu()->actions().constFirst()->trigger();
        QCOMPARE(f.messages.lastText(), QString("Notunuz Başarıyla Eklendi"));

        QCOMPARE(f.erpScalar("SELECT NOTLAR FROM SIPARIS WHERE ID=?", {order}).toString(),
                 QString("Cuma günü teslim"));
        QCOMPARE(f.erpScalar("SELECT ACIKLAMA FROM SIP_HAR WHERE FISID=?", {order}).toString(),
                 QString("Sağ ve sol birlikte"));
        for (const auto& shown : f.messages.shown)
            QVERIFY2(shown.kind != "error", qPrintable(shown.text));
    }
};

QTEST_MAIN(TestMyOrdersRoad)
#include "tst_myordersroad.moc"
