/*
 * Tests how messages, questions and prompts reach the user through the one service that Messages()
 * returns. A scripted service records them and answers from prepared queues, the interactive one
 * opens real dialogs that a handler registered beforehand operates, and with none installed
 * questions are refused or get their default. The installed service is shared by the whole
 * process, so tests that install one also take it away again. The tests also cover guarded(),
 * which turns an exception into a message, and the conversion of file filters to Qt's form.
 */
#include "databaseerror.h"
#include "interactivemessageservice.h"
#include "messageservice.h"
#include "modaldialogs.h"
#include "scriptedmessageservice.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

class MessageServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void scriptedServiceRecordsAndAnswers();
    void unattendedServiceRefusesEveryQuestion();
    void guardShowsTheErrorAndStopsTheAction();
    void confirmationAsksYesOrNo();
    void cancelledPromptAnswersItsDefault();
    void fileFilters_data();
    void fileFilters();
};

void MessageServiceTest::scriptedServiceRecordsAndAnswers()
{
    ScriptedMessageService messages;
    // Constructing the scripted service is enough to install it. The cast gives both sides of
    // QCOMPARE the same pointer type.
    QCOMPARE(&Messages(), static_cast<MessageService*>(&messages));
    // Each kind of question uses up its own answers in order and then falls back. The confirms
    // give No, then Yes; the inputs give the default "1" for the cancelled one, then "3", then "1"
    // again; the saves give the path, then no name.
    messages.answerConfirm(false);
    messages.answerInputCancelled();
    messages.answerInput(QStringLiteral("3"));
    messages.answerSave(QStringLiteral("/tmp/rapor.xls"));

    QVERIFY(!Messages().confirm("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?", "Onay",
                                MessageService::Icon::Warning));
    QVERIFY(Messages().confirm("Program Kapatılıyor Onaylıyor musunuz?", "Onay Penceresi",
                               MessageService::Icon::None));
    QCOMPARE(Messages().inputBox("Sipariş Miktarı", "Lütfen sipariş miktarını belirleyiniz", "1"),
             QStringLiteral("1"));
    QCOMPARE(Messages().inputBox("Sipariş Miktarı", "Lütfen sipariş miktarını belirleyiniz", "1"),
             QStringLiteral("3"));
    QCOMPARE(Messages().inputBox("Sipariş Miktarı", "Lütfen sipariş miktarını belirleyiniz", "1"),
             QStringLiteral("1"));
    QCOMPARE(Messages().saveFileName("Excel Dosyaları|*.xls", "xls"), QStringLiteral("/tmp/rapor.xls"));
    QCOMPARE(Messages().saveFileName("Excel Dosyaları|*.xls", "xls"), QString());
    Messages().showMessage("Sepet Güncellendi.");

    // Two confirms, three inputs, two saves and one message. Entry 2 is therefore the first input
    // and entry 5 the first save, whose recorded text is its file filter.
    QCOMPARE(messages.shown.size(), 8);
    QCOMPARE(messages.shown[0].kind, QStringLiteral("confirm"));
    QCOMPARE(messages.shown[0].caption, QStringLiteral("Onay"));
    QCOMPARE(messages.shown[0].icon, MessageService::Icon::Warning);
    QCOMPARE(messages.shown[2].text, QStringLiteral("Lütfen sipariş miktarını belirleyiniz"));
    QCOMPARE(messages.shown[2].caption, QStringLiteral("Sipariş Miktarı"));
    QCOMPARE(messages.shown[5].text, QStringLiteral("Excel Dosyaları|*.xls"));
    QCOMPARE(messages.lastText(), QStringLiteral("Sepet Güncellendi."));
}

// Without an installed service (a program without windows) nobody can answer: the texts go to the
// error output and every question is answered No or Cancel, never with a box that waits.
void MessageServiceTest::unattendedServiceRefusesEveryQuestion()
{
    {
        // Created and destroyed at once, to show that the end of a scripted service leaves none
        // installed.
        ScriptedMessageService scripted;
    }
    // The expectation has to be set before the call, and the test fails if the warning never
    // comes. The part after the arrow is the answer given.
    QTest::ignoreMessage(QtWarningMsg,
                         "Onay Bu ürünü sepetinizden silmek istediğinizden emin misiniz? -> Hayır");
    QVERIFY(!Messages().confirm("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?", "Onay",
                                MessageService::Icon::Warning));
    QTest::ignoreMessage(QtWarningMsg, "Sipariş Miktarı Lütfen sipariş miktarını belirleyiniz -> 1");
    QCOMPARE(Messages().inputBox("Sipariş Miktarı", "Lütfen sipariş miktarını belirleyiniz", "1"),
             QStringLiteral("1"));
    QCOMPARE(Messages().saveFileName("Excel Dosyaları|*.xls", "xls"), QString());
    QCOMPARE(Messages().openFileName("Filtreler (*.flt)|*.flt"), QString());
    QTest::ignoreMessage(QtWarningMsg, "Invalid object name 'KRT_BASKETT'.");
    // guarded() must also work with no service installed: the error goes to the warning output and
    // does not leave the call.
    guarded([] { throw DatabaseError(QStringLiteral("Invalid object name 'KRT_BASKETT'.")); });
}

