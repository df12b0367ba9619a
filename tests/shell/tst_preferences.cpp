/*
 * Drives the skin and password dialogs of a signed-in client with simulated clicks and keys, then
 * checks the widgets, the stored login settings and the ERP's CARI row. Each test runs on its own
 * fixture: init() starts a client, shows the login and signs the dealer in, and cleanup() destroys
 * it all. The forms are reached through globals such as ThemeForm and SifreDegistir, so that start
 * has to come first. Messages are not clicked away by the tests; the fixture records them and
 * gives the answer to a confirmation.
 */
#include "b2bmain.h"
#include "inifile.h"
#include "loginsettings.h"
#include "shellfixture.h"
#include "sifredegistir.h"
#include "skincontroller.h"
#include "tdm.h"
#include "themeform.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>

// Preferences after the demo dealer signed in: the skin list and where the choice is stored,
// and the password change with its checks, written into the ERP's customer row.
class PreferencesTest : public QObject
{
    Q_OBJECT

private:
    // Null outside a test: init() builds it and cleanup() drops it, so f() must not be called from
    // initTestCase() or a _data() function.
    std::unique_ptr<ShellFixture> m_fixture;
    ShellFixture& f() { return *m_fixture; }

    // Reads the row with SQL of its own instead of through DM->Cari, so a change that reached only
    // the client's data set would not pass for a stored one.
    QString storedPassword()
    {
        return f()
            .erpScalar(QStringLiteral("SELECT OZELALAN5 FROM CARI WHERE ID=?"), {ShellFixture::dealer().id})
            .toString();
    }

    // Returns null when no entry has exactly this text. ThemeForm must have been shown before,
    // since showing it is what fills the list.
    QListWidgetItem* skin(const QString& name)
    {
        const QList<QListWidgetItem*> found = ThemeForm->SkinList->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.constFirst();
    }

    // visualItemRect() answers in viewport coordinates, hence the events go to the viewport and
    // not to the list itself. The entry has to be in view: one that is scrolled away gives a point
    // outside the viewport.
    void doubleClick(QListWidgetItem* item)
    {
        QListWidget* list = ThemeForm->SkinList;
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Can be called again while the dialog is still open after a refusal, because all three boxes
    // are overwritten. The click runs the whole change before it returns, so a particular answer
    // to the question must be set with answerConfirm() beforehand.
    void changePassword(const QString& current, const QString& password, const QString& repeated)
    {
        SifreDegistir->show();
        SifreDegistir->MevcutEdit->setText(current);
        SifreDegistir->YeniEdit->setText(password);
        SifreDegistir->TekrarEdit->setText(repeated);
        QTest::mouseClick(SifreDegistir->OnaylaButton, Qt::LeftButton);
    }

private slots:
    void initTestCase() { ShellFixture::prepareTemplate(); }
    // Qt Test does not run the test function when a check in here fails. The last check matters to
    // the skin tests: without Login.ini the "Kapat" button stores nothing.
    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        f().startClient();
        f().showLogin();
        f().signInAsDealer();
        QVERIFY(LoginSettings().exists());
    }
    // Runs after a failed test too, so no client is carried over into the next one.
    void cleanup() { m_fixture.reset(); }

    void skinListShowsTheStoredSkin()
    {
        LoginSettings().setTheme(QStringLiteral("Blue"));
        ThemeForm->show();
        QStringList names;
        for (int row = 0; row < ThemeForm->SkinList->count(); ++row)
            names << ThemeForm->SkinList->item(row)->text();
        const QStringList registered = SkinController::skinNames();
        // Sets compare the names regardless of order; the loop below then checks the order. Its
        // strict "less than" also fails on two equal neighbours, which the sets would hide.
        QCOMPARE(QSet<QString>(names.begin(), names.end()),
                 QSet<QString>(registered.begin(), registered.end()));
        for (int i = 1; i < names.size(); ++i)
            QVERIFY(QString::localeAwareCompare(names[i - 1], names[i]) < 0);
        QVERIFY(names.contains(QStringLiteral("Office2013White")));
        QCOMPARE(ThemeForm->SkinList->currentItem()->text(), QStringLiteral("Blue"));
        // show() does nothing on a visible window, so the form is hidden first to make the next
        // call a real showing.
        ThemeForm->hide();

        // Rebuilt at every showing; a stored name the list lacks selects nothing.
        LoginSettings().setTheme(QStringLiteral("MacSkin"));
        ThemeForm->show();
        // The same count as before means the old entries were cleared and not added to.
        QCOMPARE(ThemeForm->SkinList->count(), names.size());
        QVERIFY(ThemeForm->SkinList->selectedItems().isEmpty());
    }

