#include "loopbackhttpserver.h"
#include "updaterlock.h"
#include "updatertestsupport.h"

#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The built Update and update-sign programs, run as the distributor and a dealer's client
// would run them. Whole updates run the test build of Update (stages of 100 ms, messages
// written to a file); the shipped build is checked for what it must not carry.
class UpdateProgramTest : public QObject
{
    Q_OBJECT

private:
    static bool runSigner(const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess signer;
        signer.start(QStringLiteral(UPDATE_SIGN_BINARY), arguments);
        if (!signer.waitForFinished(30000) || signer.exitStatus() != QProcess::NormalExit ||
            signer.exitCode() != 0)
            return false;
        if (output)
            *output = signer.readAllStandardOutput();
        return true;
    }

    // The distributor's side: a key pair, the Update.ini of its dealers' setups of release
    // 2.72, and a release file signed as the given release.
    struct Distributor
    {
        QTemporaryDir folder;
        QByteArray settings;

        bool prepare()
        {
            const QString key = folder.filePath("update-sign.key");
            return runSigner({"keygen", key}) && runSigner({"settings", "2.72", key}, &settings);
        }
        bool release(const QString& file, const QByteArray& content, const QString& number)
        {
            return writeAll(folder.filePath(file), content) &&
                   runSigner({"sign", folder.filePath(file), number, folder.filePath("update-sign.key")});
        }
        void publish(LoopbackHttpServer& server, const QString& file) const
        {
            for (const QString& suffix : {QString(), QStringLiteral(".manifest"), QStringLiteral(".sig")}) {
                const QString path = folder.filePath(file + suffix);
                if (QFileInfo::exists(path))
                    server.setAnswer("/releases/" + file + suffix, {200, readAll(path)});
            }
        }
    };

    static QString uniqueName() { return "B2BClient-" + QUuid::createUuid().toString(QUuid::Id128); }

