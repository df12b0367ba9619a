/*
 * Calls the client's text and settings code directly and compares the results with fixed values;
 * the last test instead runs the built b2b-admin as a separate process and reads back the settings
 * file it leaves. The default locale is set once and holds for the whole run, while the tests that
 * write files each do so in temporary folders of their own. Within the two installation settings
 * tests the steps build on one another: a later check reads what an earlier step stored, and a
 * refused change is often proved by finding the earlier value still there. Reordering those steps
 * changes what they prove.
 */
#include "balancetext.h"
#include "connectionbootstrap.h"
#include "dataprotection.h"
#include "decimaltext.h"
#include "inifile.h"
#include "installationsettings.h"
#include "loginsettings.h"
#include "radix64.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The client's own encodings and texts: radix-64, the remembered password in Login.ini, the
// balance and release texts, and the installation settings with their encrypted passwords.
class TextsTest : public QObject
{
    Q_OBJECT

private:
    // Turns an encoded text into the index of each character in the alphabet, so the worked
    // examples can state the 6-bit values themselves and need not repeat the alphabet's order. A
    // character outside the alphabet shows up as -1.
    static QList<int> positions(const QString& encoded)
    {
        QList<int> result;
        for (const QChar c : encoded)
            result << int(Radix64::alphabet().indexOf(c));
        return result;
    }
    // A file that cannot be opened reads as empty, just like an empty file. A check that something
    // is absent therefore needs a positive check on the same file beside it.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but the calling
    // function runs on.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // Qt Test runs this before the other tests. The release title is expected with a decimal comma
    // when no locale is passed, so the result must not hang on the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void radix64WorkedExamples_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("expected");
        // The bytes 0x61 0x62 0x63 are 01100001 01100010 01100011; cut into sixes they give
        // 011000, 010110, 001001, 100011, that is 24, 22, 9, 35.
        QTest::newRow("abc") << "abc" << QList<int>{24, 22, 9, 35};
        // Two bytes leave 4 bits for the third character, filled up with zeros on the right: 0010
        // becomes 001000 = 8. No padding character follows.
        QTest::newRow("ab") << "ab" << QList<int>{24, 22, 8};
        // One byte leaves 2 bits: 01 becomes 010000 = 16.
        QTest::newRow("a") << "a" << QList<int>{24, 16};
        QTest::newRow("empty") << "" << QList<int>{};
    }
    void radix64WorkedExamples()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, expected);
        const QString encoded = Radix64::encode(text);
        QCOMPARE(positions(encoded), expected);
        QCOMPARE(Radix64::decode(encoded), text);
    }

    void radix64Alphabet()
    {
        const QString& letters = Radix64::alphabet();
        QCOMPARE(letters.size(), 64);
        for (int i = 0; i < 64; ++i) {
            QVERIFY2(letters.at(i).isLetterOrNumber() || letters.at(i) == u'+' || letters.at(i) == u'/',
                     qPrintable(letters));
            // indexOf finds the first occurrence, so a character that came twice would give a
            // smaller index the second time. This proves the 64 characters distinct, without which
            // decoding would be ambiguous.
            QCOMPARE(letters.indexOf(letters.at(i)), i);
        }
    }

    void radix64Decoding()
    {
        // Every unit 0..255 survives, and decoding stops at the first foreign character.
        QString all;
        for (int c = 0; c < 256; ++c)
            all += QChar(c);
        QCOMPARE(Radix64::decode(Radix64::encode(all)), all);
        // Ç (U+00C7) and ç (U+00E7) lie outside ASCII but still fit in one 8-bit unit.
        const QString encoded = Radix64::encode(QStringLiteral("Çiçek1"));
        // The equals sign is not in the alphabet, so it ends the decoding, and the letters after
        // it are ignored although they are in the alphabet.
        QCOMPARE(Radix64::decode(encoded + QStringLiteral("=rest")), QStringLiteral("Çiçek1"));
        QCOMPARE(Radix64::decode(QString()), QString());
        // A lone character holds 6 bits: no whole unit.
        QCOMPARE(Radix64::decode(encoded.left(1)), QString());
        // Starts as true so that the false below can only have been set by encode.
        bool ok = true;
        // ğ is U+011F, 287, above the 255 that one unit can hold: the whole text is refused with
        // an empty result, not shortened or replaced.
        QVERIFY(Radix64::encode(QStringLiteral("ğ"), &ok).isEmpty());
        QVERIFY(!ok);
    }

    void balanceText_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("credit keeps its sign") << -150.5 << "Güncel Borcunuz : -150,5 TL ALACAK";
        QTest::newRow("zero, no suffix") << 0.0 << "Güncel Borcunuz : 0 TL";
        QTest::newRow("debt, no grouping") << 12500.25 << "Güncel Borcunuz : 12500,25 TL BORÇ";
        QTest::newRow("shortest form") << 1500.10 << "Güncel Borcunuz : 1500,1 TL BORÇ";
        // 0.125 is exact in binary, so this is a true tie between 0,12 and 0,13; rounding half up
        // would give 0,13.
        QTest::newRow("half to even") << 0.125 << "Güncel Borcunuz : 0,12 TL BORÇ";
        // Rounded to two decimals this is zero, and then neither the minus sign nor the ALACAK
        // suffix may remain, although the total itself is negative.
        QTest::newRow("below a cent reads zero") << -0.004 << "Güncel Borcunuz : 0 TL";
        QTest::newRow("difference of decimals")
            << (1500.25 - 2000.0) << "Güncel Borcunuz : -499,75 TL ALACAK";
    }
    void balanceText()
    {
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(BalanceText::statusText(total), text);
    }

    void releaseTitle()
    {
        QCOMPARE(ConnectionBootstrap::windowTitle(2.72), QStringLiteral("Velmora Ruv B2B v2,72"));
        // The title has room for two decimals only, so 2.721 looks like 2.72 here; the comparison
        // below still tells them apart.
        QCOMPARE(ConnectionBootstrap::windowTitle(2.721), QStringLiteral("Velmora Ruv B2B v2,72"));
        QCOMPARE(ConnectionBootstrap::windowTitle(2.72, QLocale::c()),
                 QStringLiteral("Velmora Ruv B2B v2.72"));
        QVERIFY(ConnectionBootstrap::isNewerRelease(2.721));
        QVERIFY(!ConnectionBootstrap::isNewerRelease(2.72));
        // Widened from float, 2.72 becomes about 2.72000003, slightly above the double 2.72. A
        // plain greater-than would take the same release for a newer one.
        QVERIFY(!ConnectionBootstrap::isNewerRelease(double(2.72f)));
        QVERIFY(!ConnectionBootstrap::isNewerRelease(2.7));
    }

    void rememberedPasswordForms()
    {
        QTemporaryDir dir;
        // Off Windows the key depends on this folder, so it must be set before the password is
        // protected. It also keeps the test away from the real user's data.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("user")).toUtf8());
        // Ş is U+015E, above 255, so the older radix-64 text form could not hold this password at
        // all.
        const QString password = QStringLiteral("Gizli'Şifre1");
        const QString stored = LoginSettings::protectedForm(password);

        // Radix-64 of the protected bytes: the password is not readable in it, nor its older form.
        QVERIFY(!stored.isEmpty());
        // The round trip gives the same string only if all of it is radix-64 in the form the
        // encoder itself writes, with nothing foreign in it or behind it.
        QCOMPARE(Radix64::encodeBytes(Radix64::decodeBytes(stored)), stored);
        QVERIFY(!stored.contains(QStringLiteral("Gizli")));
        QVERIFY(!Radix64::decode(stored).contains(QStringLiteral("Gizli")));
        QCOMPARE(LoginSettings::passwordFromStored(stored), password);

        // The older form is the radix-64 text of the password itself.
        QCOMPARE(LoginSettings::passwordFromStored(Radix64::encode(QStringLiteral("eski1234"))),
                 QStringLiteral("eski1234"));
        QCOMPARE(LoginSettings::passwordFromStored(QString()), QString());

#ifndef Q_OS_WIN
        // Another operating system user (another key) cannot read it; the value then reads as
        // the older form, which is not the password. (On Windows another user's key is another
        // logon's DPAPI secret, which a test cannot take on.)
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("someone-else")).toUtf8());
        QVERIFY(LoginSettings::passwordFromStored(stored) != password);
        // The folder goes with dir at the end of this test, so the variable must not keep pointing
        // into it for the tests that follow.
        qunsetenv("XDG_DATA_HOME");