    // Two separate effects: a double click changes the skin in use at once, and "Kapat" stores
    // whichever entry is selected at that moment.
    void doubleClickAppliesKapatStores()
    {
        SkinController* skins = B2BMain->dxSkinController1;
        QCOMPARE(skins->skinName(), QStringLiteral("Office2013White"));
        ThemeForm->show();
        QListWidgetItem* blue = skin(QStringLiteral("Blue"));
        QVERIFY(blue);
        QTest::mouseClick(ThemeForm->SkinList->viewport(), Qt::LeftButton, {},
                          ThemeForm->SkinList->visualItemRect(blue).center());
        QCOMPARE(skins->skinName(), QStringLiteral("Office2013White")); // a single click only selects
        doubleClick(blue);
        QCOMPARE(skins->skinName(), QStringLiteral("Blue"));

        // Another entry selected when "Kapat" is pressed: that one is stored, the double-clicked
        // one stays in use until the next start.
        QTest::mouseClick(ThemeForm->SkinList->viewport(), Qt::LeftButton, {},
                          ThemeForm->SkinList->visualItemRect(skin(QStringLiteral("Caramel"))).center());
        QTest::mouseClick(ThemeForm->KapatButton, Qt::LeftButton);
        QVERIFY(!ThemeForm->isVisible());
        QCOMPARE(LoginSettings().theme(), QStringLiteral("Caramel"));
        QCOMPARE(skins->skinName(), QStringLiteral("Blue"));
    }

