#include "loopbackhttpserver.h"
#include "updatertestsupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The built Update and update-sign programs, run as the distributor and a dealer's client
// would run them, with the stage pauses shortened by the test-only environment variable.
class UpdateProgramTest : public QObject
{
    Q_OBJECT

private:
    static constexpr QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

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

    // An installation folder: the updater, its settings and the client's program file.
    bool install(const QString& folder, const QByteArray& settings)
    {
        const QString updater = folder + QStringLiteral("/Update");
        return QFile::copy(QStringLiteral(UPDATE_BINARY), updater) &&
               QFile::setPermissions(updater, runnable) &&
               writeAll(folder + QStringLiteral("/Update.ini"), settings);
    }

    static QProcessEnvironment shortStages()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("B2B_UPDATER_TEST_STAGE_MS"), QStringLiteral("100"));
        return environment;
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
        QVERIFY(install(folder.path(), ""));
        QVERIFY(writeAll(folder.filePath("B2BClient"), "OLD"));

        QProcess updater;
        updater.start(folder.filePath("Update"), arguments);
        // The stages would take 15 seconds; ending well before that means none ran.
        QVERIFY(updater.waitForFinished(10000));
        QCOMPARE(updater.exitCode(), 2);
        QCOMPARE(folderEntries(folder.path()), (QStringList{"B2BClient", "Update", "Update.ini"}));
    }

    // The distributor signs a release; the updater closes the running client, keeps a backup,
    // installs the release and starts it.
    void wholeUpdate_data()
    {
        QTest::addColumn<bool>("olderBackup");
        QTest::newRow("first update") << false;
        QTest::newRow("backup of an earlier update still there") << true;
    }

    void wholeUpdate()
    {
        QFETCH(bool, olderBackup);
        QTemporaryDir release;
        QTemporaryDir dealer;
        const QString name = "B2BClient-" + QUuid::createUuid().toString(QUuid::Id128);

        // The distributor's side.
        QByteArray keygenOutput;
        QVERIFY(runSigner({"keygen", release.filePath("update-sign.key")}, &keygenOutput));
        const QByteArray settings = keygenOutput.mid(keygenOutput.indexOf("[Signature]"));
        QVERIFY(settings.contains("PublicKey="));
        const QByteArray newProgram = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started.txt\"\n";
        QVERIFY(writeAll(release.filePath(name), newProgram));
        QVERIFY(runSigner({"sign", release.filePath(name), release.filePath("update-sign.key")}));

        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer("/releases/" + name, {200, newProgram});
        server.setAnswer("/releases/" + name + ".sig", {200, readAll(release.filePath(name + ".sig"))});

        // The dealer's side: the old client, running.
        QVERIFY(install(dealer.path(), settings));
        const QString programPath = dealer.filePath(name);
        QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), programPath));
        QVERIFY(QFile::setPermissions(programPath, runnable));
        const QByteArray oldProgram = readAll(programPath);
        if (olderBackup)
            QVERIFY(writeAll(programPath + ".dat", "OLDER"));
        QProcess client;
        client.start(programPath, {"600"});
        QVERIFY(client.waitForStarted());

        QProcess updater;
        updater.setProcessEnvironment(shortStages());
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
    }
};

QTEST_GUILESS_MAIN(UpdateProgramTest)
#include "tst_updateprogram.moc"