#endif
    }

    void installationSecretsAreEncrypted()
    {
        QTemporaryDir dir;
        InstallationSettings settings(dir.filePath(QStringLiteral("installation.ini")));
        DirectorySettings directory;
        directory.server = QStringLiteral("10.0.0.9,3307");
        directory.database = QStringLiteral("b2bdirectory");
        directory.user = QStringLiteral("b2b");
        directory.password = QStringLiteral("dizin-şifresi");
        directory.certificateAuthority = QStringLiteral("directory-ca.pem");
        settings.writeDirectory(directory);
        FallbackSettings fallback{QStringLiteral("10.0.0.5\\ERP,1433"), QStringLiteral("VELMORA"),
                                  QStringLiteral("sa"), QStringLiteral("yedek-şifre")};
        settings.writeFallback(fallback);

        const QByteArray file = read(settings.path());
        // Only the ASCII start of each password is searched for, so the check does not depend on
        // how ş would be encoded in the file.
        QVERIFY(!file.contains("dizin"));
        QVERIFY(!file.contains("yedek-"));
        // Also shows that the file was read at all: the two checks above would pass on an empty
        // result too.
        QVERIFY(file.contains("Password=enc1:"));
        QCOMPARE(settings.directory().password, directory.password);
        // A directory on another computer is reached over TLS, checked against the authority
        // beside the settings.
        QCOMPARE(settings.directory().connectionString(),
                 QStringLiteral("Data Source=10.0.0.9,3307;Initial Catalog=b2bdirectory;User ID=b2b;"
                                "Password=dizin-şifresi;Encrypt=yes;Certificate Authority=") +
                     dir.filePath(QStringLiteral("directory-ca.pem")));
        QCOMPARE(settings.fallback().password, fallback.password);
        // No ERP route has been written, so this is the engine taken by default.
        QCOMPARE(settings.erpRoute().engine, DatabaseEngine::SqlServer);

        // A secret moved to another key is refused, as is one written in clear by hand.
        QByteArray moved = file;
        const qsizetype d = moved.indexOf("Password=enc1:");
        // Starting one past the first match finds the second Password line. The directory was
        // written first, so its line is expected first and the fallback's second.
        const qsizetype f = moved.indexOf("Password=enc1:", d + 1);
        const QByteArray directoryLine = moved.mid(d, moved.indexOf('\n', d) - d);
        const QByteArray fallbackLine = moved.mid(f, moved.indexOf('\n', f) - f);
        // Puts the directory's encrypted value, intact, in the fallback's place. That it is
        // refused there shows that an encrypted value is tied to the entry it was written for, not
        // only to the key that encrypted it.
        moved.replace(fallbackLine, directoryLine);
        QFile out(settings.path());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(moved);
        // The bytes must be on disk before the settings are read again through their path.
        out.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, settings.fallback());
        // The value lacks the enc1: mark, and the reader throws instead of taking it as a password
        // in clear.
        IniFile(settings.path())
            .writeString(QStringLiteral("Directory"), QStringLiteral("Password"), QStringLiteral("clear"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, settings.directory());
    }

    void adminCommandWritesTheSettings()
    {
        // With the system's program suffix (.exe on Windows).
        const QString admin = QStandardPaths::findExecutable(
            QStringLiteral("b2b-admin"),
            {qEnvironmentVariable("B2B_BUILD_DIR") + QStringLiteral("/client/shell")});
        if (admin.isEmpty())
            QSKIP("b2b-admin is not built");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("installation.ini"));
        // Runs the command on the test's own settings file and returns its exit code with standard
        // output followed by standard error. The password goes in through standard input, not the
        // arguments, and closing the channel lets a command that reads to the end of its input
        // finish.
        auto run = [&](const QStringList& arguments, const QByteArray& input) {
            QProcess process;
            process.start(admin, QStringList{QStringLiteral("--settings"), file} + arguments);
            process.write(input);
            process.closeWriteChannel();
            process.waitForFinished(60000);
            return std::make_pair(process.exitCode(),
                                  process.readAllStandardOutput() + process.readAllStandardError());
        };
        QCOMPARE(
            run({QStringLiteral("directory"), QStringLiteral("--engine"), QStringLiteral("mysql"),
                 QStringLiteral("--server"), QStringLiteral("127.0.0.1,3306"), QStringLiteral("--database"),
                 QStringLiteral("dir"), QStringLiteral("--user"), QStringLiteral("b2b")},
                "gizli-dizin\n")
                .first,
            0);
        QCOMPARE(run({QStringLiteral("fallback"), QStringLiteral("--data-source"),
                      QStringLiteral("srv\\ERP,1433"), QStringLiteral("--database"),
                      QStringLiteral("VELMORA"), QStringLiteral("--user"), QStringLiteral("sa")},
                     "gizli-yedek\n")
                     .first,
                 0);
        QCOMPARE(run({QStringLiteral("erp"), QStringLiteral("--engine"), QStringLiteral("standin"),
                      QStringLiteral("--standin-folder"), dir.path()},
                     {})
                     .first,
                 0);
        // A semicolon separates the fields of a connection string, so a password with one is
        // refused. The fallback password read back below is still the earlier one, so the refused
        // run stored nothing.
        const auto semicolon = run({QStringLiteral("fallback"), QStringLiteral("--data-source"),
                                    QStringLiteral("s"), QStringLiteral("--database"), QStringLiteral("d"),
                                    QStringLiteral("--user"), QStringLiteral("u")},
                                   "a;b\n");
        QVERIFY(semicolon.first != 0);

        // The passwords stored so far both begin with gizli, so one search covers them; reading
        // them back below shows that they are in the file all the same.
        QVERIFY(!read(file).contains("gizli"));
        const InstallationSettings settings(file);
        QCOMPARE(settings.directory().password, QStringLiteral("gizli-dizin"));
        QCOMPARE(settings.directory().server, QStringLiteral("127.0.0.1,3306"));
        QCOMPARE(settings.fallback().password, QStringLiteral("gizli-yedek"));
        QCOMPARE(settings.erpRoute().engine, DatabaseEngine::StandIn);
        QCOMPARE(settings.erpRoute().standInFolder, dir.path());

        const auto shown = run({QStringLiteral("show")}, {});
        QCOMPARE(shown.first, 0);
        QVERIFY(!shown.second.contains("gizli"));
        QVERIFY(shown.second.contains("(set, encrypted)"));

        // The same arguments serve twice: the brace password is refused under one driver and
        // accepted under the other, so the driver alone makes the difference.
        const QStringList fallback{QStringLiteral("fallback"), QStringLiteral("--data-source"),
                                   QStringLiteral("srv,1433"), QStringLiteral("--database"),
                                   QStringLiteral("VELMORA"),  QStringLiteral("--user"),
                                   QStringLiteral("sa")};
