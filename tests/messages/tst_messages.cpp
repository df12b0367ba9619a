/*
 * Drives the dealer's message list and its dialog through real button clicks and checks the
 * outcome in the grid, in the database and in the scripted messages. The windows and the database
 * session are created once and shared by all slots, so the slots put back the rows they add or the
 * changes later slots depend on. A modal dialog blocks the click that opens it, so onDialog is
 * given its handler before the click and the handler acts while the dialog is open. The
 * distributor's side runs as a separate process on the same database file.
 */
#include "datagrid.h"
#include "dealermessageanswer.h"
#include "dealermessages.h"
#include "gridview.h"
#include "modaldialogs.h"
#include "onerisikayet.h"
#include "scriptedmessageservice.h"
#include "so_yaz.h"
#include "standinsession.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The message list and the compose and read dialog on a stand-in, signed in as the demo dealer
// (three messages: one answered, one answered and flagged, one waiting), and the distributor's
// side in b2b-erp.
class MessagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandInSession> s;
    // Records what the screens would have shown, so no message window can block the run.
    std::unique_ptr<ScriptedMessageService> messages;
    int dealerId = 0;
    QString dealerName;

    // Counts by dealer id and name together, the pair that the list is checked against. The
    // condition is pasted into the SQL as text, so it takes literals written in this file, not
    // values.
    int dealerRows(const QString& condition = QStringLiteral("1=1"))
    {
        return s
            ->scalar("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET WHERE CARIID=:C AND USERNAME=:N AND " +
                         condition,
                     {{"C", dealerId}, {"N", dealerName}})
            .toInt();
    }
    // Finds a row by the subject the grid displays, because row numbers shift as messages come and
    // go. Gives -1 when the subject is not listed, and the first match when there are several.
    int gridRowOf(const QString& subject)
    {
        for (int row = 0; row < OneriSikayet->Grid->rowCount(); ++row)
            if (OneriSikayet->Grid->cellText(row, "BASLIK") == subject)
                return row;
        return -1;
    }
    // Moves the grid's current cell as a user would; "CevapButton" opens the message that has the
    // focus.
    void focusRow(int row)
    {
        GridView* view = OneriSikayet->Grid->view();
        view->setCurrentIndex(view->model()->index(row, OneriSikayet->Grid->columnIndex("BASLIK")));
    }
    // Types into the compose dialog and presses "Onayla".
    static void compose(TSO_Yaz* dialog, const QString& subject, const QString& body)
    {
        dialog->KonuEdit->setText(subject);
        dialog->DetayMemo->setPlainText(body);
        QTest::mouseClick(dialog->OnaylaButton, Qt::LeftButton);
    }
    // Without B2B_BUILD_DIR the path does not lead to the build, and the waitForFinished checks
    // fail.
    static QString erpTool() { return qEnvironmentVariable("B2B_BUILD_DIR") + "/erp/b2b-erp"; }

