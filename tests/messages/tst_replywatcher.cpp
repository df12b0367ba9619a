#include "b2bmain.h"
#include "datagrid.h"
#include "dealermessageanswer.h"
#include "desktopalertstack.h"
#include "modaldialogs.h"
#include "onerisikayet.h"
#include "replywatcher.h"
#include "shellfixture.h"
#include "toolbarbutton.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

// The reply watcher of the real main window after the demo dealer signed in, with replies
// written into the stand-in as the distributor's staff does it (b2b-erp's answer).
class ReplyWatcherTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShellFixture> m_fixture;
    ShellFixture& f() { return *m_fixture; }

    int dealerId() const { return ShellFixture::dealer().id; }
    QString dealerName() { return f().erpScalar("SELECT ADI FROM CARI WHERE ID=?", {dealerId()}).toString(); }

    // A message the dealer wrote earlier, still without a reply.
    int newMessage(const QString& subject)
    {
        f().erpExec("INSERT INTO B2B_ONERI_SIKAYET (CARIID, USERNAME, TARIHSAAT, BASLIK, KONU, ISNEW) "
                    "VALUES (?, ?, '2026-11-28 11:00:00', ?, 'Bilginize sunarız, teşekkürler.', 0)",
                    {dealerId(), dealerName(), subject});
        return f().erpScalar("SELECT MAX(ID) FROM B2B_ONERI_SIKAYET").toInt();
    }
    int messageId(const QString& subject)
    {
        return f()
            .erpScalar("SELECT ID FROM B2B_ONERI_SIKAYET WHERE CARIID=? AND BASLIK=?", {dealerId(), subject})
            .toInt();
    }
    void answer(int id, const QString& reply) { answerDealerMessage(f().erpFile(), id, reply); }

    static void fire(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }
    static QList<DesktopAlert*> alerts() { return B2BMain->AlertStack->alerts(); }

    void signIn()
    {
        f().signInAsDealer();
        // Alerts stay up for the whole test however slowly it runs.
        B2BMain->AlertStack->setDisplayTime(600000);
    }

