#include "b2bmain.h"
#include "connection.h"
#include "dataprotection.h"
#include "inifile.h"
#include "loginform.h"
#include "loginsettings.h"
#include "programend.h"
#include "radix64.h"
#include "searchform.h"
#include "shellfixture.h"
#include "tdm.h"
#include "toolbarbutton.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

// Signing in on the real login window against a fresh ERP stand-in: the checks of the entries,
// the user row of the dealer's computer, what the main window shows afterwards, and Login.ini.
class LoginTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fixture;

    ShellFixture& f() { return *m_fixture; }
    int dealerId() const { return ShellFixture::dealer().id; }

    // ADISOYADI holds the processor id here, so the count is per dealer and per computer. A second
    // sign-in from one computer must leave it at 1.
    int userRows(const QString& processorId)
    {
        return f()
            .erpScalar(QStringLiteral("SELECT COUNT(*) FROM KRT_B2BUSERS WHERE CARIID=? AND ADISOYADI=?"),
                       {dealerId(), processorId})
            .toInt();
    }

    // Gives empty bytes when the file cannot be opened, so a missing file looks the same as an
    // empty one. loginIniAfterSignIn then fails at its line comparison, since the expected seven
    // lines are not there.
    QByteArray loginIniBytes()
    {
        QFile file(f().loginIni());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A new start of the program on the same computer.
    void restart()
    {
        // The fixture object itself stays, so Login.ini and the ERP rows written before are still
        // there for the new client. The global form pointers must be read again afterwards,
        // because the old client's windows are gone.
        f().stopClient();
        f().startClient();
        f().showLogin();
    }

private slots:
    void initTestCase() { ShellFixture::prepareTemplate(); }
    // Qt Test runs this before every test function and again for each data row, so each row of a
    // table gets its own fixture. When the check at the end fails, the test function is skipped.
    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        f().startClient();
        f().showLogin();
        QVERIFY(DM->ErpConnection->isOpen());
    }
    // The old fixture must be gone before init() makes the next. The assignment there constructs
    // the new object before it releases the old one, so without this reset two fixtures would
    // exist at once.
    void cleanup() { m_fixture.reset(); }

    // Rows with dealersCode set leave the code empty, because the test fills in the demo dealer's
    // code at run time. The other rows use their code as it stands.
    void refusedEntries_data()
    {
        QTest::addColumn<bool>("dealersCode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString unknown = QStringLiteral("Böyle Bir Cari Kodu Sistemimize Kayıtlı Değildir");
        const QString wrong = QStringLiteral("Şifrenizi yanlış girdiniz. Lütfen Tekrar Deneyiniz.");
        QTest::newRow("unknown code") << false << "YOK-999"
                                      << "Gizli2024" << unknown;
        QTest::newRow("wrong password") << true << ""
                                        << "yanlis" << wrong;
        // This row and the next pin an exact comparison: neither a change of case nor a trailing
        // blank may be forgiven.
        QTest::newRow("password differs in case only") << true << ""
                                                       << "gizli2024" << wrong;
        QTest::newRow("password with a trailing blank") << true << ""
                                                        << "Gizli2024 " << wrong;
        // Both fields empty is still looked up and reported as an unknown code, unlike an empty
        // code beside a password, which emptyCodeWithPasswordDoesNothing covers.
        QTest::newRow("empty code and password") << false << ""
                                                 << "" << unknown;
    }
    void refusedEntries()
    {
        QFETCH(bool, dealersCode);
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Sets a known password, so that the near misses in the table differ from it by just one
        // letter's case or one blank.
        f().erpExec(QStringLiteral("UPDATE CARI SET OZELALAN5='Gizli2024' WHERE ID=?"), {dealerId()});
        if (dealersCode)
            code = ShellFixture::dealer().code;
        // Counts the rows of all dealers, not just this one, so a row written under any account by
        // a refused sign-in would show.
        const int rowsBefore = f().erpScalar(QStringLiteral("SELECT COUNT(*) FROM KRT_B2BUSERS")).toInt();

        f().signIn(code, password, true, QStringLiteral("1111222233334444"));

        // Comparing the whole list also proves that exactly one message came up.
        QCOMPARE(f().messages.texts(), QStringList{message});
        QVERIFY(LoginForm->isVisible());
        QVERIFY(!B2BMain->isVisible());
        QVERIFY(!LoginForm->signedIn());
        QVERIFY(!QFile::exists(f().loginIni()));
        QCOMPARE(f().erpScalar(QStringLiteral("SELECT COUNT(*) FROM KRT_B2BUSERS")).toInt(), rowsBefore);
        // After a wrong password the focus waits in the password field for another try. With an
        // unknown code the focus is not checked.
        if (dealersCode)
            QCOMPARE(QApplication::focusWidget(), LoginForm->SifreEdit);
    }

    void emptyCodeWithPasswordDoesNothing()
    {
        f().signIn(QString(), QStringLiteral("something"));
        QVERIFY(f().messages.shown.isEmpty());
        QVERIFY(LoginForm->isVisible());
    }

    void emptyPasswordSignsInWhenTheAccountHasNone()
    {
        f().erpExec(QStringLiteral("UPDATE CARI SET OZELALAN5='' WHERE ID=?"), {dealerId()});
        f().signIn(ShellFixture::dealer().code, QString());
        QVERIFY(LoginForm->signedIn());
        QVERIFY(B2BMain->isVisible());
    }

    void signInShowsTheSession()
    {
        // Clears the dealer's basket first, so that the three rows inserted next are the whole
        // count expected below.
        f().erpExec(QStringLiteral("DELETE FROM KRT_BASKET WHERE CARIID=?"), {dealerId()});
        for (int product = 1; product <= 3; ++product)
            f().erpExec(QStringLiteral("INSERT INTO KRT_BASKET (STOKID, CARIID, MIKTAR, FIYAT, TUTAR, ONAY) "
                                       "VALUES (?, ?, 1, 10, 10, 0)"),
                        {product, dealerId()});
        f().signInAsDealer();

        QVERIFY(f().messages.shown.isEmpty());
        QVERIFY(!LoginForm->isVisible());
        QVERIFY(B2BMain->isVisible());
        QVERIFY(SearchForm && SearchForm->isVisible());
        // The search screen is embedded in the main window's panel and is not a window of its own.
        QCOMPARE(SearchForm->parentWidget(), B2BMain->screenArea());
        QCOMPARE(DM->Cari->field(QStringLiteral("KOD")).asString(), ShellFixture::dealer().code);
        QCOMPARE(DM->BasketGet->recordCount(), 3);
        QCOMPARE(B2BMain->statusPanel(0)->text(),
                 QStringLiteral("CARİ KODU : ") + ShellFixture::dealer().code);
        QCOMPARE(B2BMain->statusPanel(1)->text(),
                 QStringLiteral("MÜŞTERİ ÜNVANI : ") + DM->Cari->field(QStringLiteral("ADI")).asString());

        // About a second later the basket count reaches both "Sepetim" buttons.
        QTRY_COMPARE(B2BMain->SepetimButton->text(), QStringLiteral("Sepetim(3)"));
        QCOMPARE(SearchForm->basketCaption(), QStringLiteral("Sepetim(3)"));
        // The count refresh is not periodic: once the caption is written, its timer has stopped.
        QVERIFY(!B2BMain->Timer1->isActive());
    }

    void emptyBasketCaption()
    {
        f().erpExec(QStringLiteral("DELETE FROM KRT_BASKET WHERE CARIID=?"), {dealerId()});
        f().signInAsDealer();
        // An empty basket shows a zero in the brackets and does not drop them.
        QTRY_COMPARE(B2BMain->SepetimButton->text(), QStringLiteral("Sepetim(0)"));
    }

    // The amount is debit minus credit: 0 - 150.5 gives -150,5 with ALACAK, 1500.25 - 0 gives
    // 1500,25 with BORÇ, and 1200 - 1200 gives a plain 0 with no word after it. Null totals and a
    // missing row both count as 0.
    void balanceInTheStatusLine_data()
    {
        QTest::addColumn<QVariant>("debit");
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<QString>("text");
        QTest::newRow("credit") << QVariant(0.0) << QVariant(150.5) << "Güncel Borcunuz : -150,5 TL ALACAK";
        QTest::newRow("debit") << QVariant(1500.25) << QVariant(0.0) << "Güncel Borcunuz : 1500,25 TL BORÇ";
        QTest::newRow("settled") << QVariant(1200.0) << QVariant(1200.0) << "Güncel Borcunuz : 0 TL";
        QTest::newRow("null totals") << QVariant() << QVariant() << "Güncel Borcunuz : 0 TL";
        QTest::newRow("no balance row") << QVariant(-1) << QVariant(-1) << "Güncel Borcunuz : 0 TL";
    }
    void balanceInTheStatusLine()
    {
        QFETCH(QVariant, debit);
        QFETCH(QVariant, credit);
        QFETCH(QString, text);
        // The -1 is a marker of the last data row and is never written to the table. It asks for
        // the row to be deleted, which differs from the null row, where the record stays and holds
        // NULL in both totals.
        if (debit == QVariant(-1))
            f().erpExec(QStringLiteral("DELETE FROM CARI_AYLIK WHERE KARTID=? AND AY=0 AND YIL=0"),
                        {dealerId()});
        else
            f().erpExec(
                QStringLiteral("UPDATE CARI_AYLIK SET BORC_TUTAR=?, ALACAK_TUTAR=? WHERE KARTID=? AND AY=0 "
                               "AND YIL=0"),
                {debit, credit, dealerId()});
        f().signInAsDealer();
        QCOMPARE(B2BMain->statusPanel(2)->text(), text);
    }

    // Three sign-ins with two processor ids: the first adds a row, the second from the same
    // computer finds it again, and the third from another computer adds its own without touching
    // the first.
    void userRowPerComputer()
    {
        const QString first = QStringLiteral("0178BFBF00A20F10");
        const QString second = QStringLiteral("BFEBFBFF000A0671");
        f().signIn(ShellFixture::dealer().code, ShellFixture::dealer().password, false, first);
        QCOMPARE(userRows(first), 1);
        // Joins both columns into one text so a single query checks them: slot 1, the one in force
        // when none was chosen, and DURUM 1.
        QCOMPARE(
            f().erpScalar(QStringLiteral("SELECT SIRANO || '/' || DURUM FROM KRT_B2BUSERS WHERE ADISOYADI=?"),
                          {first})
                .toString(),
            QStringLiteral("1/1"));

        restart();
        f().signIn(ShellFixture::dealer().code, ShellFixture::dealer().password, false, first);
        QCOMPARE(userRows(first), 1);

        restart();
        f().signIn(ShellFixture::dealer().code, ShellFixture::dealer().password, false, second);
        QCOMPARE(userRows(second), 1);
        QCOMPARE(userRows(first), 1);
    }

    void loginIniAfterSignIn()
    {
        LoginForm->setUserSlotIndex(2);
        f().signInAsDealer(true);
        const QString text = QString::fromUtf8(loginIniBytes());
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        QCOMPARE(
            lines.mid(0, 7),
            (QStringList{QStringLiteral("[CariKod]"), QStringLiteral("Kod=") + ShellFixture::dealer().code,
                         QStringLiteral("[Sırano]"), QStringLiteral("Sıra=2"), QStringLiteral("[UserInfo]"),
                         QStringLiteral("RememberPass=1"), lines.value(6)}));
        QVERIFY(lines.value(6).startsWith(QStringLiteral("MyPass=")));
        const QString stored = lines.value(6).mid(7);
        QVERIFY(!stored.isEmpty());
        QVERIFY(!text.contains(ShellFixture::dealer().password));
        QVERIFY(Radix64::decode(stored) != ShellFixture::dealer().password);
        QCOMPARE(LoginSettings::passwordFromStored(stored), ShellFixture::dealer().password);
    }

    void rememberedEntriesAtTheNextStart()
    {
        LoginForm->setUserSlotIndex(4);
        f().signInAsDealer(true);
        restart();
        QCOMPARE(LoginForm->KodEdit->text(), ShellFixture::dealer().code);
        QCOMPARE(LoginForm->SifreEdit->text(), ShellFixture::dealer().password);
        // The field holds the real password but displays one star for each character.
        QCOMPARE(LoginForm->SifreEdit->displayText(), QString(ShellFixture::dealer().password.size(), u'*'));
        QVERIFY(LoginForm->HatirlaCheck->isChecked());
        // Index 4 was chosen before the restart, so the slot number is 5.
        QCOMPARE(LoginForm->userSlot(), 5);
        QCOMPARE(QApplication::focusWidget(), LoginForm->SifreEdit);

        // Signing in without "Şifremi Hatırla" forgets it.
        f().signInAsDealer(false);
        LoginSettings settings;
        QVERIFY(!settings.remembersPassword());
        QCOMPARE(IniFile(f().loginIni()).readString(QStringLiteral("UserInfo"), QStringLiteral("MyPass")),
                 QString());
        restart();
        QCOMPARE(LoginForm->SifreEdit->text(), QString());
        QVERIFY(!LoginForm->HatirlaCheck->isChecked());
    }

    void olderFormIsReadAndRewrittenProtected()
    {
        // The file has to be in place before the client starts, since the login window fills its
        // fields from it.
        f().stopClient();
        const QString password = ShellFixture::dealer().password;
        IniFile ini(f().loginIni());
        ini.writeString(QStringLiteral("CariKod"), QStringLiteral("Kod"), ShellFixture::dealer().code);
        ini.writeString(QStringLiteral("UserInfo"), QStringLiteral("RememberPass"), QStringLiteral("1"));
        // The older form is the password merely encoded, with no protection around it.
        ini.writeString(QStringLiteral("UserInfo"), QStringLiteral("MyPass"), Radix64::encode(password));
        f().startClient();
        f().showLogin();
        QCOMPARE(LoginForm->SifreEdit->text(), password);

        QTest::mouseClick(LoginForm->GirisButton, Qt::LeftButton);
        QVERIFY(LoginForm->signedIn());
        // The same IniFile object is used after the program rewrote the file, so this check relies
        // on readString giving the file's present content.
        const QString stored = ini.readString(QStringLiteral("UserInfo"), QStringLiteral("MyPass"));
        QVERIFY(stored != Radix64::encode(password));
        // Unprotects the bytes directly and not through LoginSettings, which pins the stored
        // format itself: encoded text around protected bytes, which hold the password as UTF-8.
        const auto plain =
            DataProtection().unprotect(Radix64::decodeBytes(stored), "b2bclient:Login.ini/UserInfo/MyPass");
        QVERIFY(plain.has_value());
        QCOMPARE(QString::fromUtf8(*plain), password);
    }

    // A key file cut short (a crash while it was written, a copy gone wrong) reads nothing back:
    // the remembered password is no longer known, and its sealed bytes never fill the box.
    void damagedKeyRemembersNothing()
    {
        f().signInAsDealer(true);
        f().stopClient();
        QFile key(DataProtection::defaultKeyFile());
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("bozuk");
        key.close();
        f().startClient();
        f().showLogin();
        QCOMPARE(LoginForm->SifreEdit->text(), QString());
    }

    // The per-user key cannot be read, so the password cannot be protected: the file keeps no
    // password at all (not the flag beside an older one), the dealer is told in Turkish, and the
    // login goes on.
    void passwordThatCannotBeProtectedIsNotRemembered()
    {
#ifdef Q_OS_WIN
        QSKIP("under Wine the damaged key file does not reach the dealer as a message yet");
#endif
        f().stopClient();
        IniFile ini(f().loginIni());
        ini.writeString(QStringLiteral("CariKod"), QStringLiteral("Kod"), ShellFixture::dealer().code);
        ini.writeString(QStringLiteral("UserInfo"), QStringLiteral("RememberPass"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("UserInfo"), QStringLiteral("MyPass"), Radix64::encode("eskiSifre"));
        // A folder where the key file belongs can be neither read as a key nor replaced by one.
        const QString keyFile = DataProtection::defaultKeyFile();
        QVERIFY(QDir().mkpath(keyFile));
        const auto keepNoFolder = qScopeGuard([&] { QDir(keyFile).removeRecursively(); });
        f().startClient();
        f().showLogin();
        QCOMPARE(LoginForm->SifreEdit->text(), QStringLiteral("eskiSifre"));

        f().signInAsDealer(true);
        QVERIFY(LoginForm->signedIn());
        QCOMPARE(f().messages.texts(),
                 QStringList{QStringLiteral("Şifreniz bu bilgisayarda güvenli olarak saklanamadığı için "
                                            "hatırlanmayacaktır. Bir sonraki girişte şifrenizi yeniden "
                                            "yazınız.")});
        QCOMPARE(ini.readString(QStringLiteral("UserInfo"), QStringLiteral("RememberPass")),
                 QStringLiteral("0"));
        QCOMPARE(ini.readString(QStringLiteral("UserInfo"), QStringLiteral("MyPass")), QString());
        QCOMPARE(ini.readString(QStringLiteral("CariKod"), QStringLiteral("Kod")),
                 ShellFixture::dealer().code);
        QVERIFY(B2BMain->Timer1->isActive()); // the basket count follows as after every login

        restart();
        QCOMPARE(LoginForm->SifreEdit->text(), QString());
        QVERIFY(!LoginForm->HatirlaCheck->isChecked());
    }

    void rememberClickWritesAtOnce()
    {
        f().signInAsDealer(true);
        restart();
        QVERIFY(LoginForm->HatirlaCheck->isChecked());
        // Clicks near the left edge, where the box itself is. The middle of a wide check box may
        // lie beyond its text, where a click does not count.
        QTest::mouseClick(LoginForm->HatirlaCheck, Qt::LeftButton, {},
                          QPoint(6, LoginForm->HatirlaCheck->height() / 2));
        QVERIFY(!LoginForm->HatirlaCheck->isChecked());
        QCOMPARE(
            IniFile(f().loginIni()).readString(QStringLiteral("UserInfo"), QStringLiteral("RememberPass")),
            QStringLiteral("0"));
        // Declining the exit question must not bring the old flag back, so it is read once more
        // after the click.
        f().messages.answerConfirm(false);
        QTest::mouseClick(LoginForm->IptalButton, Qt::LeftButton);
        QCOMPARE(
            IniFile(f().loginIni()).readString(QStringLiteral("UserInfo"), QStringLiteral("RememberPass")),
            QStringLiteral("0"));
        QCOMPARE(f().endRequests, 0);
    }

    void cancelAsksFirst()
    {
        // The refusal holds for one question only. The second click is answered with yes, which is
        // why the count then goes from 0 to 1.
        f().messages.answerConfirm(false);
        QTest::mouseClick(LoginForm->IptalButton, Qt::LeftButton);
        QCOMPARE(f().endRequests, 0);
        QTest::mouseClick(LoginForm->IptalButton, Qt::LeftButton);
        QCOMPARE(f().endRequests, 1);
        QCOMPARE(f().messages.shown.constLast().text, QStringLiteral("Çıkmak İstediğinizden Emin misiniz?"));
        QCOMPARE(f().messages.shown.constLast().caption, QStringLiteral("Çıkış"));
        QCOMPARE(f().messages.shown.constLast().icon, MessageService::Icon::Question);
        QVERIFY(!B2BMain->isVisible());
    }

    void closingTheLoginEndsTheProgram()
    {
        LoginForm->close();
        // The fixture counts the request to end, and the test goes on running.
        QCOMPARE(f().endRequests, 1);
    }

    void enterKeys()
    {
        // This test types into the fields itself and does not use signIn(), so it has to supply
        // the processor id on its own.
        LoginForm->setProcessorInformation(
            std::make_unique<FixedProcessor>(QStringLiteral("AAAABBBBCCCCDDDD")));
        LoginForm->KodEdit->setFocus();
        LoginForm->KodEdit->setText(ShellFixture::dealer().code);
        // Return in the code field only moves on to the password. The sign-in comes from the
        // keypad's Enter in the password field, so both keys are covered.
        QTest::keyClick(LoginForm->KodEdit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), LoginForm->SifreEdit);
        QVERIFY(!LoginForm->signedIn());
        QTest::keyClicks(LoginForm->SifreEdit, ShellFixture::dealer().password);
        QTest::keyClick(LoginForm->SifreEdit, Qt::Key_Enter);
        QVERIFY(LoginForm->signedIn());
    }
};

// Supplies main() with a QApplication, which the windows need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LoginTest)
#include "tst_login.moc"
