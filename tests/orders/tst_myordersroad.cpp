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

#include <QApplication>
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

        B2BMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(B2BMain));
        const QString note = "SELECT NOTLAR FROM SIPARIS WHERE ID=?";
        int row = openMyOrdersOn(number);
        // The order's note, typed into its cell: the dealer goes to the basket without Enter.
        typeOrderNote(row, "Cuma sabah teslim");
        QTest::mouseClick(B2BMain->SepetimButton, Qt::LeftButton);
        QCOMPARE(f.erpScalar(note, {order}).toString(), QString("Cuma sabah teslim"));

        row = openMyOrdersOn(number);
        DataGrid* orders = MyOrdersForm->grid();
        QCOMPARE(orders->cellText(row, "NOTLAR"), QString("Cuma sabah teslim"));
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

        // The line's note through the line menu and its dialog.
        onDialog<TOrderDetailForm>([](TOrderDetailForm* dialog) {
            dialog->noteEditor()->setPlainText("Sağ ve sol birlikte");
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        MyOrdersForm->lineMenu()->actions().constFirst()->trigger();
        QCOMPARE(f.messages.lastText(), QString("Notunuz Başarıyla Eklendi"));
        QCOMPARE(f.erpScalar("SELECT ACIKLAMA FROM SIP_HAR WHERE FISID=?", {order}).toString(),
                 QString("Sağ ve sol birlikte"));

        // A changed note still in its editor when the dealer closes the main window.
        B2BMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(B2BMain));
        typeOrderNote(openMyOrdersOn(number), " ve Cumartesi");
        B2BMain->close();
        QCOMPARE(f.endRequests, 1);
        QCOMPARE(f.erpScalar(note, {order}).toString(), QString("Cuma sabah teslim ve Cumartesi"));
        for (const auto& shown : f.messages.shown)
            QVERIFY2(shown.kind != "error", qPrintable(shown.text));
    }

private:
    // Opens "Siparişlerim" from the toolbar; the grid row of the order.
    static int openMyOrdersOn(const QString& number)
    {
        QTest::mouseClick(B2BMain->SiparislerimButton, Qt::LeftButton);
        if (!MyOrdersForm || !MyOrdersForm->isVisible())
            return -1;
        DataGrid* orders = MyOrdersForm->grid();
        for (int r = 0; r < orders->rowCount(); ++r)
            if (orders->cellText(r, "FISNO") == number)
                return r;
        return -1;
    }

    // Types after the note the cell holds, as the dealer does in the open editor.
    static void typeOrderNote(int row, const QString& text)
    {
        QVERIFY(row >= 0);
        DataGrid* orders = MyOrdersForm->grid();
        const QModelIndex cell = orders->model()->index(row, orders->columnIndex("NOTLAR"));
        orders->view()->setCurrentIndex(cell);
        orders->view()->edit(cell);
        QWidget* editor = orders->view()->indexWidget(cell);
        QVERIFY(editor);
        QTRY_VERIFY(editor->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
};

QTEST_MAIN(TestMyOrdersRoad)
#include "tst_myordersroad.moc"
