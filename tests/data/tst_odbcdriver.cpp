// The SQL Server road on a real ODBC stack: the client's ODBC driver through unixODBC and
// Debian's MariaDB ODBC driver against a MariaDB server of the test's own.
#include "connection.h"
#include "databaseerror.h"
#include "dataset.h"
#include "mariadbodbc.h"
#include "sqlhelpers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

class TestOdbcDriver : public QObject
{
    Q_OBJECT

    MariaDbOdbc m_server;
    std::unique_ptr<Connection> m_connection;

    Driver& driver() { return m_connection->driver(); }

    // What the server holds, read on a session of its own (committed rows only).
    QVariant serverValue(const QString& sql)
    {
        Connection other(QStringLiteral("Probe"));
        other.setEngineRoute(m_server.route());
        other.setConnectionString(m_server.connectionString());
        return Sql::scalar(other.driver(), sql);
    }

    std::unique_ptr<Dataset> procedure(const QString& name)
    {
        auto dataset = std::make_unique<Dataset>(m_connection.get(), name, Dataset::Kind::Procedure);
        dataset->setProcedureName(name);
        return dataset;
    }

    std::unique_ptr<Dataset> query(const QString& sql)
    {
        auto dataset =
            std::make_unique<Dataset>(m_connection.get(), QStringLiteral("General"), Dataset::Kind::Query);
        dataset->setSql(sql);
        return dataset;
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = MariaDbOdbc::missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString error = m_server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        m_connection = std::make_unique<Connection>(QStringLiteral("ErpConnection"));
        m_connection->setEngineRoute(m_server.route());
        m_connection->setConnectionString(m_server.connectionString());
        m_connection->open();
        for (const char* statement :
             {"DROP TABLE IF EXISTS SATIR", "DROP TABLE IF EXISTS COUNTER",
              "CREATE TABLE SATIR (ID INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(20) NOT NULL, "
              "MIKTAR DECIMAL(18,6), FIYAT DECIMAL(18,4), TARIH DATETIME, SAAT DATETIME, ADRES VARCHAR(40), "
              "RESIM VARBINARY(100)) ENGINE=InnoDB",
              "CREATE TABLE COUNTER (N INT) ENGINE=InnoDB", "INSERT INTO COUNTER VALUES (0)"})
            Sql::exec(driver(), QString::fromLatin1(statement));
    }

    void cleanup()
    {
        if (m_connection)
            m_connection->setReopenAfterDisconnect(false);
        m_connection.reset();
    }

