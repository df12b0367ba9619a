/*
 * Checks the SQL text work that needs no server: T-SQL rewritten for SQLite, parameters found and
 * turned into positional markers, procedure names stripped, and the batch built for a procedure
 * call that leaves some parameters out. Nothing here opens a connection; each test compares
 * returned text and lists with literals. The tests with a _data slot run once for each of its
 * rows, and a row's values must come in the order of its addColumn calls. Expected texts are
 * exact, blanks and line breaks included.
 */
#include "odbcprocedure.h"
#include "sqldialect.h"

#include <QTest>

class TestSqlDialect : public QObject
{
    Q_OBJECT
private slots:
    void translatesForSqlite_data()
    {
        QTest::addColumn<QString>("tsql");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("top") << "SELECT TOP 1 * FROM KRT_B2BUSERS WHERE CARIID=:CAR"
                             << "SELECT * FROM KRT_B2BUSERS WHERE CARIID=:CAR LIMIT 1";
        // The clause is removed with the white space after its number, line break included, while
        // the breaks around "distinct" stay. LIMIT goes to the very end, after WHERE.
        QTest::newRow("distinct top over lines")
            << "select \ndistinct\nTOP 500 \nSTOK.KOD\nfrom STOK\nWHERE KF.FIYAT IS NOT NULL"
            << "select \ndistinct\nSTOK.KOD\nfrom STOK\nWHERE KF.FIYAT IS NOT NULL LIMIT 500";
        QTest::newRow("top in parentheses") << "SELECT TOP (5) A FROM T"
                                            << "SELECT A FROM T LIMIT 5";
        // The limit belongs inside the sub-query, before its own closing parenthesis; the
        // parentheses of IN (1,2) must not be taken for that end.
        QTest::newRow("top in sub-query")
            << "SELECT A, (SELECT TOP 1 B FROM U WHERE U.X IN (1,2) ORDER BY B) AS C FROM T"
            << "SELECT A, (SELECT B FROM U WHERE U.X IN (1,2) ORDER BY B LIMIT 1) AS C FROM T";
        // The prefix goes whatever its case, before functions and tables alike; in dbo.X.Y only
        // the first part is dropped.
        QTest::newRow("owner prefix") << "SELECT DBO.GET_ISKONTOLU_FIYAT(1,2,3,4,5,6), dbo.X.Y FROM dbo.X"
                                      << "SELECT GET_ISKONTOLU_FIYAT(1,2,3,4,5,6), X.Y FROM X";
        // Only the hint itself is cut out. The blanks on both sides stay, hence the two spaces in
        // the expected text.
        QTest::newRow("table hints")
            << "SELECT * FROM STOK WITH (NOLOCK) JOIN KDV WITH(NOLOCK, READPAST) ON 1=1"
            << "SELECT * FROM STOK  JOIN KDV  ON 1=1";
        QTest::newRow("update lock hints")
            << "SELECT DISTINCT\r\n KRT_BASKET.ID\r\nFROM KRT_BASKET WITH (UPDLOCK, ROWLOCK)\r\nLEFT JOIN "
               "STOK on 1=1"
            << "SELECT DISTINCT\r\n KRT_BASKET.ID\r\nFROM KRT_BASKET \r\nLEFT JOIN STOK on 1=1";
        // Here a name stands between WITH and the parenthesis, which tells a common table
        // expression from a table hint.
        QTest::newRow("cte is kept") << "WITH CTE (A) AS (SELECT 1) SELECT * FROM CTE"
                                     << "WITH CTE (A) AS (SELECT 1) SELECT * FROM CTE";
        // Only ISNULL followed by its arguments is the function; the second one is SQLite's
        // postfix operator and has to stay.
        QTest::newRow("isnull function") << "SELECT ISNULL(A,0) FROM T WHERE B ISNULL"
                                         << "SELECT IFNULL(A,0) FROM T WHERE B ISNULL";
        // The N is dropped only directly before a quote and as a word of its own: NN, N with a
        // blank after it and IN( all keep theirs.
        QTest::newRow("unicode literal")
            << "SELECT N'RESİM VAR', NN, N 'x', IN('a') FROM T WHERE IZAH=N'KAMPANYA FİYATI'"
            << "SELECT 'RESİM VAR', NN, N 'x', IN('a') FROM T WHERE IZAH='KAMPANYA FİYATI'";
        QTest::newRow("literals untouched") << "SELECT 'TOP 5 dbo.x WITH (NOLOCK)' FROM T -- TOP 3\n"
                                            << "SELECT 'TOP 5 dbo.x WITH (NOLOCK)' FROM T -- TOP 3\n";
        QTest::newRow("doubled quote") << "SELECT * FROM SIPARIS WHERE FISNO='A''TOP 1'"
                                       << "SELECT * FROM SIPARIS WHERE FISNO='A''TOP 1'";
        // LIMIT closes the statement it came from, so it lands before the semicolon and not at the
        // end of the text.
        QTest::newRow("statement end") << "SELECT TOP 2 A FROM T; SELECT 1"
                                       << "SELECT A FROM T LIMIT 2; SELECT 1";
    }
    void translatesForSqlite()
    {
        QFETCH(QString, tsql);
        QFETCH(QString, sqlite);
        QCOMPARE(SqlDialect::toSqlite(tsql), sqlite);
    }