private slots:
    void initTestCase() { ShellFixture::prepareTemplate(); }
    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        f().startClient();
        f().showLogin();
    }
    void cleanup()
    {
        if (B2BMain)
            for (DesktopAlert* alert : alerts())
                delete alert;
        m_fixture.reset();
    }

    void alertsOnlyAboveTheHighestCountSeen()
    {
        // Two replies flagged before the main window opens: the demo's one and one more.
        answer(messageId("Fatura adresi"), "Adresiniz güncellendi.");
        signIn();
        QCOMPARE(B2BMain->cevapsayi, 2);
        QVERIFY(B2BMain->Timer6->isActive());
        QCOMPARE(B2BMain->Timer6->interval(), 60000);
        fire(B2BMain->Timer6);
        QVERIFY(alerts().isEmpty());

        // Another dealer's reply is not this dealer's business.
        answer(f().erpScalar("SELECT MIN(ID) FROM B2B_ONERI_SIKAYET WHERE CARIID<>?", {dealerId()}).toInt(),
               "Başka bayiye cevap.");
        fire(B2BMain->Timer6);
        QVERIFY(alerts().isEmpty());

        // A third reply: one alert, with its header and text, and the watcher goes on.
        answer(newMessage("Kampanya süresi"), "Kampanya ay sonuna kadar sürüyor.");
        fire(B2BMain->Timer6);
        QCOMPARE(alerts().size(), 1);
        QCOMPARE(alerts().first()->header(), QString("Velmora Ruv Şikayet-Önerinizi cevapladı."));
        QCOMPARE(alerts().first()->text(), QString("Görüntülemek için tıklayınız."));
        QCOMPARE(B2BMain->cevapsayi, 3);
        QVERIFY(B2BMain->Timer6->isActive());
        fire(B2BMain->Timer6);
        QCOMPARE(alerts().size(), 1);

        // A flag cleared by the distributor lowers the count but not the highest seen: set again,
        // it raises nothing.
        f().erpExec("UPDATE B2B_ONERI_SIKAYET SET ISNEW=0 WHERE ID=?", {messageId("Ürün önerisi")});
        fire(B2BMain->Timer6);
        QCOMPARE(B2BMain->cevapsayi, 3);
        f().erpExec("UPDATE B2B_ONERI_SIKAYET SET ISNEW=1 WHERE ID=?", {messageId("Ürün önerisi")});
        fire(B2BMain->Timer6);
        QCOMPARE(alerts().size(), 1);

        // A fourth reply raises a second alert, stacked above the first.
        answer(newMessage("İade süreci"), "İade formunu gönderdik.");
        fire(B2BMain->Timer6);
        QCOMPARE(alerts().size(), 2);
        QCOMPARE(B2BMain->cevapsayi, 4);
        QVERIFY(alerts()[1]->y() < alerts()[0]->y());
        QVERIFY(f().messages.shown.isEmpty());
    }

    void aClickOnTheAlertOpensTheMessageList()
    {
        signIn();
        answer(messageId("Fatura adresi"), "Adresiniz güncellendi.");
        fire(B2BMain->Timer6);
        QCOMPARE(alerts().size(), 1);

        QPointer<QWidget> opened;
        QStringList replies;
        onModal([&](QWidget* modal) {
            opened = modal;
            for (int row = 0; row < OneriSikayet->Grid->rowCount(); ++row)
                replies << OneriSikayet->Grid->cellText(row, "CEVAP");

            // A reply that arrives while the list is open shows in it at once, without a second list.
            answer(newMessage("Kampanya süresi"), "Kampanya ay sonuna kadar sürüyor.");
            fire(B2BMain->Timer6);
            QTest::mouseClick(alerts().constLast(), Qt::LeftButton);
            QTRY_VERIFY(replies.size() < OneriSikayet->Grid->rowCount());
            QCOMPARE(QApplication::activeModalWidget(), OneriSikayet);
            modal->close();
        });
        QTest::mouseClick(alerts().first(), Qt::LeftButton);
        QTRY_VERIFY(opened);
        QTRY_VERIFY(!OneriSikayet->isVisible());
        QCOMPARE(opened.data(), OneriSikayet);
        QVERIFY(replies.contains("Adresiniz güncellendi."));
        QVERIFY(f().messages.shown.isEmpty());
    }

    void aClickWhileAnotherDialogIsUpStacksNoList()
    {
        signIn();
        QDialog note(B2BMain);
        bool stacked = true;
        onModal([&](QWidget* modal) {
            ReplyWatcher::openMessages();
            QTest::qWait(50);
            stacked =
                QApplication::activeModalWidget() != modal || (OneriSikayet && OneriSikayet->isVisible());
            modal->close();
        });
        note.exec();
        QVERIFY(!stacked);
    }

    void anErrorInATickIsShownOnceAndStopsTheWatcher()
    {
        signIn();
        f().erpExec("ALTER TABLE B2B_ONERI_SIKAYET RENAME TO B2B_ONERI_SIKAYET_GONE");
        B2BMain->Timer6->setInterval(20);
        QTRY_COMPARE(f().messages.shown.size(), 1);
        QCOMPARE(f().messages.shown.first().kind, QString("error"));
        QVERIFY(!B2BMain->Timer6->isActive());
        // The table coming back does not restart it: no further alerts this session, and no box
        // every minute either.
        f().erpExec("ALTER TABLE B2B_ONERI_SIKAYET_GONE RENAME TO B2B_ONERI_SIKAYET");
        answer(messageId("Fatura adresi"), "Adresiniz güncellendi.");
        QTest::qWait(300);
        QCOMPARE(f().messages.shown.size(), 1);
        QVERIFY(alerts().isEmpty());
    }

    void aFailedFirstCountLeavesTheWatcherStoppedSilently()
    {
        f().erpExec("ALTER TABLE B2B_ONERI_SIKAYET RENAME TO B2B_ONERI_SIKAYET_GONE");
        signIn();
        QVERIFY(B2BMain->isVisible());
        QVERIFY(!B2BMain->Timer6->isActive());
        QVERIFY2(f().messages.shown.isEmpty(), qPrintable(f().messages.texts().join(" | ")));
    }
};

QTEST_MAIN(ReplyWatcherTest)
#include "tst_replywatcher.moc"
