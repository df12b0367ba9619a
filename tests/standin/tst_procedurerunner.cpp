// The procedure runner: parameters, assignments, results, errors and the savepoint.
#include "testdatabase.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QTime>

// Runs small stored procedures, written in the tests themselves, through the driver and checks
// what comes back. They live as text rows in STANDIN_PROCEDURES: a name, a newline-separated
// parameter list and a body. init() builds a fresh database with two of them before every test,
// and a test that needs another must define it before its call. Output values return in the
// caller's own parameter vector, and failures arrive as DatabaseError.
class TestProcedureRunner : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Doubles the quotes of the body only, so name and parameter list must hold no single quote.
    // The three texts go into one arg() call, which replaces in a single pass, so a %1 inside a
    // body stays as written. NAME is a primary key without regard to case: defining a name twice
    // in one database fails.
    void define(const char* name, const char* parameters, const char* body)
    {
        m_db->exec(QStringLiteral("INSERT INTO STANDIN_PROCEDURES VALUES ('%1', '%2', '%3')")
                       .arg(QLatin1String(name), QLatin1String(parameters),
                            QString::fromUtf8(body).replace("'", "''")));
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees the
    // tables of another.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->exec(
            "CREATE TABLE STANDIN_PROCEDURES (NAME TEXT PRIMARY KEY COLLATE NOCASE, PARAMS TEXT NOT NULL, "
            "BODY TEXT NOT NULL); CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT);");
        // A SELECT whose column is named like a variable assigns that variable. With @a = 20, @b
        // becomes 40, then 41. The first other SELECT is the result, and the one after it must not
        // replace it.
        define("Twice", "@a INTEGER\n@b INTEGER OUTPUT\n@unused VARCHAR(10)",
               "SELECT @a * 2 AS \"@b\"; SELECT @b + 1 AS \"@b\"; SELECT @b AS RESULT, @unused AS MISSING;"
               "SELECT 'ignored' AS OTHER;");
        // The third INSERT repeats @id and breaks the primary key after two rows went in. The
        // semicolon in 'a;b' sits inside a literal and must not end a statement.
        define("Store", "@id INTEGER\n@text VARCHAR(20)",
               "INSERT INTO T VALUES (@id, @text); INSERT INTO T VALUES (@id + 1, 'a;b');"
               "INSERT INTO T VALUES (@id, 'again');");
    }

    void outputAndAssignmentsSeeEarlierValues()
    {
        // Declared as @a and Twice, given as @A and twice: both names match without regard to
        // case.
        QVector<ProcedureParameter> parameters{{"@A", 20, false}, {"@b", QVariant(), true}};
        const ResultTable result = m_db->call(QStringLiteral("twice"), parameters);
        QCOMPARE(parameters[1].value, QVariant(qlonglong(41)));
        QCOMPARE(result.columns, QStringList({"RESULT", "MISSING"}));
        QCOMPARE(result.rowCount, 1);
        QCOMPARE(result.at(0, 0), QVariant(qlonglong(41)));
        // A declared parameter the caller leaves out is null in the body.
        QCOMPARE(result.at(0, 1), QVariant());
    }

    void callerMayOmitTheAtSignAndListReturnValue()
    {
        // RETURN_VALUE is not declared by Twice, yet it is accepted and receives 0. The 7 passed
        // for B is overwritten: 1 * 2 + 1 = 3.
        QVector<ProcedureParameter> parameters{
            {"a", 1, false}, {"@RETURN_VALUE", QVariant(), true}, {"B", 7, true}};
        m_db->call(QStringLiteral("TWICE"), parameters);
        QCOMPARE(parameters[1].value, QVariant(qlonglong(0)));
        QCOMPARE(parameters[2].value, QVariant(qlonglong(3)));
    }

    void declarationListsTheParametersInOrder()
    {
        const auto declared = m_db->driver.procedureDeclaration(QStringLiteral("twice"));
        QCOMPARE(declared.size(), 3);
        QCOMPARE(declared[0].name, QStringLiteral("@a"));
        QCOMPARE(declared[0].type, QStringLiteral("INTEGER"));
        QVERIFY(!declared[0].isOutput);
        QVERIFY(declared[1].isOutput);
        // The length stays part of the type text.
        QCOMPARE(declared[2].type, QStringLiteral("VARCHAR(10)"));
    }

    void valuesConvertBothWays_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        QTest::newRow("null") << QVariant() << QVariant();
        // Integers and booleans come back as 64-bit integers, so the expected values are
        // qlonglong.
        QTest::newRow("integer") << QVariant(42) << QVariant(qlonglong(42));
        QTest::newRow("bool") << QVariant(true) << QVariant(qlonglong(1));
        QTest::newRow("real") << QVariant(2.125) << QVariant(2.125);
        QTest::newRow("text") << QVariant(QStringLiteral("İĞÜŞÖÇ")) << QVariant(QStringLiteral("İĞÜŞÖÇ"));
        // The explicit length 2 keeps the zero byte, which would otherwise end the literal.
        QTest::newRow("blob") << QVariant(QByteArray("\x00\xff", 2)) << QVariant(QByteArray("\x00\xff", 2));
        QTest::newRow("date") << QVariant(QDate(2017, 3, 5))
                              << QVariant(QStringLiteral("2017-03-05 00:00:00"));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2017, 3, 5), QTime(14, 7, 9)))
                                       << QVariant(QStringLiteral("2017-03-05 14:07:09"));
        // A time without a date is stored on the day 1899-12-30.
        QTest::newRow("time of day") << QVariant(QTime(9, 30))
                                     << QVariant(QStringLiteral("1899-12-30 09:30:00"));
    }
    void valuesConvertBothWays()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        define("Echo", "@v SQL_VARIANT\n@copy SQL_VARIANT OUTPUT", "SELECT @v AS \"@copy\";");
        QVector<ProcedureParameter> parameters{{"@v", in, false}, {"@copy", QVariant(), true}};
        m_db->call(QStringLiteral("Echo"), parameters);
        QCOMPARE(parameters[1].value, out);
    }

    void failureRollsBackEverythingTheCallWrote()
    {
        // Opens the caller's transaction first, so the procedure has to undo its own rows without
        // ending it.
        m_db->exec("BEGIN; INSERT INTO T VALUES (100, 'outer');");
        QVector<ProcedureParameter> parameters{{"@id", 1, false}, {"@text", "x", false}};
        try {
            m_db->call(QStringLiteral("Store"), parameters);
            QFAIL("duplicate key accepted");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains("UNIQUE constraint failed: T.ID"), qPrintable(error.message()));
        }
        // The caller's own transaction and its work survive; the procedure's two rows do not.
        QCOMPARE(m_db->value("SELECT group_concat(ID) FROM T"), QVariant(QStringLiteral("100")));
        // SQLite refuses COMMIT when no transaction is open, so this also needs the outer one to
        // have survived.
        m_db->exec("COMMIT");
        parameters[0].value = 5;
        define("StoreOnce", "@id INTEGER\n@text VARCHAR(20)",
               "INSERT INTO T VALUES (@id, @text); INSERT INTO T VALUES (@id + 1, 'a;b');");
        // The vector still holds @text = x from the failed call, so rows 5 and 6 get x and a;b.
        m_db->call(QStringLiteral("StoreOnce"), parameters);
        QCOMPARE(m_db->value("SELECT group_concat(V, '|') FROM T WHERE ID IN (5, 6)"),
                 QVariant(QStringLiteral("x|a;b")));
    }

    void errorsCarryTheirText_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown procedure") << "Nowhere"
                                           << "@a"
                                           << "Could not find stored procedure 'Nowhere'.";
        QTest::newRow("undeclared parameter")
            << "Twice"
            << "@c"
            << "Procedure or function Twice has too many arguments specified.";
        QTest::newRow("undeclared variable in the body") << "Broken"
                                                         << "@a"
                                                         << "Must declare the scalar variable \"@nothing\".";
        QTest::newRow("SQL error") << "Faulty"
                                   << "@a"
                                   << "no such table: NOWHERE";
    }
    // Compares the whole message, so nothing may be added before or after the text. Both failing
    // procedures are defined for every row, although a row calls one at most.
    void errorsCarryTheirText()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, parameter);
        QFETCH(QString, message);
        define("Broken", "@a INTEGER", "SELECT @nothing AS X;");
        define("Faulty", "@a INTEGER", "SELECT * FROM NOWHERE;");
        QVector<ProcedureParameter> parameters{{parameter, 1, false}};
        try {
            m_db->call(procedure, parameters);
            QFAIL("no error");
        } catch (const DatabaseError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

// A core application is enough here. The .moc include below is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestProcedureRunner)
#include "tst_procedurerunner.moc"