    static QString installedRelease(const QString& folder)
    {
        return QSettings(folder + "/Update.ini", QSettings::IniFormat).value("Release/Installed").toString();
    }

private slots:
    void unusableArgumentsEndAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("three words") << QStringList{"Velmora", "Ruv", "B2BClient"};
        QTest::newRow("name quoted as one word")
            << QStringList{"Velmora Ruv", "B2BClient", "http://127.0.0.1:9/x"};
    }

    void unusableArgumentsEndAtOnce()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        QVERIFY(installUpdater(folder.path(), "", QStringLiteral(UPDATE_BINARY)));
        QVERIFY(writeAll(folder.filePath("B2BClient"), "OLD"));

        QProcess updater;
        updater.start(folder.filePath("Update"), arguments);
        // The stages would take 15 seconds; ending well before that means none ran.
        QVERIFY(updater.waitForFinished(10000));
        QCOMPARE(updater.exitCode(), 2);
        QCOMPARE(folderEntries(folder.path()), (QStringList{"B2BClient", "Update", "Update.ini"}));
    }

    // The shipped program has no way to shorten its stages or to hide its messages: those
    // belong to the test build only.
    void shippedUpdaterCarriesNoTestHooks()
    {
        const QByteArray program = readAll(QStringLiteral(UPDATE_BINARY));
        QVERIFY(program.size() > 10000);
        QVERIFY(!program.contains("B2B_UPDATER_TEST"));
        QVERIFY(!program.contains("update-messages.txt"));
        QVERIFY(!program.contains("update-figures.txt"));
    }

    // The distributor signs a release; the updater closes the running client, keeps a backup,
    // installs the release, raises the installed release and starts it.
    void wholeUpdate_data()
    {
        QTest::addColumn<bool>("olderBackup");
        QTest::newRow("first update") << false;
        QTest::newRow("backup of an earlier update still there") << true;
    }

    void wholeUpdate()
    {
#ifdef Q_OS_WIN
        QSKIP("the running client stand-in is a copy of sleep(1), which Windows has not");
#endif
        QFETCH(bool, olderBackup);
        Distributor distributor;
        QVERIFY(distributor.prepare());
        QVERIFY(distributor.settings.contains("PublicKey="));
        const QString name = uniqueName();
        const QByteArray newProgram = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
        QVERIFY(distributor.release(name, newProgram, "2.73"));
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        distributor.publish(server, name);

        // The dealer's side: the old client, running.
        QTemporaryDir dealer;
        QVERIFY(installUpdater(dealer.path(), distributor.settings, UPDATE_TEST_BINARY));
        const QString programPath = dealer.filePath(name);
        QProcess client;
        QVERIFY(startSleepingCopy(client, programPath));
        const QByteArray oldProgram = readAll(programPath);
        if (olderBackup)
            QVERIFY(writeAll(programPath + ".dat", "OLDER"));

        QProcess updater;
        updater.start(dealer.filePath("Update"),
                      {"Velmora", "Ruv", name, server.url("/releases/" + name).toString()});
        QSignalSpy finished(&updater, &QProcess::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
        QCOMPARE(updater.exitCode(), 0);

        // The running client was ended by the updater, not by this test.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 10000);
        QCOMPARE(client.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readAll(programPath), newProgram);
        QVERIFY(QFileInfo(programPath).isExecutable());
        QCOMPARE(readAll(programPath + ".dat"), olderBackup ? QByteArray("OLDER") : oldProgram);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(dealer.filePath("started.txt")), QByteArray("started\n"), 20000);
        QVERIFY(!QFileInfo::exists(dealer.filePath("update-messages.txt")));
        QCOMPARE(installedRelease(dealer.path()), QStringLiteral("2.73"));
    }

    // Whatever the updater can find out before stage 2 it finds out first: a release it would
    // refuse leaves the dealer's running client alone.
    void refusedReleaseLeavesTheClientRunning_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");

        QTest::newRow("no public key in Update.ini")
            << "no key"
            << "Güncelleştirmenin imzası denetlenemedi, çünkü güncelleme programının ayar dosyasında";
        QTest::newRow("an older signed release replayed")
            << "older"
            << "Sunucudaki sürüm, kurulu sürümden yeni değil; eski bir sürüm kurulmaz.";
        QTest::newRow("the installed release replayed")
            << "same"
            << "Sunucudaki sürüm, kurulu sürümden yeni değil; eski bir sürüm kurulmaz.";
        QTest::newRow("a file signed without a manifest") << "no manifest"
                                                          << "Güncelleştirme bilgisi alınamadı.";
    }

    void refusedReleaseLeavesTheClientRunning()
    {
#ifdef Q_OS_WIN
        QSKIP("the running client stand-in is a copy of sleep(1), which Windows has not");
#endif
        QFETCH(QString, case_);
        QFETCH(QString, message);
        Distributor distributor;
        QVERIFY(distributor.prepare());
        const QString name = uniqueName();
        const QString number = case_ == "older" ? "2.71" : case_ == "same" ? "2.72" : "2.73";
        QVERIFY(distributor.release(name, "NEW", number));
        if (case_ == "no manifest") {
            // The signature of the file itself, as releases were once signed.
            const QByteArray secret =
                QByteArray::fromBase64(readAll(distributor.folder.filePath("update-sign.key")));
            QVERIFY(writeAll(distributor.folder.filePath(name + ".sig"),
                             SigningTool::sign("NEW", secret).toBase64()));
            QVERIFY(QFile::remove(distributor.folder.filePath(name + ".manifest")));
        }
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        distributor.publish(server, name);

        QTemporaryDir dealer;
        QVERIFY(installUpdater(dealer.path(),
                               case_ == "no key" ? QByteArray("[Release]\nInstalled=2.72\n")
                                                 : distributor.settings,
                               UPDATE_TEST_BINARY));
        const QString programPath = dealer.filePath(name);
        QProcess client;
        QVERIFY(startSleepingCopy(client, programPath));
        const QByteArray oldProgram = readAll(programPath);

        QProcess updater;
        updater.start(dealer.filePath("Update"),
                      {"Velmora", "Ruv", name, server.url("/releases/" + name).toString()});
        QSignalSpy finished(&updater, &QProcess::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(updater.exitCode(), 0);

        const QString shown = QString::fromUtf8(readAll(dealer.filePath("update-messages.txt")));
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        QCOMPARE(client.state(), QProcess::Running);
        QCOMPARE(readAll(programPath), oldProgram);
        QVERIFY(!QFileInfo::exists(programPath + ".dat"));
        QCOMPARE(installedRelease(dealer.path()), QStringLiteral("2.72"));
        client.kill();
        client.waitForFinished();
    }

    // An update takes longer than QLockFile's default stale time of 30 seconds. A second
    // updater must not take the lock of one that still runs, even where the file system keeps
    // no lock of its own and the lock file's age is all there is to go by.
    void lockOfARunningUpdaterNeverGoesStale()
    {
        QTemporaryDir folder;
        const QString lockPath = folder.filePath(UpdaterLock::fileName());
        QByteArray content;
        {
            UpdaterLock running(folder.path());
            QCOMPARE(running.acquire(), UpdaterLock::Result::Acquired);
            content = readAll(lockPath);
        }
        // The lock file of this (running) process, written without a lock of the file system
        // and a minute old.
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        QVERIFY(file.flush());
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();

        UpdaterLock second(folder.path());
        QCOMPARE(second.acquire(), UpdaterLock::Result::HeldByAnotherUpdater);
        QCOMPARE(readAll(lockPath), content);
    }

    // A second updater started while one works ends at once; the lock of an updater that was
    // killed is taken over by the next one.
    void secondUpdaterLeavesTheWorkToTheFirst()
    {
        Distributor distributor;
        QVERIFY(distributor.prepare());
        const QString name = uniqueName();
        QVERIFY(distributor.release(name, "NEW", "2.73"));
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        distributor.publish(server, name);
        // The first updater waits in stage 1 for the manifest.
        LoopbackHttpServer::Answer slow{200, readAll(distributor.folder.filePath(name + ".manifest"))};
        slow.holdAfter = 0;
        server.setAnswer("/releases/" + name + ".manifest", slow);
        QSignalSpy held(&server, &LoopbackHttpServer::held);

        QTemporaryDir dealer;
        QVERIFY(installUpdater(dealer.path(), distributor.settings, UPDATE_TEST_BINARY));
        QVERIFY(writeAll(dealer.filePath(name), "OLD"));
        const QStringList arguments{"Velmora", "Ruv", name, server.url("/releases/" + name).toString()};
        QProcess first;
        first.start(dealer.filePath("Update"), arguments);
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 30000);

        QProcess second;
        second.start(dealer.filePath("Update"), arguments);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 3);

        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(dealer.filePath(UpdaterLock::fileName())));
        UpdaterLock next(dealer.path());
        QCOMPARE(next.acquire(), UpdaterLock::Result::Acquired);
    }
};

QTEST_GUILESS_MAIN(UpdateProgramTest)
#include "tst_updateprogram.moc"
