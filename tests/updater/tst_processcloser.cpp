#include "processcloser.h"
#include "processtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <unistd.h>

// Real closing is only tried on helper processes this test starts itself, under a unique name.
class ProcessCloserTest : public QObject
{
    Q_OBJECT

private:
    static constexpr uid_t otherUser = 65534; // nobody

    // A copy of sleep(1) under the given name in the given folder, started for ten minutes.
    static std::unique_ptr<QProcess> startHelper(const QString& folder, const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (!QDir().mkpath(folder) || !QFile::copy(QStandardPaths::findExecutable("sleep"), path))
            return nullptr;
        const QFile::Permissions everyone =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(folder, everyone);
        QFile::setPermissions(path, everyone);
        return start(path);
    }

    // Whether another user can reach into the folder: every folder above it must let others
    // through (a test run inside a root-only chroot does not).
    static bool searchableByOthers(const QString& folder)
    {
        for (QDir above(QFileInfo(folder).absolutePath());;) {
            if (!QFileInfo(above.path()).permission(QFile::ExeOther)) {
                qInfo("%s lets no other user through: another user's copy is not tried",
                      qPrintable(above.path()));
                return false;
            }
            if (above.isRoot())
                return true;
            above.cdUp();
        }
    }

    // The program at the path, started for ten minutes, as another user when asked (root only).
    static std::unique_ptr<QProcess> start(const QString& path, bool asOtherUser = false)
    {
        auto process = std::make_unique<QProcess>();
        if (asOtherUser)
            process->setChildProcessModifier([] {
                if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                    ::_exit(127);
            });
        process->start(path, {"600"});
        if (!process->waitForStarted())
            return nullptr;
        return process;
    }

private slots:
    void matchesOnlyTheSameProgramFile_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("matches");

        QTest::newRow("same file") << "/home/bayi/b2b/B2BClient"
                                   << "/home/bayi/b2b/B2BClient" << true;
        QTest::newRow("same name in another installation") << "/opt/b2b/B2BClient"
                                                           << "/home/bayi/b2b/B2BClient" << false;
        QTest::newRow("other case") << "/home/bayi/b2b/b2bclient"
                                    << "/home/bayi/b2b/B2BClient" << false;
        QTest::newRow("backup file") << "/home/bayi/b2b/B2BClient.dat"
                                     << "/home/bayi/b2b/B2BClient" << false;
        QTest::newRow("program not there") << "/home/bayi/b2b/B2BClient"
                                           << "" << false;
    }

    void matchesOnlyTheSameProgramFile()
    {
        QFETCH(QString, executable);
        QFETCH(QString, program);
        QFETCH(bool, matches);
        QCOMPARE(ProcessCloser::matches(executable, program), matches);
    }

    // Only the copies of this installation's file go: a copy of the same name in another
    // folder, a copy reached through a link to this one's folder, another program of the folder
    // and another user's copy of this very file.
    void closesOnlyThisInstallationsCopiesOfThisUser()
    {
        QTemporaryDir root;
        const QString name = "B2BHelper-" + QUuid::createUuid().toString(QUuid::Id128);
        const QString dealer = root.filePath("dealer");

        auto copy = startHelper(dealer, name);
        auto elsewhere = startHelper(root.filePath("elsewhere"), name);
        auto other = startHelper(dealer, "OtherHelper");
        QVERIFY(copy && elsewhere && other);
        // Started through a link to the folder, the process table still names the same file.
        QVERIFY(QFile::link(dealer, root.filePath("link")));
        auto throughLink = start(root.filePath("link/" + name));
        QVERIFY(throughLink);

        std::unique_ptr<QProcess> otherUsers;
        if (::getuid() == 0 && searchableByOthers(root.path())) {
            // The other user must reach the file through the test's private folder.
            QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ExeOther));
            otherUsers = start(dealer + '/' + name, true);
            QVERIFY(otherUsers);
        }

        QCOMPARE(ProcessCloser().closeRunningCopies(root.filePath("link/" + name), 3), 2);

        QVERIFY(copy->waitForFinished(10000));
        QVERIFY(throughLink->waitForFinished(10000));
        QCOMPARE(elsewhere->state(), QProcess::Running);
        QCOMPARE(other->state(), QProcess::Running);
        if (otherUsers)
            QCOMPARE(otherUsers->state(), QProcess::Running);
        for (QProcess* survivor : {elsewhere.get(), other.get(), otherUsers.get()}) {
            if (survivor) {
                survivor->kill();
                survivor->waitForFinished();
            }
        }
        if (!otherUsers)
            QSKIP("Another user's copy can only be started by root.");
    }

    void aProgramWithoutRunningCopiesIsNoError()
    {
        QTemporaryDir folder;
        const QString program = folder.filePath("B2BClient");
        QCOMPARE(ProcessCloser().closeRunningCopies(program, 3), 0);
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(ProcessCloser().closeRunningCopies(program, 3), 0);
    }
};

QTEST_GUILESS_MAIN(ProcessCloserTest)
#include "tst_processcloser.moc"