    void findsParameters()
    {
        // Each name is listed once, at its first appearance and in the case written; the ones in
        // the literal and in the comment do not count.
        QCOMPARE(SqlDialect::parameterNames(
                     "UPDATE CARI SET OZELALAN5=:P WHERE ID=:id AND X=':NOT' AND Y=:P -- :C"),
                 QStringList({"P", "id"}));
        QStringList order;
        // Positional markers need one entry per occurrence, so unlike parameterNames the list
        // repeats names: :A and :a give two entries for two markers.
        QCOMPARE(SqlDialect::toPositional("SELECT :A, ':B', :c, :a", &order),
                 QString("SELECT ?, ':B', ?, ?"));
        QCOMPARE(order, QStringList({"A", "c", "a"}));
        // Time literals and casts are not parameters.
        QCOMPARE(SqlDialect::parameterNames("SELECT '12:30', X::INT FROM T"), QStringList());
    }

    // A call that leaves parameters to the procedure's defaults names the ones it sends, so that
    // no value lands on another parameter, and selects its outputs after its mark; its markers
    // are bound in the order the text has them.
    void callLeavingDefaultsNamesWhatItSends_data()
    {
        QTest::addColumn<bool>("returnsStatus");
        QTest::addColumn<QVector<bool>>("sent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<int>>("markers");
        // Parameter 3 (@D) goes both ways, so its value enters through the DECLARE, which stands
        // first in the text. Its marker therefore precedes those of @A and @C: 3, 0, 2. The
        // variable's number is the index plus one.
        QTest::newRow("one in the middle left")
            << true << QVector<bool>{true, false, true, true}
            << "DECLARE @B2B_RETURN INT, @B2B_OUT4 int = ?; EXEC @B2B_RETURN = dbo.P @A = ?, @C = ?, "
               "@D = @B2B_OUT4 OUTPUT; SELECT 0 AS B2B_CALL_OUTPUTS, @B2B_RETURN, @B2B_OUT4"
            << QVector<int>{3, 0, 2};
        QTest::newRow("the first left, no status")
            << false << QVector<bool>{false, true, false, false}
            << "EXEC dbo.P @B = ?; SELECT 0 AS B2B_CALL_OUTPUTS" << QVector<int>{1};
        QTest::newRow("none sent") << true << QVector<bool>{false, false, false, false}
                                   << "DECLARE @B2B_RETURN INT; EXEC @B2B_RETURN = dbo.P; SELECT 0 AS "
                                      "B2B_CALL_OUTPUTS, @B2B_RETURN"
                                   << QVector<int>{};
    }
    void callLeavingDefaultsNamesWhatItSends()
    {
        QFETCH(bool, returnsStatus);
        QFETCH(QVector<bool>, sent);
        QFETCH(QString, text);
        QFETCH(QVector<int>, markers);
        OdbcProcedure procedure;
        procedure.callName = QStringLiteral("dbo.P");
        procedure.returnsStatus = returnsStatus;
        for (const char* name : {"@A", "@B", "@C", "@D"})
            procedure.parameters.append(
                {QString::fromLatin1(name), QStringLiteral("int"), {}, OdbcParameters::Direction::In});
        // Only @D is an output, so outputs is {3} when it is sent and empty when it is left to its
        // default.
        procedure.parameters.last().direction = OdbcParameters::Direction::InOut;
        const OdbcProcedure::ExecCall call = procedure.execCall(sent);
        QCOMPARE(call.text, text);
        QCOMPARE(call.markers, markers);
        QCOMPARE(call.outputs, sent.last() ? QVector<int>{3} : QVector<int>{});
    }

    void normalisesProcedureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("version") << "MB_SIPARIS_INSERT_MT_B2B;1"
                                 << "MB_SIPARIS_INSERT_MT_B2B";
        QTest::newRow("owner") << "dbo.ZEP_EKSTRE"
                               << "ZEP_EKSTRE";
        QTest::newRow("both") << "[dbo].KRT_BASKET_INSERT;1"
                              << "KRT_BASKET_INSERT";
        QTest::newRow("plain") << "stoksearch"
                               << "stoksearch";
    }
    void normalisesProcedureNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(SqlDialect::procedureName(name), expected);
    }
};

QTEST_GUILESS_MAIN(TestSqlDialect)
#include "tst_sqldialect.moc"
