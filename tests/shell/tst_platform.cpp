#include "capslockpause.h"
#include "computername.h"
#include "dataprotection.h"
#include "delayedlibrary.h"
#include "inifile.h"
#include "keyboardstate.h"
#include "processorinformation.h"
#include "turkishcase.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

// The platform layer: INI files as Windows keeps them, the names that identify a dealer's
// computer, the per-user data protection of remembered passwords, and libraries loaded on first use.
class PlatformTest : public QObject
{
    Q_OBJECT

private:
    // A file that cannot be opened gives an empty array, so a comparison with expected text then
    // fails by itself.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The QFile is closed when the helper returns, so the bytes are on disk before an IniFile
    // reads them.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void iniKeepsUtf8NamesAndOtherContent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Login.ini"));
        write(path, "; kept comment\r\n[CariKod]\r\nKod=OLD\r\n\r\n[Other]\r\nx = \"quoted\" \r\n");
        IniFile ini(path);
        // No such section exists yet, so it is appended after a blank line, with the dotless ı
        // stored as the two UTF-8 bytes C4 B1.
        ini.writeString(QStringLiteral("Sırano"), QStringLiteral("Sıra"), QStringLiteral("3"));
        // Matching ignores case: the header stays [CariKod], but the replaced line takes the
        // caller's spelling, so Kod=OLD becomes KOD=B-100.
        ini.writeString(QStringLiteral("carikod"), QStringLiteral("KOD"), QStringLiteral("B-100"));

        // Plain UTF-8 names, the existing line replaced in place, the
        // file's CR LF kept and every other line untouched.
        QCOMPARE(read(path),
                 QByteArray("; kept comment\r\n[CariKod]\r\nKOD=B-100\r\n\r\n[Other]\r\nx = \"quoted\" \r\n"
                            "\r\n[S\xc4\xb1rano]\r\nS\xc4\xb1ra=3\r\n"));
        QCOMPARE(ini.readString(QStringLiteral("CARIKOD"), QStringLiteral("kod")), QStringLiteral("B-100"));
        // The spaces around the value and its quotes are dropped on reading, although the line in
        // the file keeps them.
        QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("X")), QStringLiteral("quoted"));
        QCOMPARE(ini.readInteger(QStringLiteral("Sırano"), QStringLiteral("Sıra"), -1), 3);
    }

    // Byte order marks, even repeated by an editor, are not part of the first line: the first
    // section is found before and after a write, and only the marks are lost.
    void iniAfterByteOrderMarks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Login.ini"));
        // Three marks in a row; the file uses bare LF, so the line added below must end in LF as
        // well.
        write(path, "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[CariKod]\nKod=B-100\n");
        IniFile ini(path);
        QCOMPARE(ini.sections(), QStringList{QStringLiteral("CariKod")});
        ini.writeString(QStringLiteral("CariKod"), QStringLiteral("Sifre"), QStringLiteral("x"));
        QCOMPARE(read(path), QByteArray("[CariKod]\nKod=B-100\nSifre=x\n"));
        QCOMPARE(ini.readString(QStringLiteral("CariKod"), QStringLiteral("Kod")), QStringLiteral("B-100"));
    }

    void iniMissingFileAndKeys()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("sub/none.ini")));
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("B")), QString());
        QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("B"), 7), 7);

        IniFile created(dir.filePath(QStringLiteral("new.ini")));
        created.writeString(QStringLiteral("UserInfo"), QStringLiteral("RememberPass"), QStringLiteral("0"));
        created.writeString(QStringLiteral("UserInfo"), QStringLiteral("MyPass"), QString());
        // A new file takes the system's line ends.
        QByteArray expected("[UserInfo]\nRememberPass=0\nMyPass=\n");
#ifdef Q_OS_WIN
        expected.replace("\n", "\r\n");