    void procedureBindsItsDeclaredTypesAndReadsOutputsAfterItsResults()
    {
        Sql::exec(driver(), "DROP PROCEDURE IF EXISTS ADD_LINE");
        Sql::exec(driver(),
                  "CREATE PROCEDURE ADD_LINE(IN pKOD VARCHAR(20), IN pMIKTAR DECIMAL(18,6), IN pFIYAT "
                  "DECIMAL(18,4), "
                  "IN pTARIH DATETIME, IN pSAAT DATETIME, IN pADRES VARCHAR(40), IN pRESIM VARBINARY(100), "
                  "OUT RETURNID INT) "
                  "BEGIN "
                  "INSERT INTO SATIR (KOD, MIKTAR, FIYAT, TARIH, SAAT, ADRES, RESIM) "
                  "VALUES (pKOD, pMIKTAR, pFIYAT, pTARIH, pSAAT, pADRES, pRESIM); "
                  "SET RETURNID = LAST_INSERT_ID(); "
                  "SELECT ID, KOD, MIKTAR FROM SATIR ORDER BY ID; "
                  "END");

        auto call = procedure(QStringLiteral("ADD_LINE;1"));
        QCOMPARE(call->paramCount(), 9); // the return value, then the declared order
        QCOMPARE(call->paramAt(2).name, QStringLiteral("@pMIKTAR"));
        QCOMPARE(call->paramAt(2).type, QStringLiteral("decimal(18,6)"));
        QVERIFY(call->paramAt(8).isOutput);

        // Amounts computed in floating point reach the decimals as the amounts meant (2.1, not
        // 2.0999 cut off from 2.0999999999999996); the picture is never set (NULL of its type),
        // the address is a null text ('').
        call->setParam(QStringLiteral("@pKOD"), QStringLiteral("İĞÜŞÖÇ-ı"));
        call->setParam(QStringLiteral("@pMIKTAR"), 0.1 + 0.2);
        call->setParam(QStringLiteral("@pFIYAT"), 0.7 * 3);
        call->setParam(QStringLiteral("@pTARIH"), QDate(2017, 3, 15));
        call->setParam(QStringLiteral("@pSAAT"), QTime(14, 30, 5));
        call->setParam(QStringLiteral("@pADRES"), QString());
        call->open();

        // The rows are the procedure's result; the output arrives after them.
        QCOMPARE(call->recordCount(), 1);
        QCOMPARE(call->fieldNames(), QStringList({"ID", "KOD", "MIKTAR"}));
        QCOMPARE(call->field("KOD").asString(), QStringLiteral("İĞÜŞÖÇ-ı"));
        const int id = call->param(QStringLiteral("@RETURNID")).asInteger();
        QCOMPARE(id, call->field("ID").asInteger());
        QCOMPARE(call->paramAt(0).value, QVariant(qlonglong(0))); // MariaDB procedures return no status

        QCOMPARE(serverValue(QStringLiteral("SELECT CONCAT_WS('|', KOD, MIKTAR, FIYAT, TARIH, SAAT, "
                                            "ADRES IS NULL, ADRES = '', RESIM IS NULL) FROM SATIR"))
                     .toString(),
                 QStringLiteral("İĞÜŞÖÇ-ı|0.300000|2.1000|2017-03-15 00:00:00|1899-12-30 14:30:05|0|1|1"));

        // The same object again: the values set before stay, the output is read anew.
        call->close();
        call->setParam(QStringLiteral("@pKOD"), QStringLiteral("B-2"));
        call->setParam(QStringLiteral("@pRESIM"), QByteArray("\xFF\xD8\x00\x01", 4));
        call->execProc();
        QCOMPARE(call->param(QStringLiteral("@RETURNID")).asInteger(), id + 1);
        QCOMPARE(serverValue(QStringLiteral("SELECT HEX(RESIM) FROM SATIR WHERE KOD = 'B-2'")).toString(),
                 QStringLiteral("FFD80001"));
    }

    void procedureWithoutParametersIsCalled()
    {
        Sql::exec(driver(), "DROP PROCEDURE IF EXISTS NO_PARAMETERS");
        Sql::exec(driver(), "CREATE PROCEDURE NO_PARAMETERS() SELECT 42 AS ANSWER, 'kırk iki' AS TEXT");
        auto call = procedure(QStringLiteral("dbo.NO_PARAMETERS"));
        QCOMPARE(call->paramCount(), 1);
        call->open();
        QCOMPARE(call->field("ANSWER").asInteger(), 42);
        QCOMPARE(call->field("TEXT").asString(), QStringLiteral("kırk iki"));

        QVector<ProcedureParameter> none;
        try {
            driver().callProcedure(QStringLiteral("NOWHERE"), none, 30);
            QFAIL("an unknown procedure was called");
        } catch (const DatabaseError& error) {
            QCOMPARE(error.message(), QStringLiteral("Could not find stored procedure 'NOWHERE'."));
        }
    }

