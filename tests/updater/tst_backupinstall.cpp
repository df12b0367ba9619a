#include "backupmover.h"
#include "installer.h"
#include "updatertestsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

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
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_program = m_folder->filePath("B2BClient");
        m_backup = m_program + ".dat";
        QVERIFY(writeAll(m_program, "OLD"));
    }

    void backupKeepsTheOldFileAndTheProgramStaysInPlace()
    {
        BackupMover mover(m_program, m_backup);
        QVERIFY(mover.moveAside() == BackupMover::Result::Linked);
        QCOMPARE(readAll(m_backup), QByteArray("OLD"));
        QCOMPARE(readAll(m_program), QByteArray("OLD"));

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
        QVERIFY(mover.moveAside() == BackupMover::Result::Linked);
        if (programLost)
            QVERIFY(QFile::remove(m_program));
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
