#include "databaseerror.h"
#include "mariadbserver.h"
#include "mysqldriver.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The directory's MySQL driver against the test's own MariaDB, answering more than a directory
// read may take: it keeps what it was asked for, bounded while it reads, and drops the rest.
class MySqlDriverTest : public QObject
{
    Q_OBJECT

private:
    MariaDbServer m_server;

    static long peakKilobytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return 0;
    }

    // The peak resident memory counts from here on.
    static void resetPeak()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }

    std::unique_ptr<MySqlDriver> openDriver()
    {
        auto driver = std::make_unique<MySqlDriver>();
        EngineRoute route;
        route.engine = DatabaseEngine::MySql;
        driver->open(ConnectionString(QStringLiteral("Provider=SQLOLEDB.1;User ID=root;Password=;"
                                                     "Initial Catalog=mysql;Data Source=127.0.0.1,%1")
                                          .arg(m_server.port())),
                     route);
        return driver;
    }

private slots:
    void initTestCase()
    {
        if (!MariaDbServer::isInstalled())
            QSKIP("MariaDB is not installed");
        const QString error = m_server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A server that ignores the one row asked for and sends five million: one row is kept, the
    // rest never reaches the client's memory, and the session that was cut short is ended.
    void firstRowOfAnEndlessAnswer()
    {
        auto driver = openDriver();
        resetPeak();
        const long before = peakKilobytes();
        const ResultTable table = driver->executeFirstRows(
            QStringLiteral("SELECT seq AS N, REPEAT('x', 200) AS FILLER FROM seq_1_to_5000000 ORDER BY seq"),
            {}, 1, 30);
        QCOMPARE(table.rowCount, 1);
        QCOMPARE(table.at(0, 0).toLongLong(), 1);
        QCOMPARE(table.at(0, 1).toString().size(), 200);
        // Read whole, the answer takes more than a gigabyte.
        QVERIFY2(peakKilobytes() - before < 64 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
        QVERIFY(!driver->isOpen());
    }

    // A server that sends no more than asked keeps its session, with parameters bound.
    void answerWithinTheRowsAskedForKeepsTheSession()
    {
        auto driver = openDriver();
        const ResultTable table = driver->executeFirstRows(
            QStringLiteral("SELECT seq FROM seq_1_to_3 WHERE seq >= :LOW ORDER BY seq"),
            {{QStringLiteral("LOW"), 2}}, 5, 30);
        QCOMPARE(table.rowCount, 2);
        QCOMPARE(table.at(1, 0).toLongLong(), 3);
        QVERIFY(driver->isOpen());
        QCOMPARE(driver
                     ->execute(QStringLiteral("SELECT :TEXT AS T"),
                               {{QStringLiteral("TEXT"), QStringLiteral("İş'; --")}}, 30)
                     .at(0, 0)
                     .toString(),
                 QStringLiteral("İş'; --"));
    }

    // A value longer than any the client takes is refused, in either protocol, and so is a
    // packet longer than the client library may take; the session is ended, never kept half-read.
    void oversizedAnswersAreRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("withParameter");
        QTest::newRow("value, plain") << "SELECT REPEAT('x', 2 * 1024 * 1024) AS V" << false;
        QTest::newRow("value, prepared") << "SELECT REPEAT('x', :N) AS V" << true;
        QTest::newRow("packet") << "SELECT REPEAT('x', 6 * 1024 * 1024) AS V" << false;
    }
    void oversizedAnswersAreRefused()
    {
        QFETCH(QString, statement);
        QFETCH(bool, withParameter);
        m_server.exec(QStringLiteral("SET GLOBAL max_allowed_packet = 64 * 1024 * 1024"));
        auto driver = openDriver();
        QVector<NamedValue> parameters;
        if (withParameter)
            parameters.append({QStringLiteral("N"), 2 * 1024 * 1024});
        try {
            driver->execute(statement, parameters, 30);
            QFAIL("an oversized answer was taken");
        } catch (const DatabaseError& error) {
            QVERIFY2(!error.message().isEmpty(), "no reason given");
        }
        QVERIFY(!driver->isOpen());
    }

    // A server may name any authentication plug-in; the library loads one it lacks from a file of
    // that name. On Windows that file is looked for only in the program's plugins\mysql folder,
    // never through the DLL search path, whose folders others may write to.
    void pluginTheLibraryLacksIsLookedForInTheProgramsFolder()
    {
#ifndef Q_OS_WIN
        QSKIP("the system's library keeps its plug-ins in a folder of its own");
#endif
        m_server.exec(QStringLiteral("INSTALL SONAME 'auth_ed25519'"));
        m_server.exec(QStringLiteral(
            "CREATE USER 'ed'@'127.0.0.1' IDENTIFIED VIA ed25519 USING PASSWORD('dizin-secret')"));
        MySqlDriver driver;
        EngineRoute route;
        route.engine = DatabaseEngine::MySql;
        try {
            driver.open(
                ConnectionString(QStringLiteral("Provider=SQLOLEDB.1;User ID=ed;Password=dizin-secret;"
                                                "Data Source=127.0.0.1,%1")
                                     .arg(m_server.port())),
                route);
            QFAIL("the ed25519 plug-in was loaded");
        } catch (const DatabaseError& error) {
            const QString folder =
                QDir::toNativeSeparators(ProgramFolder::filePath(QStringLiteral("plugins/mysql")));
            QVERIFY2(error.message().contains(folder + QStringLiteral("\\client_ed25519.dll")),
                     qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(MySqlDriverTest)
#include "tst_mysqldriver.moc"