    void missingProcedureIsAskedOfTheServerOncePerSession()
    {
        // The order asks for the kit's one-call procedure before every order; a server without
        // it is asked once, and the answer stands until the session ends.
        const int before = driver().roundTrips().catalogueLookups;
        for (int ask = 0; ask < 3; ++ask)
            QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                     driver().procedureDeclaration(QStringLiteral("YOK_BOYLE")));
        QCOMPARE(driver().roundTrips().catalogueLookups - before, 2); // the parameters, then the list
        try {
            driver().procedureDeclaration(QStringLiteral("YOK_BOYLE"));
        } catch (const DatabaseError& error) {
            QCOMPARE(error.message(), QStringLiteral("Could not find stored procedure 'YOK_BOYLE'."));
        }
    }

    void directoryDriverTakesTheSameProcedureCall()
    {
        // The dataset hands every driver the return value first; the directory's MySQL driver
        // binds only what the procedure declares and reads its output after the rows.
        Sql::exec(driver(), "DROP PROCEDURE IF EXISTS DOUBLED");
        Sql::exec(driver(), "CREATE PROCEDURE DOUBLED(IN pN INT, OUT pRESULT INT) "
                            "BEGIN SET pRESULT = pN * 2; SELECT pN AS GIVEN; END");
        Connection directory(QStringLiteral("Directory"));
        EngineRoute route;
        route.engine = DatabaseEngine::MySql;
        directory.setEngineRoute(route);
        directory.setConnectionString(m_server.connectionString());
        Dataset call(&directory, QStringLiteral("Doubled"), Dataset::Kind::Procedure);
        call.setProcedureName(QStringLiteral("DOUBLED"));
        call.setParam(QStringLiteral("@pN"), 21);
        call.open();
        QCOMPARE(call.field("GIVEN").asInteger(), 21);
        QCOMPARE(call.param(QStringLiteral("@pRESULT")).asInteger(), 42);
        QCOMPARE(call.paramAt(0).value, QVariant(qlonglong(0)));

        Dataset none(&directory, QStringLiteral("None"), Dataset::Kind::Procedure);
        none.setProcedureName(QStringLiteral("NO_PARAMETERS"));
        none.open();
        QCOMPARE(none.field("ANSWER").asInteger(), 42);
    }

    void rowCountBeforeTheRowsIsNotTheResult()
    {
        // MariaDB sends no row counts from inside a procedure; a batch gives the same sequence of
        // results a SQL Server procedure without SET NOCOUNT ON gives: a count, then rows.
        auto batch = query(QStringLiteral("UPDATE COUNTER SET N = N + :STEP; SELECT N FROM COUNTER"));
        batch->setParam(QStringLiteral("STEP"), 5);
        batch->open();
        QCOMPARE(batch->recordCount(), 1);
        QCOMPARE(batch->field("N").asInteger(), 5);

        auto update = query(QStringLiteral("UPDATE COUNTER SET N = 7 WHERE N = :N"));
        update->setParam(QStringLiteral("N"), 5);
        QCOMPARE(update->execSql(), 1);
        update->setParam(QStringLiteral("N"), 5);
        QCOMPARE(update->execSql(), 0); // nothing found is a count of 0, not an error
    }

    void statementParametersKeepTextAndTypes()
    {
        auto insert = query(QStringLiteral("INSERT INTO SATIR (KOD, MIKTAR, TARIH, ADRES, RESIM) VALUES "
                                           "(:KOD, :MIKTAR, :TARIH, :ADRES, :RESIM)"));
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("ŞİŞE"));
        insert->setParam(QStringLiteral("MIKTAR"), 2.5);
        insert->setParam(QStringLiteral("TARIH"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        insert->setParam(QStringLiteral("ADRES"), QString());
        insert->setParam(QStringLiteral("RESIM"), QVariant(QMetaType::fromType<QByteArray>()));
        QCOMPARE(insert->execSql(), 1);

        auto read =
            query(QStringLiteral("SELECT KOD, MIKTAR, TARIH, ADRES, RESIM FROM SATIR WHERE KOD = :KOD"));
        read->setParam(QStringLiteral("KOD"), QStringLiteral("ŞİŞE"));
        read->open();
        QCOMPARE(read->recordCount(), 1);
        QCOMPARE(read->field("MIKTAR").value(), QVariant(2.5));
        // Moments come as the stand-in gives them, so screens see one form from both drivers.
        QCOMPARE(read->field("TARIH").value(), QVariant(QStringLiteral("2024-02-29 23:59:58")));
        QCOMPARE(read->field("TARIH").asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        QCOMPARE(read->field("ADRES").value(), QVariant(QString()));
        QVERIFY(!read->field("ADRES").isNull());
        QVERIFY(read->field("RESIM").isNull());
    }

    void timeOutCancelsTheStatement()
    {
        // About a minute of counting on this machine; the command time-out stops it after one
        // second and the session goes on.
        auto slow = query(QStringLiteral("SELECT COUNT(*) FROM seq_1_to_2000 A, seq_1_to_2000 B, seq_1_to_50 "
                                         "C WHERE A.seq + B.seq > C.seq"));
        slow->setCommandTimeout(1);
        QElapsedTimer clock;
        clock.start();
        try {
            slow->open();
            QFAIL("the statement ran past its time-out");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("HYT00: Query timeout expired")),
                     qPrintable(error.message()));
        }
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QVERIFY(!slow->isOpen());
        QCOMPARE(Sql::scalar(driver(), QStringLiteral("SELECT N FROM COUNTER")).toInt(), 0);
    }

    void transactionsEndInAutoCommit()
    {
        auto insert = query(QStringLiteral("INSERT INTO SATIR (KOD) VALUES (:KOD)"));
        m_connection->beginTransaction();
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("GERİ"));
        insert->execSql();
        QCOMPARE(serverValue(QStringLiteral("SELECT COUNT(*) FROM SATIR")).toInt(), 0);
        m_connection->rollbackTransaction();
        QVERIFY(!m_connection->inTransaction());

        // After the rollback every statement commits by itself.
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("TEK"));
        insert->execSql();
        QCOMPARE(serverValue(QStringLiteral("SELECT GROUP_CONCAT(KOD) FROM SATIR")).toString(),
                 QStringLiteral("TEK"));

        m_connection->beginTransaction();
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("ONAY"));
        insert->execSql();
        m_connection->commitTransaction();
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("SONRA"));
        insert->execSql();
        QCOMPARE(serverValue(QStringLiteral("SELECT GROUP_CONCAT(KOD ORDER BY ID) FROM SATIR")).toString(),
                 QStringLiteral("TEK,ONAY,SONRA"));
    }

    void transactionIsTheServersOwnAndOutlivesTheServersRollback()
    {
        // The session never leaves auto-commit: the transaction is begun by a statement, so the
        // application lock's batch, which touches no table, runs inside it whatever the driver
        // makes of auto-commit off (Microsoft's driver: implicit transactions, under which that
        // batch opens none). MariaDB shows the session's side; how SQL Server answers
        // sp_getapplock and @@TRANCOUNT is not seen here (the opt-in tst_sqlserver sends an order).
        auto insert = query(QStringLiteral("INSERT INTO SATIR (KOD) VALUES (:KOD)"));
        const QVariant session = Sql::scalar(driver(), QStringLiteral("SELECT CONNECTION_ID()"));
        const int opens = m_connection->openCount();
        m_connection->beginTransaction();
        QCOMPARE(Sql::scalar(driver(), QStringLiteral("SELECT @@autocommit")).toInt(), 1);
        QCOMPARE(Sql::scalar(driver(), QStringLiteral("SELECT @@in_transaction")).toInt(), 1);
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("KİLİT"));
        insert->execSql();
        QCOMPARE(serverValue(QStringLiteral("SELECT COUNT(*) FROM SATIR")).toInt(), 0);

        // The server ends the transaction by itself, as after a deadlock or in a trigger; the
        // client's rollback finds nothing to end and the session goes on, without a new login.
        Sql::exec(driver(), QStringLiteral("ROLLBACK"));
        m_connection->rollbackTransaction();
        QVERIFY(!m_connection->inTransaction());
        QCOMPARE(m_connection->openCount(), opens);
        QCOMPARE(Sql::scalar(driver(), QStringLiteral("SELECT CONNECTION_ID()")), session);
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("SONRA"));
        insert->execSql();
        QCOMPARE(serverValue(QStringLiteral("SELECT GROUP_CONCAT(KOD) FROM SATIR")).toString(),
                 QStringLiteral("SONRA"));
    }

    void failedCommitLeavesTheConnectionInAutoCommit()
    {
        auto insert = query(QStringLiteral("INSERT INTO SATIR (KOD) VALUES (:KOD)"));
        m_connection->beginTransaction();
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("KAYIP"));
        insert->execSql();
        // The server drops the session before the commit, as a broken network would.
        const QVariant session = Sql::scalar(driver(), QStringLiteral("SELECT CONNECTION_ID()"));
        m_server.server().exec(QStringLiteral("KILL %1").arg(session.toLongLong()));
        try {
            m_connection->commitTransaction();
            QFAIL("the commit of a dropped session succeeded");
        } catch (const DatabaseError& error) {
            // 08S01 as a rule; MariaDB's driver says "HY000: ... Broken pipe" at times.
            QVERIFY2(error.message().startsWith(QStringLiteral("08S01: ")) ||
                         error.message().contains(QStringLiteral("Broken pipe")),
                     qPrintable(error.message()));
        }
        QVERIFY(!m_connection->inTransaction());

        // The next statement runs on a new session and commits by itself.
        insert->setParam(QStringLiteral("KOD"), QStringLiteral("YENİ"));
        insert->execSql();
        QCOMPARE(serverValue(QStringLiteral("SELECT GROUP_CONCAT(KOD) FROM SATIR")).toString(),
                 QStringLiteral("YENİ"));
        QVERIFY(Sql::scalar(driver(), QStringLiteral("SELECT CONNECTION_ID()")) != session);
    }

    void sessionLostUnderAStatementIsReplaced()
    {
        // The server drops the session before a statement: the statement fails with the driver's
        // words, its handle is freed before the session is given up, and the next statement runs
        // on a new session.
        const QVariant session = Sql::scalar(driver(), QStringLiteral("SELECT CONNECTION_ID()"));
        m_server.server().exec(QStringLiteral("KILL %1").arg(session.toLongLong()));
        try {
            query(QStringLiteral("SELECT N FROM COUNTER"))->open();
            QFAIL("a statement ran on a dropped session");
        } catch (const DatabaseError& error) {
            // 08S01 as a rule; MariaDB's driver says "HY000: ... Broken pipe" at times.
            QVERIFY2(error.message().startsWith(QStringLiteral("08S01: ")) ||
                         error.message().contains(QStringLiteral("Broken pipe")),
                     qPrintable(error.message()));
        }
        QCOMPARE(Sql::scalar(driver(), QStringLiteral("SELECT N FROM COUNTER")).toInt(), 0);
        QVERIFY(Sql::scalar(driver(), QStringLiteral("SELECT CONNECTION_ID()")) != session);
    }

    void errorsCarrySqlStateAndTheDriversText()
    {
        try {
            query(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"))->open();
            QFAIL("no error");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("42S02: [ma-")), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("Table 'erp.NO_SUCH_TABLE' doesn't exist")),
                     qPrintable(error.message()));
        }
        Sql::exec(driver(), "DROP PROCEDURE IF EXISTS FAILS");
        Sql::exec(driver(), "CREATE PROCEDURE FAILS(IN pKOD VARCHAR(20)) "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Sepet satırı bulunamadı'");
        auto call = procedure(QStringLiteral("FAILS"));
        call->setParam(QStringLiteral("@pKOD"), QStringLiteral("X"));
        try {
            call->execProc();
            QFAIL("no error");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("45000: ")), qPrintable(error.message()));
            QVERIFY2(error.message().endsWith(QStringLiteral("]Sepet satırı bulunamadı")),
                     qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestOdbcDriver)
#include "tst_odbcdriver.moc"