    void storedSkinAtTheNextStart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("inUse");
        QTest::newRow("stored skin") << "Caramel"
                                     << "Caramel";
        QTest::newRow("empty: the old Mac-like name changes nothing") << ""
                                                                      << "Office2013White";
    }
    void storedSkinAtTheNextStart()
    {
        QFETCH(QString, stored);
        QFETCH(QString, inUse);
        LoginSettings().setTheme(stored);
        // Only the client restarts; the fixture and its stored settings stay. Nobody signs in
        // afterwards, so the skin has to be in use by the time the login is shown.
        f().stopClient();
        f().startClient();
        f().showLogin();
        QCOMPARE(B2BMain->dxSkinController1->skinName(), inUse);
    }

    void kapatWithoutLoginIniOrChoice()
    {
        LoginSettings().setTheme(QStringLiteral("Blue"));
        ThemeForm->show();
        // With nothing selected, "Kapat" must leave "Blue" stored and not overwrite it with an
        // empty name.
        ThemeForm->SkinList->clearSelection();
        QTest::mouseClick(ThemeForm->KapatButton, Qt::LeftButton);
        QCOMPARE(LoginSettings().theme(), QStringLiteral("Blue"));
        QVERIFY(!ThemeForm->isVisible());

        QVERIFY(QFile::remove(f().loginIni()));
        ThemeForm->show();
        // setCurrentItem() also selects the entry, so here a choice exists and the missing file
        // alone keeps it from being stored. "Kapat" must not create the file.
        ThemeForm->SkinList->setCurrentItem(skin(QStringLiteral("Blue")));
        QTest::mouseClick(ThemeForm->KapatButton, Qt::LeftButton);
        QVERIFY(!QFile::exists(f().loginIni()));
        QVERIFY(!ThemeForm->isVisible());
    }

    // An empty "current" stands for the dealer's valid password, which the test fills in. "texts"
    // is the full sequence of messages, so it also fixes the order of the checks: "abc" is refused
    // for its length without the question appearing, while a wrong current password or a differing
    // repetition is reported only after a yes.
    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("changed");
        const QString ask = QStringLiteral("Şifre Değiştirme Talebi İşleme Alınıyor. Onaylıyor Musunuz?");
        const QString done = QStringLiteral("Şifreniz Başarıyla Değiştirildi.");
        QTest::newRow("three characters refused before asking")
            << ""
            << "abc"
            << "abc" << true << QStringList{"Lütfen en az 4 karakter içeren bir şifre belirleyiniz"} << false;
        QTest::newRow("four characters accepted") << ""
                                                  << "abcd"
                                                  << "abcd" << true << QStringList{ask, done} << true;
        // The quote, semicolon and dashes all have a meaning in SQL; the row must still hold the
        // text character for character.
        QTest::newRow("an apostrophe is stored as typed")
            << ""
            << "O'Brien'; --"
            << "O'Brien'; --" << true << QStringList{ask, done} << true;
        QTest::newRow("no at the question") << ""
                                            << "yeni1234"
                                            << "yeni1234" << false << QStringList{ask} << false;
        QTest::newRow("current password wrong")
            << "yanlis"
            << "yeni1234"
            << "yeni1234" << true
            << QStringList{ask, "Mevcut şifrenizi yanlış girdiniz. Lütfen tekrar deneyiniz."} << false;
        QTest::newRow("repetition differs")
            << ""
            << "yeni1234"
            << "yeni1235" << true
            << QStringList{ask, "Yeni şifreleriniz birbiriyle uyuşmuyor. Lütfen tekrar yazınız."} << false;
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, texts);
        QFETCH(bool, changed);
        if (current.isEmpty())
            current = ShellFixture::dealer().password;
        f().messages.answerConfirm(confirmed);

        changePassword(current, password, repeated);

        QCOMPARE(f().messages.texts(), texts);
        // Two messages mean the question came first, so the caption of the first one can be
        // checked. Rows with a single text, such as the length refusal, skip this.
        if (texts.size() > 1)
            QCOMPARE(f().messages.shown.constFirst().caption, QStringLiteral("Onayınız Gerekli"));
        const QString expected = changed ? password : ShellFixture::dealer().password;
        QCOMPARE(storedPassword(), expected);
        // The client's open data set must agree with the row, since the next change is compared
        // with the password now in force.
        QCOMPARE(DM->Cari->field(QStringLiteral("OZELALAN5")).asString(), expected);
        // The dialog closes only after a successful change, but the boxes are emptied in every row
        // of the table, even after a no.
        QCOMPARE(SifreDegistir->isVisible(), !changed);
        for (QLineEdit* box : {SifreDegistir->MevcutEdit, SifreDegistir->YeniEdit, SifreDegistir->TekrarEdit})
            QVERIFY(box->text().isEmpty());
    }

    // The dealer's password becomes "ikinci1"; the original one is then refused, and "ikinci1"
    // opens the way to "ucuncu1". No answer is set, so the test relies on the fixture saying yes
    // by default.
    void laterChangeComparesWithTheNewPassword()
    {
        changePassword(ShellFixture::dealer().password, QStringLiteral("ikinci1"), QStringLiteral("ikinci1"));
        f().messages.clear();
        changePassword(ShellFixture::dealer().password, QStringLiteral("ucuncu1"), QStringLiteral("ucuncu1"));
        QCOMPARE(f().messages.lastText(),
                 QStringLiteral("Mevcut şifrenizi yanlış girdiniz. Lütfen tekrar deneyiniz."));
        changePassword(QStringLiteral("ikinci1"), QStringLiteral("ucuncu1"), QStringLiteral("ucuncu1"));
        QCOMPARE(storedPassword(), QStringLiteral("ucuncu1"));
    }

    void databaseErrorKeepsTheBoxes()
    {
        // The trigger aborts every UPDATE on CARI, so the change passes all checks and fails only
        // at the write. Unlike after a refused check, the typed text must stay in the boxes.
        f().erpExec(QStringLiteral("CREATE TRIGGER lock_cari BEFORE UPDATE ON CARI BEGIN "
                                   "SELECT RAISE(ABORT, 'CARI kilitli'); END"));
        changePassword(ShellFixture::dealer().password, QStringLiteral("yeni1234"),
                       QStringLiteral("yeni1234"));
        QCOMPARE(f().messages.shown.constLast().kind, QStringLiteral("error"));
        QVERIFY(f().messages.lastText().contains(QStringLiteral("CARI kilitli")));
        QCOMPARE(SifreDegistir->YeniEdit->text(), QStringLiteral("yeni1234"));
        QVERIFY(SifreDegistir->isVisible());
        QCOMPARE(storedPassword(), ShellFixture::dealer().password);
    }

    // The dialog is reused: however it is left, the typed passwords are gone and nothing is
    // written.
    void everyWayOutEmptiesTheBoxes_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window closed") << "close";
        QTest::newRow("İptal") << "cancel";
    }
    void everyWayOutEmptiesTheBoxes()
    {
        QFETCH(QString, way);
        SifreDegistir->show();
        // Key events and focus depend on the window being active, so the test waits for that
        // before typing.
        QVERIFY(QTest::qWaitForWindowActive(SifreDegistir));
        SifreDegistir->MevcutEdit->setText(ShellFixture::dealer().password);
        SifreDegistir->YeniEdit->setText(QStringLiteral("yeni1234"));
        SifreDegistir->TekrarEdit->setText(QStringLiteral("yeni1234"));
        SifreDegistir->YeniEdit->setFocus();
        // The key goes to the box that has the focus, not to the dialog, so the box must let
        // Escape through.
        if (way == QLatin1String("escape"))
            QTest::keyClick(SifreDegistir->YeniEdit, Qt::Key_Escape);
        else if (way == QLatin1String("close"))
            SifreDegistir->close();
        else
            QTest::mouseClick(SifreDegistir->IptalButton, Qt::LeftButton);

        QVERIFY(!SifreDegistir->isVisible());
        for (QLineEdit* box : {SifreDegistir->MevcutEdit, SifreDegistir->YeniEdit, SifreDegistir->TekrarEdit})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY(f().messages.shown.isEmpty());
        QCOMPARE(storedPassword(), ShellFixture::dealer().password);
    }

    void enterMovesThroughTheBoxes()
    {
        SifreDegistir->show();
        QVERIFY(QTest::qWaitForWindowActive(SifreDegistir));
        SifreDegistir->MevcutEdit->setFocus();
        QTest::keyClick(SifreDegistir->MevcutEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), SifreDegistir->YeniEdit);
        QTest::keyClick(SifreDegistir->YeniEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), SifreDegistir->TekrarEdit);
        // Return in the last box only moves the focus to the button. The empty message list below
        // shows that the change was not started.
        QTest::keyClick(SifreDegistir->TekrarEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), SifreDegistir->OnaylaButton);
        QVERIFY(f().messages.shown.isEmpty());

        QTest::mouseClick(SifreDegistir->IptalButton, Qt::LeftButton);
        QVERIFY(!SifreDegistir->isVisible());
    }
};

// Builds a QApplication, which the widgets need. The class is declared in a .cpp file, so its moc
// output has to be included here as well.
QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