#ifndef Q_OS_WIN
        // FreeTDS (Linux's default driver; Windows' is Microsoft's) cannot carry a '}' in an ERP
        // password that needs braces (it starts with '{'): refused in Turkish, nothing written.
        const auto brace = run(fallback, "{gizli}yedek\n");
        QCOMPARE(brace.first, 1);
        QVERIFY2(QString::fromUtf8(brace.second).contains(QStringLiteral("'}' karakterini")),
                 brace.second.constData());
        QCOMPARE(InstallationSettings(file).fallback().password, QStringLiteral("gizli-yedek"));
#endif

        // Microsoft's driver with its encryption keywords; then it carries the brace.
        const QStringList microsoft{QStringLiteral("erp"),
                                    QStringLiteral("--engine"),
                                    QStringLiteral("sqlserver"),
                                    QStringLiteral("--odbc-driver"),
                                    QStringLiteral("ODBC Driver 18 for SQL Server"),
                                    QStringLiteral("--odbc-attributes"),
                                    QStringLiteral("Encrypt=yes; TrustServerCertificate=yes")};
        QCOMPARE(run(microsoft, {}).first, 0);
        // The space after the semicolon is gone: the attributes are stored tidied, not as typed.
        QCOMPARE(InstallationSettings(file).erpRoute().odbcAttributes,
                 QStringLiteral("Encrypt=yes;TrustServerCertificate=yes"));
        QCOMPARE(run(fallback, "{gizli}yedek\n").first, 0);
        // Going back to FreeTDS with that password stored is refused; so is an attribute that
        // would override the connection's own settings.
        QCOMPARE(run({QStringLiteral("erp"), QStringLiteral("--engine"), QStringLiteral("sqlserver"),
                      QStringLiteral("--odbc-driver"), QStringLiteral("FreeTDS")},
                     {})
                     .first,
                 1);
        // PWD would set the password that the connection string already takes from the stored
        // settings.
        const auto own = run({QStringLiteral("erp"), QStringLiteral("--engine"), QStringLiteral("sqlserver"),
                              QStringLiteral("--odbc-attributes"), QStringLiteral("PWD=x")},
                             {});
        QCOMPARE(own.first, 1);
        QVERIFY2(QString::fromUtf8(own.second).contains(QStringLiteral("ODBC özniteliği olarak verilemez")),
                 own.second.constData());
        // Neither of the two refused runs has touched the stored driver.
        QCOMPARE(InstallationSettings(file).erpRoute().odbcDriver,
                 QStringLiteral("ODBC Driver 18 for SQL Server"));
        QVERIFY(run({QStringLiteral("show")}, {}).second.contains("Encrypt=yes;TrustServerCertificate=yes"));

        // A directory on another computer: TLS unless switched off, and only with an authority's
        // certificate, which is copied beside the settings.
        const QStringList remote{QStringLiteral("directory"),
                                 QStringLiteral("--engine"),
                                 QStringLiteral("mysql"),
                                 QStringLiteral("--server"),
                                 QStringLiteral("dizin.example,3306"),
                                 QStringLiteral("--database"),
                                 QStringLiteral("dir"),
                                 QStringLiteral("--user"),
                                 QStringLiteral("b2b")};
        const auto withoutAuthority = run(remote, "gizli-dizin\n");
        QCOMPARE(withoutAuthority.first, 1);
        QVERIFY2(withoutAuthority.second.contains("--tls-ca"), withoutAuthority.second.constData());
        const QString notPem = dir.filePath(QStringLiteral("bos.txt"));
        write(notPem, "no certificate here");
        QCOMPARE(run(remote + QStringList{QStringLiteral("--tls-ca"), notPem}, "gizli-dizin\n").first, 1);
        // Still the local server from the first run: both refusals, without an authority and with
        // a file that holds no certificate, came before anything was written.
        QCOMPARE(InstallationSettings(file).directory().server, QStringLiteral("127.0.0.1,3306"));

        // A second folder, so that a certificate found beside the settings can only be the copy.
        QTemporaryDir elsewhere;
        const QString authority = elsewhere.filePath(QStringLiteral("kurum.pem"));
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
        write(authority, pem);
        QCOMPARE(run(remote + QStringList{QStringLiteral("--tls-ca"), authority}, "gizli-dizin\n").first, 0);
        const DirectorySettings encrypted = InstallationSettings(file).directory();
        QVERIFY(encrypted.encrypted);
        // The copy gets a fixed name, whatever the source was called: kurum.pem becomes
        // directory-ca.pem, and the settings give its full path.
        QCOMPARE(encrypted.certificateAuthority, dir.filePath(QStringLiteral("directory-ca.pem")));
        QCOMPARE(read(encrypted.certificateAuthority), pem);
        // With TLS switched off the same remote server needs no authority.
        QCOMPARE(
            run(remote + QStringList{QStringLiteral("--tls"), QStringLiteral("off")}, "gizli-dizin\n").first,
            0);
        QVERIFY(!InstallationSettings(file).directory().encrypted);
    }
};

// Nothing here opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TextsTest)
#include "tst_texts.moc"