#endif
        QCOMPARE(read(created.path()), expected);
        QCOMPARE(created.readInteger(QStringLiteral("UserInfo"), QStringLiteral("MyPass"), 5), 5);

        // A folder that does not exist cannot take the first write.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ini.writeString(QStringLiteral("A"), QStringLiteral("B"),
                                                                     QStringLiteral("c")));
    }

    // Qt Test runs this first, then calls computerName() once for each row.
    void computerName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::newRow("first label, upper case") << "bayi-pc.velmora.local"
                                                 << "BAYI-PC";
        // The label has 22 characters; the cut after 15 leaves MUHASEBE-BILGIS.
        QTest::newRow("at most 15 characters") << "muhasebe-bilgisayari-2"
                                               << "MUHASEBE-BILGIS";
        QTest::newRow("plain") << "Kasa1"
                               << "KASA1";
    }
    void computerName()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QCOMPARE(Platform::netbiosName(host), name);
        // The real name differs from machine to machine, so only the length limit and the upper
        // case can be checked.
        QVERIFY(Platform::computerName().size() <= 15);
        QCOMPARE(Platform::computerName(), Platform::computerName().toUpper());
    }

    // Each register is written as eight hex digits with leading zeros, so 0x000906EA gives
    // 000906EA and the id has 16 characters.
    void processorIdIsTheCpuidSignature()
    {
        // EDX first, then EAX, as the system reports ProcessorId.
        QCOMPARE(ProcessorInformation::formatSignature(0xBFEBFBFF, 0x000906EA),
                 QStringLiteral("BFEBFBFF000906EA"));
        ProcessorInformation information;
        information.activate();
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(information.processorId()).hasMatch());
        // The static reader and the activated object must agree on the same machine.
        QCOMPARE(ProcessorInformation::readProcessorId(), information.processorId());
    }

    void protectionRoundTripAndRefusals()
    {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("keys/user.key"));
        DataProtection protection(keyFile);
        const QByteArray secret = QStringLiteral("Şifre'123").toUtf8();
        const QByteArray sealed = protection.protect(secret, "purpose-a");

        QVERIFY(!sealed.contains(secret));
        QCOMPARE(protection.unprotect(sealed, "purpose-a").value(), secret);
#ifndef Q_OS_WIN
        // On Windows the key is sealed by the system for its user; Qt reads no NTFS rights.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::permissions(keyFile).testFlag(QFileDevice::ReadOwner));
        QVERIFY(!(QFile::permissions(keyFile) & others));
#endif
        // Two protections of one secret differ (fresh nonce).
        QVERIFY(protection.protect(secret, "purpose-a") != sealed);

        QByteArray changed = sealed;
        changed[changed.size() - 1] = char(changed.at(changed.size() - 1) ^ 1);
        QVERIFY(!protection.unprotect(changed, "purpose-a"));
        QVERIFY(!protection.unprotect(sealed, "purpose-b"));
        QVERIFY(!DataProtection(dir.filePath(QStringLiteral("other.key"))).unprotect(sealed, "purpose-a"));
        QVERIFY(!protection.unprotect("plain text", "purpose-a"));
    }

    void looseUserKeyIsTightened()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows seals the key for its user; the file's rights do not guard it");