private slots:
    // The session comes first, because the dealer's name is read from DM once the dealer is signed
    // in, and the windows come last, when the data and the message service are ready.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        dealerId = s->dealer().id;
        dealerName = DM->Cari->field("ADI").asString();
        messages = std::make_unique<ScriptedMessageService>();
        OneriSikayet = new TOneriSikayet;
        SO_Yaz = new TSO_Yaz;
    }
    void cleanupTestCase()
    {
        // The windows go before the session and the message service, which are members and live
        // until the test object is destroyed.
        delete OneriSikayet;
        delete SO_Yaz;
    }
    void init()
    {
        // Cleared before the window is shown, so that a message raised by showing it counts for
        // the slot about to run.
        messages->clear();
        OneriSikayet->show();
    }
    // Hiding also stops the refresh timer, so no tick reloads the list between two slots.
    void cleanup() { OneriSikayet->hide(); }

    void listShowsOnlyTheSignedInDealersMessages()
    {
        // Another dealer's message, and one with the dealer's id under another name: neither is shown.
        s->exec("INSERT INTO B2B_ONERI_SIKAYET (CARIID, USERNAME, TARIHSAAT, BASLIK, KONU, ISNEW) "
                "VALUES (:C, 'BAŞKA ÜNVAN', '2026-11-20 10:00:00', 'Başka ünvan', 'gizli kalmalı', 0)",
                {{"C", dealerId}});
        OneriSikayet->YenileClick();

        // The first check ties the list to the dealer's rows, the second pins the number to the
        // demo data, so an empty list cannot pass by agreeing with an empty count.
        QCOMPARE(OneriSikayet->Grid->rowCount(), dealerRows());
        QCOMPARE(OneriSikayet->Grid->rowCount(), 3);
        // Proves that other dealers do have messages here; without them a list with no filter
        // would pass as well.
        QVERIFY(
            s->scalar("SELECT COUNT(*) FROM B2B_ONERI_SIKAYET WHERE CARIID<>:C", {{"C", dealerId}}).toInt() >
            0);
        QCOMPARE(gridRowOf("Başka ünvan"), -1);
        // The footer under the date column is a count of the rows.
        QCOMPARE(OneriSikayet->Grid->summaryText("TARIHSAAT"), QString("3"));
        const int answered = gridRowOf("Ürün önerisi");
        QVERIFY(answered >= 0);
        QCOMPARE(OneriSikayet->Grid->cellText(answered, "CEVAP"),
                 QString("Önerinizi değerlendirdik, yeni ürün grubu önümüzdeki ay listede olacak."));
        QCOMPARE(OneriSikayet->Grid->cellText(gridRowOf("Fatura adresi"), "CEVAP"), QString());

        const QList<GridColumn>& columns = OneriSikayet->Grid->columns();
        QStringList captions;
        for (const GridColumn& column : columns)
            captions << column.captionText();
        QCOMPARE(captions,
                 QStringList({"Tarih", "Konu Başlığı", "Konu İçeriği", "Yetkilinin Cevabı", "Durum"}));
        // "Durum": one picture for a flagged reply, another for the rest, whichever way the
        // driver hands the flag over.
        const GridColumn& status = columns.last();
        // A driver may return the flag as a number or as a boolean, so both spellings must lead to
        // the same picture.
        QCOMPARE(status.pictureIndex("1"), status.pictureIndex("true"));
        QCOMPARE(status.pictureIndex("0"), status.pictureIndex("false"));
        QVERIFY(status.pictureIndex("1") >= 0 && status.pictureIndex("0") >= 0);
        QVERIFY(status.pictureIndex("1") != status.pictureIndex("0"));
        QVERIFY(OneriSikayet->RefreshTimer->isActive());
        QCOMPARE(OneriSikayet->RefreshTimer->interval(), 60000);
        // Later slots count the rows and expect the demo data alone.
        s->exec("DELETE FROM B2B_ONERI_SIKAYET WHERE USERNAME='BAŞKA ÜNVAN'");
    }

    void composeChecks_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("refusal");
        const QString twenty = QString(20, 'a');
        const QString noSubject = "Lütfen konu başlığı belirleyiniz.";
        const QString shortBody = "Mesajınız en az 20 karakterden oluşmalıdır.";
        QTest::newRow("subject of 4") << "Konu" << twenty << noSubject;
        // Both fields are wrong here, and only the subject is reported: the subject is checked
        // first.
        QTest::newRow("subject of 4 before a short body") << "Konu"
                                                          << "kısa" << noSubject;
        QTest::newRow("subject of 5, body of 20") << "Konu1" << twenty << QString();
        QTest::newRow("body of 19") << "Konu1" << QString(19, 'a') << shortBody;
        // 9 + 9 letters and 2 for the break make exactly 20, the least that is accepted.
        QTest::newRow("line break counts two: 9+9 and one break") << "Konu1"
                                                                  << "123456789\n123456789" << QString();
        // 8 + 9 + 2 = 19, one short. Counting the break as one character or three would change the
        // result of one of these two rows.
        QTest::newRow("line break counts two: 8+9 and one break") << "Konu1"
                                                                  << "12345678\n123456789" << shortBody;
        QTest::newRow("subject of 200") << QString(200, 's') << twenty << QString();
        QTest::newRow("subject of 201")
            << QString(201, 's') << twenty
            << "Konu başlığı en fazla 200 karakter olabilir; yazdığınız başlık 201 karakter.";
        QTest::newRow("body of 500") << "Konu1" << QString(500, 'b') << QString();
        // 249 + 2 + 250 = 501, though the editor holds only 500 characters. The break is stored as
        // CR LF, so the limit has to count it as two.
        QTest::newRow("body of 499 and a break")
            << "Konu1" << QString(249, 'b') + "\n" + QString(250, 'b')
            << "Mesajınız en fazla 500 karakterden oluşabilir; yazdığınız mesaj 501 karakter "
               "(her satır sonu iki karakter sayılır).";
    }
    void composeChecks()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QString, refusal);
        // The dialog is reused for every row, so the text of the row before must be cleared first.
        // It is opened with show and not as a modal dialog, which lets the click below return at
        // once.
        SO_Yaz->prepareCompose();
        SO_Yaz->show();
        compose(SO_Yaz, subject, body);
        // "Onayla" on valid text only closes the dialog as accepted; nothing is written to the
        // database in this slot.
        if (refusal.isEmpty()) {
            QVERIFY(messages->shown.isEmpty());
            QVERIFY(!SO_Yaz->isVisible());
            QCOMPARE(SO_Yaz->result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(messages->texts(), QStringList{refusal});
            QCOMPARE(messages->shown.first().kind, QString("message"));
            // The dialog stays open with the typed text.
            QVERIFY(SO_Yaz->isVisible());
            QCOMPARE(SO_Yaz->KonuEdit->text(), subject);
            QCOMPARE(SO_Yaz->DetayMemo->toPlainText(), body);
            // Closes the refused dialog so that the next row starts from a hidden one.
            SO_Yaz->reject();
        }
    }

    void sendsAMessageAndShowsItAtOnce()
    {
        const int before = dealerRows();
        // Quotes, a semicolon and a double dash would break or cut short a statement that had the
        // text pasted into it; they must arrive unchanged as data.
        const QString subject = "Fren 'balata' teslimatı; --";
        bool timerStoppedWhileComposing = false;
        int width = 0;
        // Runs while the click on "YeniIletiButton" is still waiting for the dialog. What it sees
        // is kept in local variables and checked after the click returns.
        onDialog<TSO_Yaz>([&](TSO_Yaz* dialog) {
            timerStoppedWhileComposing = !OneriSikayet->RefreshTimer->isActive();
            width = dialog->width();
            QVERIFY(!dialog->CevapBox->isVisible());
            QVERIFY(dialog->KonuEdit->text().isEmpty() && dialog->DetayMemo->toPlainText().isEmpty());
            compose(dialog, subject, "Balatalar eksik geldi.\nLütfen kontrol ediniz.");
        });
        const QDateTime sent = QDateTime::currentDateTime();
        QTest::mouseClick(OneriSikayet->YeniIletiButton, Qt::LeftButton);

        QVERIFY(timerStoppedWhileComposing);
        // The narrow form, without the reply box; reading a message opens the same dialog at 830.
        QCOMPARE(width, 410);
        QVERIFY(OneriSikayet->RefreshTimer->isActive());
        QVERIFY2(messages->shown.isEmpty(), qPrintable(messages->texts().join(" | ")));
        QCOMPARE(dealerRows(), before + 1);
        // The dealer's text is stored as typed: quotes and all, the line break as CR LF.
        const QVariantMap key{{"C", dealerId}, {"B", subject}};
        const QString where = " FROM B2B_ONERI_SIKAYET WHERE CARIID=:C AND BASLIK=:B";
        QCOMPARE(s->scalar("SELECT KONU" + where, key).toString(),
                 QString("Balatalar eksik geldi.\r\nLütfen kontrol ediniz."));
        QCOMPARE(s->scalar("SELECT USERNAME" + where, key).toString(), dealerName);
        QCOMPARE(s->scalar("SELECT ISNEW" + where, key).toInt(), 0);
        // A message without a reply has NULL here, not an empty text.
        QVERIFY(s->scalar("SELECT CEVAP" + where, key).isNull());
        const QDateTime stored = QDateTime::fromString(s->scalar("SELECT TARIHSAAT" + where, key).toString(),
                                                       "yyyy-MM-dd HH:mm:ss");
        // The time is stored in whole seconds and the clock was read just before the click, so a
        // few seconds of difference are allowed.
        QVERIFY2(qAbs(stored.secsTo(sent)) <= 5, qPrintable(stored.toString()));

        // In the list at once: no reply, the picture of an unflagged message.
        const int row = gridRowOf(subject);
        QVERIFY(row >= 0);
        QCOMPARE(OneriSikayet->Grid->cellText(row, "CEVAP"), QString());
        // A row of the grid need not be the same row of the dataset, so it is translated before
        // the flag is read.
        const int datasetRow = OneriSikayet->Grid->datasetRow(row);
        QCOMPARE(OneriSikayet->List->valueAt(datasetRow, "ISNEW").toString(), QString("0"));
        QCOMPARE(OneriSikayet->Grid->summaryText("TARIHSAAT"), QString::number(before + 1));

        // "Vazgeç" writes nothing and the list goes on refreshing.
        onDialog<TSO_Yaz>([](TSO_Yaz* dialog) {
            dialog->KonuEdit->setText("Vazgeçilen konu");
            dialog->DetayMemo->setPlainText(QString(30, 'x'));
            QTest::mouseClick(dialog->VazgecButton, Qt::LeftButton);
        });
        QTest::mouseClick(OneriSikayet->YeniIletiButton, Qt::LeftButton);
        QCOMPARE(dealerRows(), before + 1);
        QVERIFY(OneriSikayet->RefreshTimer->isActive());
        s->exec("DELETE FROM B2B_ONERI_SIKAYET WHERE BASLIK=:B", {{"B", subject}});
    }

    // A title may hold 60 characters, the message's USERNAME 50: the dealer still sends, finds
    // the message in the list and is alerted to its reply.
    void aDealerWithALongTitleSendsAndReadsReplies()
    {
        // The text is 59 characters long and is padded with one dot to the full 60.
        const QString title =
            QString("UZUN ÜNVANLI OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LTD ŞTİ").leftJustified(60, u'.');
        s->exec("UPDATE CARI SET ADI=:A WHERE ID=:C", {{"A", title}, {"C", dealerId}});
        // The title is read at sign-in, so the changed record takes effect only after signing in
        // again.
        signIn(*DM, s->dealer().code);
        onDialog<TSO_Yaz>(
            [](TSO_Yaz* dialog) { compose(dialog, "Uzun ünvan", "Bu ileti uzun ünvanla gönderildi."); });
        QTest::mouseClick(OneriSikayet->YeniIletiButton, Qt::LeftButton);
        // The record gets its old name back, but the session goes on under the long title until
        // the sign-in below. The list and the reply count in between therefore still work with the
        // long title.
        s->exec("UPDATE CARI SET ADI=:A WHERE ID=:C", {{"A", dealerName}, {"C", dealerId}});
        const QVariant stored = s->scalar("SELECT USERNAME FROM B2B_ONERI_SIKAYET WHERE BASLIK='Uzun ünvan'");
        const int row = gridRowOf("Uzun ünvan");
        // Does what the distributor's answer does: a reply text and the flag set together.
        s->exec("UPDATE B2B_ONERI_SIKAYET SET CEVAP='Cevap', ISNEW=1 WHERE BASLIK='Uzun ünvan'");
        const int flagged = DealerMessages::flaggedReplyCount(*DM);
        s->exec("DELETE FROM B2B_ONERI_SIKAYET WHERE BASLIK='Uzun ünvan'");
        // Back to the usual name before the checks, so that a failure here does not leave the long
        // title to the next slots.
        signIn(*DM, s->dealer().code);

        QVERIFY2(messages->shown.isEmpty(), qPrintable(messages->texts().join(" | ")));
        // The name is cut to the 50 characters the column holds, and the list and the count have
        // to look for the same cut form.
        QCOMPARE(stored.toString(), title.left(50));
        QVERIFY(row >= 0);
        // One and not more: the demo dealer's own flagged reply is filed under the other name.
        QCOMPARE(flagged, 1);
    }

    void aFailedSendKeepsTheTextForAnotherTry()
    {
        const int before = dealerRows();
        // Makes the insert itself fail, after the dialog has accepted the text.
        s->exec("CREATE TRIGGER FULL_DISK BEFORE INSERT ON B2B_ONERI_SIKAYET "
                "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
        QStringList secondShowing;
        // The second handler is registered from inside the first. The click on "Onayla" only
        // closes the dialog; the insert follows when the handler has returned, so the second
        // handler is in place before the dialog comes back.
        onDialog<TSO_Yaz>([&](TSO_Yaz* dialog) {
            compose(dialog, "Kargo firması", QString(25, 'k'));
            // The same dialog comes back after the error, with the text; this time it goes through.
            onDialog<TSO_Yaz>([&](TSO_Yaz* again) {
                secondShowing << messages->lastText() << again->KonuEdit->text()
                              << again->DetayMemo->toPlainText();
                // Removed while the dialog is open again, so the second attempt reaches a working
                // table.
                s->exec("DROP TRIGGER FULL_DISK");
                QTest::mouseClick(again->OnaylaButton, Qt::LeftButton);
            });
        });
        QTest::mouseClick(OneriSikayet->YeniIletiButton, Qt::LeftButton);

        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().kind, QString("error"));
        // The first entry is the database's own reason, taken from the trigger, and the other two
        // are the typed text, unchanged.
        QCOMPARE(secondShowing, QStringList({"disk dolu", "Kargo firması", QString(25, 'k')}));
        // Exactly one row: the failed attempt left nothing behind and the retry did not write
        // twice.
        QCOMPARE(dealerRows("BASLIK='Kargo firması'"), 1);
        QCOMPARE(dealerRows(), before + 1);
        QVERIFY(gridRowOf("Kargo firması") >= 0);
        s->exec("DELETE FROM B2B_ONERI_SIKAYET WHERE BASLIK='Kargo firması'");
        OneriSikayet->YenileClick();
    }

    void readsTheFocusedMessageWithItsReply()
    {
        const int flaggedBefore = dealerRows("ISNEW=1");
        focusRow(gridRowOf("Teslimat süresi"));
        QStringList shown;
        bool timerStopped = false;
        onDialog<TSO_Yaz>([&](TSO_Yaz* dialog) {
            timerStopped = !OneriSikayet->RefreshTimer->isActive();
            shown << dialog->KonuEdit->text() << dialog->DetayMemo->toPlainText()
                  << dialog->CevapMemo->toPlainText();
            QCOMPARE(dialog->width(), 830);
            QVERIFY(dialog->CevapBox->isVisible());
            QVERIFY(!dialog->KonuEdit->isEnabled());
            QVERIFY(dialog->DetayMemo->isReadOnly() && dialog->CevapMemo->isReadOnly());
            // A reply that the watcher reports meanwhile waits for the dialog to close.
            s->exec("UPDATE B2B_ONERI_SIKAYET SET CEVAP='Okurken gelen cevap' WHERE CARIID=:C AND BASLIK=:B",
                    {{"C", dealerId}, {"B", "Teslimat süresi"}});
            // Called by hand in place of the watcher, while the dialog is still open and the new
            // reply is already in the database.
            OneriSikayet->showArrivedReply();
            QTest::mouseClick(dialog->OnaylaButton, Qt::LeftButton);
        });
        QTest::mouseClick(OneriSikayet->CevapButton, Qt::LeftButton);
        // These texts were collected before the update, so the old reply is expected here, while
        // the grid must show the new one once the dialog has closed.
        QCOMPARE(
            shown,
            QStringList({"Teslimat süresi", "Son iki siparişimiz kargoya geç verildi, bilginize sunarız.",
                         "Yoğunluk nedeniyle yaşanan gecikme için özür dileriz; depo vardiyası uzatıldı."}));
        QVERIFY(timerStopped);
        QCOMPARE(OneriSikayet->Grid->cellText(gridRowOf("Teslimat süresi"), "CEVAP"),
                 QString("Okurken gelen cevap"));
        QVERIFY(OneriSikayet->RefreshTimer->isActive());
        QVERIFY(messages->shown.isEmpty());
        // Reading leaves the flags as the distributor set them.
        QCOMPARE(dealerRows("ISNEW=1"), flaggedBefore);

        // Composing after reading starts from empty, writable editors again.
        SO_Yaz->prepareCompose();
        // The one dialog serves both reading and composing, so the locks and the reply left by
        // reading have to be undone.
        QVERIFY(SO_Yaz->KonuEdit->isEnabled() && !SO_Yaz->DetayMemo->isReadOnly());
        QVERIFY(SO_Yaz->KonuEdit->text().isEmpty() && SO_Yaz->CevapMemo->toPlainText().isEmpty());
    }

    void readingAnEmptyListOpensNothing()
    {
        // Turning the id negative hides the dealer's messages without deleting them. The same
        // statement run with the negative id brings them back at the end.
        s->exec("UPDATE B2B_ONERI_SIKAYET SET CARIID=-CARIID WHERE CARIID=:C", {{"C", dealerId}});
        OneriSikayet->YenileClick();
        QCOMPARE(OneriSikayet->Grid->rowCount(), 0);
        // A dialog would hold the click until it closed; the probe closes one that came up.
        bool opened = false;
        // Fires during the click if a dialog blocks it, and otherwise during the wait below. The
        // wait of 100 ms outlasts the 50 ms, so the captured variable still exists when the probe
        // runs.
        QTimer::singleShot(50, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        QTest::mouseClick(OneriSikayet->CevapButton, Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(!opened);
        s->exec("UPDATE B2B_ONERI_SIKAYET SET CARIID=-CARIID WHERE CARIID=:C", {{"C", -dealerId}});
        OneriSikayet->YenileClick();
    }

    void refreshTimerReloadsAndStopsAtAnError()
    {
        s->exec("INSERT INTO B2B_ONERI_SIKAYET (CARIID, USERNAME, TARIHSAAT, BASLIK, KONU, CEVAP, ISNEW) "
                "VALUES (:C, :N, '2026-11-30 09:00:00', 'Başka bilgisayardan', 'aynı bayinin ikinci "
                "bilgisayarı', "
                "NULL, 0)",
                {{"C", dealerId}, {"N", dealerName}});
        // Written straight to the table, as another computer would do it, so the list cannot know
        // of it before it reloads.
        QCOMPARE(gridRowOf("Başka bilgisayardan"), -1);
        // 20 ms in place of the usual minute, so that a tick comes well within the time
        // QTRY_VERIFY waits.
        OneriSikayet->RefreshTimer->setInterval(20);
        QTRY_VERIFY(gridRowOf("Başka bilgisayardan") >= 0);

        // A tick that fails is reported once and the list stops refreshing by itself.
        s->exec("ALTER TABLE B2B_ONERI_SIKAYET RENAME TO B2B_ONERI_SIKAYET_GONE");
        QTRY_COMPARE(messages->shown.size(), 1);
        // Time for about ten more ticks; a timer that went on running would have raised further
        // errors by now.
        QTest::qWait(200);
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().kind, QString("error"));
        QVERIFY(!OneriSikayet->RefreshTimer->isActive());
        s->exec("ALTER TABLE B2B_ONERI_SIKAYET_GONE RENAME TO B2B_ONERI_SIKAYET");

        // "Yenile" brings it back; closing the screen stops it.
        OneriSikayet->YenileClick();
        QVERIFY(OneriSikayet->RefreshTimer->isActive());
        OneriSikayet->hide();
        QVERIFY(!OneriSikayet->RefreshTimer->isActive());
        // The window is shared, and the other slots rely on the timer staying quiet for a minute.
        OneriSikayet->RefreshTimer->setInterval(60000);
        s->exec("DELETE FROM B2B_ONERI_SIKAYET WHERE BASLIK='Başka bilgisayardan'");
    }

    void distributorAnswersWithTheErpTool()
    {
        const QString path = s->databasePath();
        // The tool addresses a message by its id, so the id of the demo dealer's unanswered
        // message is looked up first.
        const int waiting =
            s->scalar("SELECT ID FROM B2B_ONERI_SIKAYET WHERE CARIID=:C AND BASLIK='Fatura adresi'",
                      {{"C", dealerId}})
                .toInt();
        QProcess tool;
        tool.start(erpTool(), {"messages", path});
        // Fails as well when the tool could not be started, so the exit code below belongs to a
        // real run.
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString listing = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(listing.contains(QString("%1\t").arg(waiting)) &&
                     listing.contains("Fatura adresi\tcevap bekliyor"),
                 qPrintable(listing));

        const QString reply = "Adresiniz güncellendi; 'yeni şube' faturaları bu aydan itibaren.";
        tool.start(erpTool(), {"answer", path, QString::number(waiting), reply});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(s->scalar("SELECT CEVAP FROM B2B_ONERI_SIKAYET WHERE ID=:I", {{"I", waiting}}).toString(),
                 reply);
        // Answering also raises the flag, the same column that flagged replies are counted by.
        QCOMPARE(s->scalar("SELECT ISNEW FROM B2B_ONERI_SIKAYET WHERE ID=:I", {{"I", waiting}}).toInt(), 1);

        // Refusals leave the message as it was, with a Turkish reason and a failing exit code.
        const QList<QPair<QStringList, QString>> refusals{
            {{"answer", path, "999999", "Cevap"}, "999999 numaralı ileti bulunamadı."},
            {{"answer", path, QString::number(waiting), QString(501, 'c')},
             "Cevap en fazla 500 karakter olabilir"},
            {{"answer", path, QString::number(waiting), "  "}, "Cevap boş olamaz."},
            {{"answer", path + ".yok", QString::number(waiting), "Cevap"}, "Veritabanı açılamadı"},
        };
        // Each refusal must give exit code 1 and its reason on standard error. The process object
        // can be started again because the run before has finished.
        for (const auto& [arguments, reason] : refusals) {
            tool.start(erpTool(), arguments);
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitCode(), 1);
            QVERIFY2(QString::fromUtf8(tool.readAllStandardError()).contains(reason), qPrintable(reason));
        }
        // Three of the refused calls named this very message, so its first reply must still be
        // there.
        QCOMPARE(s->scalar("SELECT CEVAP FROM B2B_ONERI_SIKAYET WHERE ID=:I", {{"I", waiting}}).toString(),
                 reply);
        // The message goes back to waiting, as the demo data has it.
        s->exec("UPDATE B2B_ONERI_SIKAYET SET CEVAP=NULL, ISNEW=0 WHERE ID=:I", {{"I", waiting}});
    }
};

// Unlike a test without windows, this one needs a full QApplication for its widgets, clicks and
// modal dialogs.
QTEST_MAIN(MessagesTest)
#include "tst_messages.moc"
