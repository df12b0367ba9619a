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
            signer.exitCode() != 0) {
            qWarning("update-sign %s ended with %d (%s): %s", qPrintable(arguments.value(0)),
                     signer.exitCode(), qPrintable(signer.errorString()),
                     signer.readAllStandardError().constData());
            return false;
        }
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

        // With a certificate, the settings name it as the signer of Windows program files.
        bool prepare(const QString& codeSigningCertificate = {})
        {
            const QString key = folder.filePath("update-sign.key");
            QStringList arguments{"settings", "2.72", key};
            if (!codeSigningCertificate.isEmpty())
                arguments << "--code-signing-certificate" << codeSigningCertificate;
            return runSigner({"keygen", key}) && runSigner(arguments, &settings);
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

#ifdef Q_OS_WIN
    // The releases of the client stand-in that ran in the folder, one per start ("2.72", "2.73").
    static QStringList clientRuns(const QString& folder)
    {
        QStringList releases;
        for (const QByteArray& line : readAll(folder + "/client-runs.txt").split('\n')) {
            if (!line.trimmed().isEmpty() && line != "<missing>")
                releases.append(QString::fromLatin1(line.split(' ').value(0)));
        }
        return releases;
    }

    // A dealer's Windows program folder: Update.exe (the test build) with the distributor's
    // settings, and release 2.72 of the client running from B2BClient.exe.
    static bool startWindowsClient(const QString& folder, const QByteArray& settings, QProcess& client)
    {
        if (!QFile::copy(QStringLiteral(UPDATE_TEST_BINARY), folder + "/Update.exe") ||
            !writeAll(folder + "/Update.ini", settings) ||
            !QFile::copy(QStringLiteral(CLIENT_STANDIN), folder + "/B2BClient.exe"))
            return false;
        client.start(folder + "/B2BClient.exe", {});
        return client.waitForStarted();
    }

    // Runs the updater as the client starts it, the test's own server answering meanwhile, until
    // it has ended its work (the test build notes its end in "update-figures.txt"). Its exit is
    // not waited for: Qt's network teardown sometimes hangs at the exit under Wine 8.
    static void runWindowsUpdater(const QString& folder, const QUrl& announced)
    {
        QFile::remove(folder + "/update-figures.txt");
        QProcess updater;
        updater.start(folder + "/Update.exe", {"Velmora", "Ruv", "B2BClient.exe", announced.toString()});
        QTRY_VERIFY_WITH_TIMEOUT(readAll(folder + "/update-figures.txt").contains("longestPauseMs="), 90000);
        if (!updater.waitForFinished(10000))
            updater.kill();
        updater.waitForFinished();
    }

    // Ends every stand-in started in the folder: the file of a running program cannot go.
    static void stopWindowsClients(const QString& folder, QProcess& client)
    {
        QVERIFY(writeAll(folder + "/client-stop", ""));
        const QString program = folder + "/B2BClient.exe";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::remove(program) || !QFileInfo::exists(program), 30000);
        client.waitForFinished(10000);
    }

    // The distributor's release 2.73 (these bytes as B2BClient.exe, with its manifest and
    // signature) on the test's server, and a dealer's folder running release 2.72.
    struct WindowsScene
    {
        Distributor distributor;
        LoopbackHttpServer server;
        QTemporaryDir dealer;
        QProcess client;
        QByteArray oldProgram;

        void start(const QString& certificate, const QByteArray& release)
        {
            QVERIFY(distributor.prepare(certificate));
            QVERIFY(distributor.release("B2BClient.exe", release, "2.73"));
            QVERIFY(server.listen());
            distributor.publish(server, "B2BClient.exe");
            QVERIFY(startWindowsClient(dealer.path(), distributor.settings, client));
            QTRY_COMPARE(clientRuns(dealer.path()), QStringList{"2.72"});
            oldProgram = readAll(dealer.filePath("B2BClient.exe"));
        }
    };
