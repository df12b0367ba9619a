/*
 * Checks how a process is matched by its program's file name, and then closes real processes by
 * that rule. The table-driven test passes pairs of path and name to a static comparison and starts
 * nothing. The closing test runs copies of the system's sleep program under names built from a
 * fresh UUID, so that the name it closes belongs to its own helpers. Without a sleep program on
 * the search path no helper starts and that test fails.
 */
#include "processcloser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Real closing is only tried on helper processes this test starts itself, under a unique name.
class ProcessCloserTest : public QObject
{
    Q_OBJECT

private:
    // A copy of sleep(1) under the given name in the given folder, started for ten minutes.
    static std::unique_ptr<QProcess> startHelper(const QString& folder, const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        if (!QDir().mkpath(folder) || !QFile::copy(QStandardPaths::findExecutable("sleep"), path))
            return nullptr;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto process = std::make_unique<QProcess>();
        // Sixty times the ten seconds waited below, so a helper that ends within that wait was
        // closed and did not run out.
        process->start(path, {"600"});
        if (!process->waitForStarted())
            return nullptr;
        return process;
    }

private slots:
    void matchesByFileNameIgnoringFolderAndCase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");

        QTest::newRow("same folder") << "/opt/b2b/B2BClient"
                                     << "B2BClient" << true;
        QTest::newRow("other folder, other case") << "/home/bayi/eski/b2bclient"
                                                  << "B2BCLIENT" << true;
        QTest::newRow("windows path") << "C:\\B2B\\B2BClient.exe"
                                      << "b2bclient.EXE" << true;
        QTest::newRow("whole path given") << "/opt/b2b/B2BClient"
                                          << "/OPT/B2B/b2bclient" << true;
        QTest::newRow("longer name") << "/opt/b2b/B2BClient2"
                                     << "B2BClient" << false;
        QTest::newRow("name is a folder") << "/opt/B2BClient/other"
                                          << "B2BClient" << false;
        // An extra ending counts as part of the name: B2BClient.dat is not B2BClient.
        QTest::newRow("backup file") << "/opt/b2b/B2BClient.dat"
                                     << "B2BClient" << false;
        QTest::newRow("empty name") << "/opt/b2b/B2BClient"
                                    << "" << false;
    }

    void matchesByFileNameIgnoringFolderAndCase()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(ProcessCloser::matches(path, name), matches);
    }

    void closesEveryRunningCopyAndNothingElse()
    {
        QTemporaryDir root;
        const QString unique = QUuid::createUuid().toString(QUuid::Id128);
        const QString name = "B2BHelper-" + unique;

        auto copy = startHelper(root.filePath("dealer"), name);
        // Differs in folder and in case, so both rules of the comparison are tried on a live
        // process.
        auto copyElsewhere = startHelper(root.filePath("elsewhere"), name.toLower());
        auto other = startHelper(root.filePath("dealer"), "OtherHelper-" + unique);
        QVERIFY(copy && copyElsewhere && other);

        QVERIFY(ProcessCloser().closeRunningCopies(name) >= 2);

        QVERIFY(copy->waitForFinished(10000));
        QVERIFY(copyElsewhere->waitForFinished(10000));
        // It ran from the same folder as the first copy, so sharing a folder must not be enough to
        // be closed.
        QCOMPARE(other->state(), QProcess::Running);
        other->kill();
        // Waits for the end so that the QProcess is not destroyed while its program runs. The
        // folder, declared first, is removed last.
        other->waitForFinished();
    }

    void aProgramWithoutRunningCopiesIsNoError()
    {
        QCOMPARE(ProcessCloser().closeRunningCopies("NoSuchProgram-" + QUuid::createUuid().toString(), 3), 0);
    }
};

QTEST_GUILESS_MAIN(ProcessCloserTest)
#include "tst_processcloser.moc"