void MessageServiceTest::guardShowsTheErrorAndStopsTheAction()
{
    ScriptedMessageService messages;
    bool after = false;
    guarded([&] {
        throw DatabaseError(QStringLiteral("Invalid object name 'KRT_BASKETT'."));
        after = true;
    });
    // Getting here at all shows that guarded() returned normally and kept the exception inside.
    QVERIFY(!after);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].kind, QStringLiteral("error"));
    QCOMPARE(messages.lastText(), QStringLiteral("Invalid object name 'KRT_BASKETT'."));

    guarded([] { throw std::runtime_error("'x' is not a valid integer value"); });
    QCOMPARE(messages.lastText(), QStringLiteral("'x' is not a valid integer value"));
    // An int carries no text of its own, so only the count is checked: the third failure still has
    // to produce a message.
    guarded([] { throw 42; });
    QCOMPARE(messages.shown.size(), 3);
    // The program goes on: the next action runs.
    guarded([&] { after = true; });
    QVERIFY(after);
    // Still 3, because an action that succeeds shows nothing.
    QCOMPARE(messages.shown.size(), 3);
}

void MessageServiceTest::confirmationAsksYesOrNo()
{
    InteractiveMessageService interactive;
    MessageService::setInstance(&interactive);
    // The service is a local object and only its address is installed. The guard is declared after
    // it and so runs first, even when a failed check returns early, and no dangling pointer is
    // left for the next test.
    const auto restore = qScopeGuard([] { MessageService::setInstance(nullptr); });
    QString text, title;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Registered before confirm(), which blocks until the box is closed. The values are copied out
    // because the box cannot be relied on after that.
    onModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Clicking the button both closes the box and supplies the answer that confirm() returns.
        box->button(QMessageBox::No)->click();
    });
    const bool yes = Messages().confirm("Şifre Değiştirme Talebi İşleme Alınıyor. Onaylıyor Musunuz?",
                                        "Onayınız Gerekli", MessageService::Icon::None);
    QVERIFY(!yes);
    QCOMPARE(text, QStringLiteral("Şifre Değiştirme Talebi İşleme Alınıyor. Onaylıyor Musunuz?"));
    QCOMPARE(title, QStringLiteral("Onayınız Gerekli"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    // The order of the buttons depends on the platform's style, so they are sorted before
    // comparing.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Evet", "Hayır"}));

    // The same path answered Yes, so that a confirm() that returned false every time would not
    // pass.
    onModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    QVERIFY(Messages().confirm("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?", "Onay",
                               MessageService::Icon::Warning));
}

void MessageServiceTest::cancelledPromptAnswersItsDefault()
{
    InteractiveMessageService interactive;
    MessageService::setInstance(&interactive);
    const auto restore = qScopeGuard([] { MessageService::setInstance(nullptr); });
    onModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->textValue(), QStringLiteral("1"));
        // A changed text followed by a cancel: the result must be the default "1" and not the "5"
        // typed here.
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("5"));
        dialog->reject();
    });
    QCOMPARE(Messages().inputBox("Sipariş Miktarı", "Lütfen sipariş miktarını belirleyiniz", "1"),
             QStringLiteral("1"));
    // The counterpart: the same change, once accepted, must be returned.
    onModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        dialog->setTextValue(QStringLiteral("5"));
        dialog->accept();
    });
    QCOMPARE(Messages().inputBox("Sipariş Miktarı", "Lütfen sipariş miktarını belirleyiniz", "1"),
             QStringLiteral("5"));
}

// The input alternates descriptions and patterns, separated by "|". Qt wants the patterns in
// brackets after the description, separated by spaces, and the filters joined by ";;". So
// "Resimler|*.jpg;*.png" becomes "Resimler (*.jpg *.png)".
void MessageServiceTest::fileFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one") << "Excel Dosyaları|*.xls"
                         << "Excel Dosyaları (*.xls)";
    QTest::newRow("two") << "PDF Dosyası|*.pdf|Excel Dosyaları|*.xls"
                         << "PDF Dosyası (*.pdf);;Excel Dosyaları (*.xls)";
    // The description already ends with its pattern, which must not be added a second time.
    QTest::newRow("patterns named already") << "Filtreler (*.flt)|*.flt"
                                            << "Filtreler (*.flt)";
    QTest::newRow("several patterns") << "Resimler|*.jpg;*.png"
                                      << "Resimler (*.jpg *.png)";
}

void MessageServiceTest::fileFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(qtFileFilter(filter), qt);
}

QTEST_MAIN(MessageServiceTest)
#include "tst_messageservice.moc"