#endif

    // The certificate the distributor's settings name where program files are code-signed.
    static QString codeSigningCertificateOfThisSystem()
    {
#ifdef Q_OS_WIN
        return signedFixture("signer.pem");
#else
        return {};
#endif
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

    // The distributor publishes each system's file into one folder; the announcement it prints
    // names that folder, and says so while the other system's file is missing.
    void publishedReleaseServesBothSystems()
    {
#ifdef Q_OS_WIN
        QSKIP("the release is published on the distributor's Debian machine");
#endif
        Distributor distributor;
        QVERIFY(distributor.prepare());
        QTemporaryDir web;
        const QString script = qEnvironmentVariable("B2B_SOURCE_DIR") + "/scripts/publish-release.sh";
        // What the script printed, or why it failed.
        const auto publish = [&](const QString& file) {
            if (!writeAll(distributor.folder.filePath(file), file.toUtf8()))
                return QStringLiteral("not written: ") + file;
            QProcess run;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("B2B_BUILD_DIR",
                               QFileInfo(QStringLiteral(UPDATE_SIGN_BINARY)).absolutePath() + "/..");
            run.setProcessEnvironment(environment);
            run.start("bash",
                      {script, distributor.folder.filePath(file), "2.73", web.path(),
                       distributor.folder.filePath("update-sign.key"), "http://guncelleme.example/b2b"});
            if (!run.waitForFinished(30000) || run.exitCode() != 0)
                return QStringLiteral("failed: ") + QString::fromUtf8(run.readAllStandardError());
            return QString::fromUtf8(run.readAllStandardOutput());
        };
        const auto announcement = QStringLiteral("UP_URL = 'http://guncelleme.example/b2b/'");

        QString printed = publish("B2BClient");
        QVERIFY2(printed.contains("WARNING: B2BClient.exe (the other system's client) is not published"),
                 qPrintable(printed));
        QVERIFY2(printed.contains(announcement), qPrintable(printed));
        printed = publish("B2BClient.exe");
        QVERIFY2(printed.contains("with B2BClient of the same release beside it"), qPrintable(printed));
        QVERIFY2(!printed.contains("WARNING"), qPrintable(printed));
        QVERIFY2(printed.contains(announcement), qPrintable(printed));
        for (const QString file : {"B2BClient", "B2BClient.exe"}) {
            QVERIFY(readAll(web.filePath(file + ".manifest")).contains("program=" + file.toUtf8() + "\n"));
            QVERIFY(QFileInfo::exists(web.filePath(file + ".sig")));
        }
    }

#ifdef Q_OS_WIN
    // The whole road on Windows: one announced folder, the Authenticode-signed B2BClient.exe in
    // it; the updater closes the running client, moves its file aside, moves the new one in and
    // starts it, and its next start removes the aside copy.
    void runningWindowsClientIsReplaced()
    {
        WindowsScene scene;
        const QByteArray newProgram = readAll(signedFixture("good.exe"));
        scene.start(signedFixture("signer.pem"), newProgram);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(scene.distributor.settings.contains("[CodeSigning]"));
        QVERIFY(scene.distributor.settings.contains("CertificateSha256="));
        // The same client of another installation folder on the PC is not this update's to close.
        QTemporaryDir otherInstallation;
        QProcess otherClient;
        QVERIFY(startWindowsClient(otherInstallation.path(), scene.distributor.settings, otherClient));

        runWindowsUpdater(scene.dealer.path(), scene.server.url("/releases/"));
        QCOMPARE(readAll(scene.dealer.filePath("update-messages.txt")), QByteArray("<missing>"));
        QTRY_COMPARE_WITH_TIMEOUT(scene.client.state(), QProcess::NotRunning, 10000);
        QCOMPARE(otherClient.state(), QProcess::Running);
        QCOMPARE(readAll(scene.dealer.filePath("B2BClient.exe")), newProgram);
        QCOMPARE(readAll(scene.dealer.filePath("B2BClient.exe.dat")), scene.oldProgram);
        QTRY_COMPARE_WITH_TIMEOUT(clientRuns(scene.dealer.path()), (QStringList{"2.72", "2.73"}), 20000);
        QCOMPARE(installedRelease(scene.dealer.path()), QStringLiteral("2.73"));

        // The next start (here for the same release, refused as not newer) removes the aside copy
        // and leaves the new program in place.
        runWindowsUpdater(scene.dealer.path(), scene.server.url("/releases/"));
        QVERIFY(!QFileInfo::exists(scene.dealer.filePath("B2BClient.exe.dat")));
        QCOMPARE(readAll(scene.dealer.filePath("B2BClient.exe")), newProgram);
        QVERIFY(QString::fromUtf8(readAll(scene.dealer.filePath("update-messages.txt")))
                    .startsWith("Sunucudaki sürüm, kurulu sürümden yeni değil"));
        stopWindowsClients(scene.dealer.path(), scene.client);
        stopWindowsClients(otherInstallation.path(), otherClient);
    }

    // A release whose program file does not carry the distributor's code signature is refused
    // before anything is closed: the running client goes on, its file stays, the dealer reads why
    // and the installed release is started again.
    void windowsReleaseWithoutTheDistributorsSignatureIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("certificateNamed");
        QTest::addColumn<QString>("message");
        const QString refused =
            QStringLiteral("İndirilen program dosyasının kod imzası geçersiz ya da dağıtıcıya ait değil.");
        QTest::newRow("signed by another certificate") << "other.exe" << true << refused;
        QTest::newRow("one byte changed after signing") << "altered.exe" << true << refused;
        QTest::newRow("not signed") << "unsigned.exe" << true << refused;
        QTest::newRow("Update.ini names no certificate")
            << "good.exe" << false
            << QStringLiteral("Güncelleştirmenin kod imzası denetlenemedi, çünkü güncelleme programının ayar "
                              "dosyasında (Update.ini) kod imzalama sertifikası tanımlı değil.");
    }

    void windowsReleaseWithoutTheDistributorsSignatureIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(bool, certificateNamed);
        QFETCH(QString, message);
        // The manifest vouches for these very bytes: only the code signature can refuse them.
        WindowsScene scene;
        scene.start(certificateNamed ? signedFixture("signer.pem") : QString(), readAll(signedFixture(file)));
        if (QTest::currentTestFailed())
            return;

        runWindowsUpdater(scene.dealer.path(), scene.server.url("/releases/B2BClient"));
        const QString shown = QString::fromUtf8(readAll(scene.dealer.filePath("update-messages.txt")));
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        QVERIFY(shown.contains("Kullanmakta olduğunuz sürüm yeniden başlatılacak."));
        QCOMPARE(scene.client.state(), QProcess::Running);
        QCOMPARE(readAll(scene.dealer.filePath("B2BClient.exe")), scene.oldProgram);
        QVERIFY(!QFileInfo::exists(scene.dealer.filePath("B2BClient.exe.dat")));
        QVERIFY(
            QDir(scene.dealer.path()).entryList({".B2BClient.exe.*"}, QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(installedRelease(scene.dealer.path()), QStringLiteral("2.72"));
        QTRY_COMPARE_WITH_TIMEOUT(clientRuns(scene.dealer.path()), (QStringList{"2.72", "2.72"}), 20000);
        stopWindowsClients(scene.dealer.path(), scene.client);
    }
#endif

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
        QVERIFY(distributor.prepare(codeSigningCertificateOfThisSystem()));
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
