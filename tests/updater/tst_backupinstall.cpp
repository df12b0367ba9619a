#include "backupmover.h"
#include "installer.h"
#include "updatertestsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Linux adds the backup as a second name of the program file, which stays in place; Windows
// moves the old file aside, as the file of a running program cannot be replaced there.
#ifdef Q_OS_WIN
constexpr BackupMover::Result backupMade = BackupMover::Result::Moved;
#else
constexpr BackupMover::Result backupMade = BackupMover::Result::Linked;
#endif

class BackupInstallTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_program;
    QString m_backup;

    // A verified download as the download worker leaves it: hidden beside the program.
    QString downloaded(const QByteArray& content) const
    {
        const QString path = m_folder->filePath(".B2BClient.download");
        return writeAll(path, content) ? path : QString();
    }

private slots:
    // Runs before each test, so every one starts with a program that reads OLD and no backup.
    // Replacing the pointer deletes the previous test's folder.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_program = m_folder->filePath("B2BClient");
        m_backup = m_program + ".dat";
        QVERIFY(writeAll(m_program, "OLD"));
    }

    void backupKeepsTheOldFile()
    {
        BackupMover mover(m_program, m_backup);
        QVERIFY(mover.moveAside() == backupMade);
        QCOMPARE(readAll(m_backup), QByteArray("OLD"));
        QCOMPARE(readAll(m_program),
                 backupMade == BackupMover::Result::Linked ? QByteArray("OLD") : "<missing>");

        QVERIFY(Installer(m_program).install(downloaded("NEW")));
        QCOMPARE(readAll(m_program), QByteArray("NEW"));
        QCOMPARE(readAll(m_backup), QByteArray("OLD"));
        QCOMPARE(folderEntries(m_folder->path()), (QStringList{"B2BClient", "B2BClient.dat"}));
    }

    // A failed update leaves the folder as it found it: the backup name it added goes, and a
    // program file that went missing comes back.
    void restoreLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<bool>("programLost");
        QTest::newRow("program in place") << false;
        QTest::newRow("program went missing") << true;
    }

    void restoreLeavesTheFolderAsItWas()
    {
        QFETCH(bool, programLost);
        BackupMover mover(m_program, m_backup);
        QVERIFY(mover.moveAside() == backupMade);
        if (programLost)
            QFile::remove(m_program);
        QVERIFY(mover.restore());
        QCOMPARE(readAll(m_program), QByteArray("OLD"));
        QCOMPARE(folderEntries(m_folder->path()), QStringList{"B2BClient"});
    }

    void anOlderBackupIsLeftAloneAndTheUpdateGoesOn()
    {
        QVERIFY(writeAll(m_backup, "OLDER"));
        BackupMover mover(m_program, m_backup);
        QVERIFY(mover.moveAside() == BackupMover::Result::BackupExists);
        QCOMPARE(readAll(m_backup), QByteArray("OLDER"));
        QCOMPARE(readAll(m_program), QByteArray("OLD"));

        // Restoring never puts the older backup over the program in place, nor removes it.
        QVERIFY(mover.restore());
        QCOMPARE(readAll(m_program), QByteArray("OLD"));
        QCOMPARE(readAll(m_backup), QByteArray("OLDER"));
    }

    // What an earlier update left, settled at the updater's next start: a backup whose program
    // went missing (power failed between the two moves) comes back; beside a program in place
    // the backup stays on Linux and goes on Windows, whose next update needs its name.
    void nextStartSettlesTheEarlierUpdate_data()
    {
        QTest::addColumn<bool>("programInPlace");
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("backup");
        QTest::newRow("program missing") << false << QByteArray("OLD") << QByteArray("<missing>");
#ifdef Q_OS_WIN
        QTest::newRow("program in place") << true << QByteArray("NEW") << QByteArray("<missing>");
#else
        QTest::newRow("program in place") << true << QByteArray("NEW") << QByteArray("OLD");
#endif
    }

    void nextStartSettlesTheEarlierUpdate()
    {
        QFETCH(bool, programInPlace);
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, backup);
        QVERIFY(QFile::rename(m_program, m_backup));
        if (programInPlace)
            QVERIFY(writeAll(m_program, "NEW"));
        BackupMover(m_program, m_backup).settleEarlierUpdate();
        QCOMPARE(readAll(m_program), program);
        QCOMPARE(readAll(m_backup), backup);
    }

#ifdef Q_OS_WIN
    // The client's file cannot be replaced while it runs, only moved aside: the new one then
    // takes the free name, and the client that still runs keeps running from the aside copy.
    void runningProgramIsMovedAsideAndReplaced()
    {
        QVERIFY(QFile::remove(m_program));
        QVERIFY(QFile::copy(QStringLiteral(CLIENT_STANDIN), m_program));
        QProcess client;
        client.start(m_program, {});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY(QFileInfo::exists(m_folder->filePath("client-runs.txt")));

        QVERIFY(!Installer(m_program).install(downloaded("NEW")));
        BackupMover mover(m_program, m_backup);
        QVERIFY(mover.moveAside() == BackupMover::Result::Moved);
        QVERIFY(Installer(m_program).install(downloaded("NEW")));
        QCOMPARE(readAll(m_program), QByteArray("NEW"));
        QCOMPARE(client.state(), QProcess::Running);

        // In use, the aside copy stays at the next start; once the client ended, it goes.
        BackupMover(m_program, m_backup).settleEarlierUpdate();
        QVERIFY(QFileInfo::exists(m_backup));
        QVERIFY(writeAll(m_folder->filePath("client-stop"), ""));
        QVERIFY(client.waitForFinished(10000));
        QTRY_VERIFY((BackupMover(m_program, m_backup).settleEarlierUpdate(), !QFileInfo::exists(m_backup)));
    }
#endif

    void installedFileCanBeRunAndKeepsItsPermissions()
    {
        QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(Installer(m_program).install(downloaded("NEW")));
#ifdef Q_OS_WIN
        QSKIP(
            "Unix execute rights: Windows runs a program by its name, and its NTFS rights are the folder's");
#endif
        const QFile::Permissions permissions = QFileInfo(m_program).permissions();
        QVERIFY(permissions & QFile::ExeOwner);
        QVERIFY(permissions & QFile::ReadGroup);
        QVERIFY(!(permissions & QFile::ReadOther));

        const QString fresh = m_folder->filePath("Fresh");
        QVERIFY(Installer(fresh).install(downloaded("NEW")));
        QVERIFY(QFileInfo(fresh).isExecutable());
    }

    // The rename into place is refused (a folder holds the name): the program path is as it was.
    void failedInstallLeavesTheNameAlone()
    {
        const QString blocked = m_folder->filePath("Blocked");
        QVERIFY(QDir().mkpath(blocked + "/inside"));
        Installer installer(blocked);
        QVERIFY(!installer.install(downloaded("NEW")));
        QVERIFY(!installer.errorString().isEmpty());
        QVERIFY(QFileInfo(blocked + "/inside").isDir());
    }
};

QTEST_GUILESS_MAIN(BackupInstallTest)
#include "tst_backupinstall.moc"