#endif
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("user.key"));
        DataProtection protection(keyFile);
        const QByteArray sealed = protection.protect("x", "p");
        QFile::setPermissions(keyFile,
                              QFile::permissions(keyFile) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        QCOMPARE(protection.unprotect(sealed, "p").value(), QByteArray("x"));
        QVERIFY(!(QFile::permissions(keyFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
    }

    // A key file of the wrong size (emptied by a crash, cut short by a copy) is no key: nothing
    // sealed reads back through it, the next protection replaces it with a whole key, and a
    // temporary file left by an interrupted write changes nothing.
    void damagedKeyIsReplacedWhole()
    {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("user.key"));
        DataProtection protection(keyFile);
        const QByteArray sealed = protection.protect("x", "p");
        for (const QByteArray& damage : {QByteArray(), QByteArray("bozuk"), QByteArray(33, 'k')}) {
            QFile key(keyFile);
            QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write(damage);
            key.close();
            QVERIFY(!protection.unprotect(sealed, "p"));
            const QByteArray again = protection.protect("y", "p");
#ifndef Q_OS_WIN
            // Windows keeps the key sealed, in a larger file.
            QCOMPARE(QFileInfo(keyFile).size(), 32);
#endif
            QCOMPARE(protection.unprotect(again, "p").value(), QByteArray("y"));
        }
        QFile leftover(keyFile + QStringLiteral(".a1b2c3"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        QCOMPARE(protection.unprotect(protection.protect("z", "p"), "p").value(), QByteArray("z"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // The installation key as the release machine writes it (the key itself, made on Debian)
    // reads what the release machine protected with it once adopted, on every system; a file
    // already adopted stays readable, and a file that holds no key is refused.
    void keyOfTheReleaseMachineIsAdopted()
    {
        const QByteArray releaseKey =
            QByteArray::fromHex("030a11181f262d343b424950575e656c737a81888f969da4abb2b9c0c7ced5dc");
        const QByteArray sealedThere = QByteArray::fromBase64(
            "QjJCUAHIx8bFxMPCwcC/vr28u7q5uLe2tbSzsrFNdJDyv/FPOuxhPQF+70LBG+QSp6APuzy/ETTTN3Y=");
        const QByteArray purpose("b2b-installation:Directory/Password");
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("installation.key"));
        write(keyFile, releaseKey);
        const DataProtection installed(keyFile, DataProtection::KeyAccess::AsInstalled);

        installed.adoptKeyFile();
        QCOMPARE(QString::fromUtf8(installed.unprotect(sealedThere, purpose).value()),
                 QStringLiteral("dizin-şifresi"));
        installed.adoptKeyFile();
        QCOMPARE(QString::fromUtf8(installed.unprotect(sealedThere, purpose).value()),
                 QStringLiteral("dizin-şifresi"));

        for (const QByteArray& noKey : {QByteArray(), QByteArray("bozuk"), QByteArray(33, 'k')}) {
            write(keyFile, noKey);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, installed.adoptKeyFile());
        }
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 DataProtection(dir.filePath(QStringLiteral("none.key"))).adoptKeyFile());
    }

    // Turkish upper case without the system's Unicode library, so that a search typed on Windows
    // finds what it finds on Linux.
    void turkishUpperCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::newRow("dotted and dotless")
            << QStringLiteral("istanbul ılık") << QStringLiteral("İSTANBUL ILIK");
        QTest::newRow("Turkish letters") << QStringLiteral("çğöşü") << QStringLiteral("ÇĞÖŞÜ");
        QTest::newRow("already upper") << QStringLiteral("İZMİR IŞIK") << QStringLiteral("İZMİR IŞIK");
        QTest::newRow("digits and marks") << QStringLiteral("fi-12.b") << QStringLiteral("Fİ-12.B");
    }
    void turkishUpperCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QCOMPARE(TurkishCase::upper(text), upper);
    }

    // Turkish order of the letters Windows' tables and ICU agree on (Wine's tables put ı after i,
    // so that pair is not asked here).
    void turkishOrder()
    {
        QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
        QStringList words{QStringLiteral("Dere"), QStringLiteral("Çanta"), QStringLiteral("Cam"),
                          QStringLiteral("Şişe"), QStringLiteral("Sap"),   QStringLiteral("Ütü"),
                          QStringLiteral("Uç")};
        std::sort(words.begin(), words.end(), collator);
        QCOMPARE(words, QStringList({QStringLiteral("Cam"), QStringLiteral("Çanta"), QStringLiteral("Dere"),
                                     QStringLiteral("Sap"), QStringLiteral("Şişe"), QStringLiteral("Uç"),
                                     QStringLiteral("Ütü")}));
    }

    // A library missing on the dealer's computer, or without a function the client calls, is a
    // Turkish message at the first use and not a crash; a library that is there gives its
    // functions.
    void delayedLibraryFindsOrExplains()
    {
        DelayedLibrary missing("libb2b-missing.so.1", "Deneme dosyaları");
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                missing.function("anything");
                QFAIL("a missing library gave a function");
            } catch (const std::runtime_error& error) {
                // The file as the dealer's system names it.
#ifdef Q_OS_WIN
                const QString shown = QStringLiteral("libb2b-missing.dll");
#else
                const QString shown = QStringLiteral("libb2b-missing.so.1");
#endif
                QCOMPARE(QString::fromUtf8(error.what()),
                         QStringLiteral("Deneme dosyaları için gereken %1 kütüphanesi yüklenemedi. "
                                        "Lütfen programı yeniden kurunuz.")
                             .arg(shown));
            }
        }

        DelayedLibrary sqlite("libsqlite3.so.0", "Deneme dosyaları");
        using Version = const char* (*)();
        const auto version = reinterpret_cast<Version>(sqlite.function("sqlite3_libversion"));
        QVERIFY(QByteArray(version()).startsWith("3."));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, sqlite.function("sqlite3_no_such_function"));
    }

    // The pause of a file dialog: Caps Lock, which the client keeps on for product codes, is off
    // while the dialog is open and on again after it.
    void capsLockPausedAndRestored()
    {
        using Platform::CapsLock;
        const CapsLock before = Platform::capsLockState();
        if (before == CapsLock::Unknown)
            QSKIP("no keyboard to reach here (Linux offscreen; tst_filedialogs covers X11)");
        QVERIFY(Platform::switchCapsLockOn() != Platform::CapsLockSwitch::NotPossible);
        // Wine gives a new process's thread no key state of the session's: it reads Caps Lock as
        // off (even when an earlier test left it on) until its own first press, which then
        // toggles the session's real state. Once synchronised a second press settles it.
        if (!QTest::qWaitFor([] { return Platform::capsLockState() == CapsLock::On; }, 1000))
            QVERIFY(Platform::switchCapsLockOn() == Platform::CapsLockSwitch::SwitchedOn);
        QTRY_COMPARE(Platform::capsLockState(), CapsLock::On);
        {
            const CapsLockPause pause;
            QTRY_COMPARE(Platform::capsLockState(), CapsLock::Off);
        }
        QTRY_COMPARE(Platform::capsLockState(), CapsLock::On);
        if (before == CapsLock::Off)
            QVERIFY(Platform::switchCapsLockOff());
    }

    // The client's threads of their own (a directory read, a search, a spreadsheet read, an
    // export, a download) match regular expressions and end. A per-thread object that the
    // runtime frees before its destructor runs makes such a thread's end write through freed
    // memory: the program crashes later or hangs at its exit. Many threads of both kinds, each
    // with a pattern of its own and one shared, end here while the main thread keeps allocating.
    void regularExpressionsOnThreadsThatEnd()
    {
        const QRegularExpression shared(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
        std::atomic<int> matched{0};
        const auto work = [&] {
            const QRegularExpression own(QStringLiteral("^(DBO\\.)?(\\w+)(;\\d+)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
            for (int i = 0; i < 20; ++i) {
                if (shared.match(QString::number(i) + QStringLiteral(",5")).hasMatch() &&
                    own.match(QStringLiteral("dbo.B2B_SIPARIS;1")).hasMatch())
                    ++matched;
            }
        };
        constexpr int rounds = 200;
        for (int round = 0; round < rounds; ++round) {
            std::thread standard(work);
            std::unique_ptr<QThread> qt(QThread::create(work));
            qt->start();
            QList<QByteArray> churn;
            for (int i = 0; i < 200; ++i)
                churn.append(QByteArray(16 + i % 48, 'x'));
            standard.join();
            QVERIFY(qt->wait(10000));
        }
        QCOMPARE(matched.load(), rounds * 2 * 20);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
