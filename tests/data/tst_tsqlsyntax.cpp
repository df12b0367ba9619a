// Every statement the client sends to the ERP, and every statement of the SQL Server kit, is
// T-SQL that sqlglot reads (tsqlcheck.py says what this sqlglot cannot read and how it is
// treated), has none of the faults of form that SQL Server shows and SQLite hides (sargable
// conditions, Unicode literals, divisions, UNION ALL, explicit columns; the kit's scripts' heads
// and guarded grants), and no sub-query the client takes as one value can give several rows; the kit's
// database role grants exactly the rights those statements need (rolecheck.py); every procedure the client
// calls has, in the kit and in the stand-in, the parameters it binds and the columns it reads
// (contractcheck.py).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestTsqlSyntax : public QObject
{
    Q_OBJECT

    // Debian's own Python, with its python3-sqlglot; another python3 may come first on the PATH.
    const QString m_python = QStringLiteral("/usr/bin/python3");

    // Faults a script finds come back inside the report, with exit code 0; another code or two
    // minutes without an end means that the script itself failed, and qFatal then ends the whole
    // run. Output that is no JSON gives an empty object, whose counts read as 0.
    QJsonObject check(const QString& sourceFolder, const char* script = "tsqlcheck.py")
    {
        QProcess checker;
        checker.start(m_python, {QDir(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR")))
                                     .filePath(QStringLiteral("tests/data/") + QLatin1String(script)),
                                 sourceFolder});
        if (!checker.waitForFinished(120000) || checker.exitCode() != 0)
            qFatal("%s failed: %s", script, checker.readAllStandardError().constData());
        return QJsonDocument::fromJson(checker.readAllStandardOutput()).object();
    }

    // A key the report lacks gives an empty list, just as a report without faults does. The slots
    // on the real tree therefore also ask for counts or known entries.
    static QStringList texts(const QJsonValue& array)
    {
        QStringList list;
        for (const QJsonValue& value : array.toArray())
            list << value.toString();
        return list;
    }

    // "where: rule: statement" of every fault of form the check found.
    static QStringList formFaults(const QJsonObject& report)
    {
        QStringList faults;
        for (const QJsonValue& fault : report.value(QStringLiteral("form")).toArray())
            faults << fault[QStringLiteral("where")].toString() + QStringLiteral(": ") +
                          fault[QStringLiteral("rule")].toString() + QStringLiteral(": ") +
                          fault[QStringLiteral("sql")].toString();
        return faults;
    }

    // Makes the missing folders and replaces a file that is already there. QVERIFY returns from
    // this function only: the test is marked as failed, but the caller goes on.
    static void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        QProcess probe;
        // Importing the module is the whole probe; if it fails, the skip here keeps every slot
        // from running.
        probe.start(m_python, {QStringLiteral("-c"), QStringLiteral("import sqlglot")});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            QSKIP("Debian's python3-sqlglot is not installed");
    }

    void clientAndKitStatementsAreTsql()
    {
        const QJsonObject report = check(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR")));
        for (const QJsonValue& failure : report.value(QStringLiteral("failures")).toArray())
            qWarning().noquote() << failure[QStringLiteral("where")].toString() << "\n"
                                 << failure[QStringLiteral("sql")].toString() << "\n"
                                 << failure[QStringLiteral("error")].toString();
        QCOMPARE(report.value(QStringLiteral("failures")).toArray().size(), 0);
        for (const QJsonValue& found : report.value(QStringLiteral("several_rows")).toArray())
            qWarning().noquote() << found[QStringLiteral("where")].toString()
                                 << "may give several rows:" << found[QStringLiteral("sql")].toString();
        QCOMPARE(report.value(QStringLiteral("several_rows")).toArray().size(), 0);
        const QStringList form = formFaults(report);
        for (const QString& fault : form)
            qWarning().noquote() << fault;
        QCOMPARE(form.size(), 0);
        // The basket statement, the order road's statements, the kit's procedure bodies.
        QVERIFY(report.value(QStringLiteral("client")).toInt() >= 30);
        QVERIFY(report.value(QStringLiteral("kit")).toInt() >= 30);
        qInfo().noquote() << "not read by sqlglot" << report.value(QStringLiteral("sqlglot")).toString()
                          << ":"
                          << QJsonDocument(report.value(QStringLiteral("unread")).toObject())
                                 .toJson(QJsonDocument::Compact);
    }

    void faultsAreFoundWhereTheyAre()
    {
        QTemporaryDir tree;
        // Laid out like the real tree. The client file holds four statements: one broken off after
        // WHERE, one spread over adjoining literals, one given as two list entries, and one with
        // four sub-queries each taken as a single value. Only the first is bad syntax.
        write(
            tree.filePath("client/orders/broken.cpp"),
            "void f() {\n"
            "    q.setSql(QStringLiteral(\"SELECT * FROM SIPARIS WHERE\"));\n"
            "    q.setSql(QStringLiteral(\"SELECT FISNO FROM SIPARIS \"\n"
            "                            \"WHERE ID=:ID\"));\n"
            "    lines << QStringLiteral(\"UPDATE SIPARIS SET\"), QStringLiteral(\"NOTLAR=:P WHERE "
            "ID=:ID\");\n"
            "    q.setSql(QStringLiteral(\"SELECT KOD FROM STOK LEFT JOIN DOVIZ ON DOVIZ.ID=(SELECT DOVIZID "
            "FROM STK_FIYAT WHERE STK_FIYAT.STOKID=STOK.ID) LEFT JOIN GRUP ON GRUP.ID=(SELECT TOP 1 ID FROM "
            "GRUP WHERE TIP=11 ORDER BY ID) WHERE STOK.ID=(SELECT MAX(STOKID) FROM STK_FIYAT) AND "
            "STOK.KOD=(SELECT KOD FROM STOK S WHERE S.ID=:ID)\"));\n"
            "}\n");
        // FORM for FROM, inside an IF of a procedure body. The sound UPDATE after it shows that
        // the fault is pinned to its own statement and not to the procedure.
        write(tree.filePath("erp/sqlserver/50_BROKEN.sql"),
              "CREATE OR ALTER PROCEDURE dbo.BROKEN\n    @A INT\nAS\nBEGIN\n    SET NOCOUNT ON;\n"
              "    IF EXISTS (SELECT 1 FROM dbo.STOK WHERE ID = @A)\n        SELECT KOD FORM dbo.STOK;\n"
              "    UPDATE dbo.STOK SET KOD = N'x' WHERE ID = @A;\nEND;\nGO\n");
        const QJsonObject report = check(tree.path());
        QStringList failed;
        for (const QJsonValue& failure : report.value(QStringLiteral("failures")).toArray())
            failed << failure[QStringLiteral("sql")].toString();
        // Four and not more: literals that make up one statement must be joined before they are
        // counted.
        QCOMPARE(report.value(QStringLiteral("client")).toInt(), 4);
        QCOMPARE(failed, QStringList({"SELECT * FROM SIPARIS WHERE", "SELECT KOD FORM dbo.STOK"}));
        // Of the sub-queries taken as one value, only the price row of a product may give several.
        QStringList several;
        for (const QJsonValue& found : report.value(QStringLiteral("several_rows")).toArray())
            several << found[QStringLiteral("sql")].toString();
        // The other three are bounded by TOP 1, by MAX without grouping, and by the match on the
        // product's ID. The report gives the text as rewritten by the checker, with blanks around
        // '=' that the source does not have.
        QCOMPARE(several, QStringList({"(SELECT DOVIZID FROM STK_FIYAT WHERE STK_FIYAT.STOKID = STOK.ID)"}));
    }

    void faultsOfFormAreFoundWhereTheyAre()
    {
        // Each statement shows one fault SQL Server has and SQLite hides, beside its sound form.
        QTemporaryDir tree;
        write(tree.filePath("client/catalogue/forms.cpp"),
              "void f() {\n"
              "    q.setSql(QStringLiteral(\"SELECT KOD FROM STOK WHERE LEFT(KOD,3)=:K OR "
              "CHARINDEX(:A,ADI)>0\"));\n"
              "    q.setSql(QStringLiteral(\"SELECT KOD FROM STOK WHERE KOD LIKE :K\"));\n"
              "    q.setSql(QStringLiteral(\"SELECT ID FROM GRUP WHERE IZAH='KAMPANYA FİYATI' OR "
              "IZAH=N'RESİM VAR' "
              "OR KOD='VAR'\"));\n"
              "    q.setSql(QStringLiteral(\"SELECT FIYAT*(1+(KDV.ORAN/100)), FIYAT/(1+KDV.ORAN/100.0) FROM "
              "KDV\"));\n"
              "    q.setSql(QStringLiteral(\"SELECT ID FROM STOK UNION SELECT ID FROM CARI UNION ALL SELECT "
              "ID FROM "
              "GRUP\"));\n"
              "    q.setSql(QStringLiteral(\"select S.*,KOD AS URUNKOD,T.ADI FROM VW_SHM_HAREKET S LEFT JOIN "
              "STOK T "
              "ON T.ID=S.ORJINAL_STOK_ID\"));\n"
              "    q.setSql(QStringLiteral(\"SELECT KOD, ADI FROM STOK S JOIN KDV K ON K.ID=S.KDVID\"));\n"
              "}\n");
        // A script without its heads, a star over the ERP's view in a common table expression (over
        // the statement's own one is sound) and in a view, a prefix by LEFT() (a table variable's is
        // not STOK's), a grant on what the script neither checks nor made.
        write(tree.filePath("erp/sqlserver/10_A.sql"),
              "CREATE OR ALTER PROCEDURE dbo.A\n    @W VARCHAR(200)\nAS\nBEGIN\n"
              "    DECLARE @K TABLE (V VARCHAR(200));\n"
              "    WITH H AS (SELECT H.*, K.ID FROM dbo.VW_CARI_HAREKET H JOIN dbo.VW_CARI_KART K ON K.ID = "
              "H.HAR_CARI_ID),\n"
              "    B AS (SELECT * FROM H)\n"
              "    SELECT TOP (1) ID FROM dbo.STOK S\n"
              "    WHERE LEFT(ISNULL(S.KOD, ''), LEN(@W)) = @W\n"
              "      AND EXISTS (SELECT 1 FROM @K WHERE LEFT(V, 4) = 'Kod:')\n"
              "      AND S.OZELALAN1 LIKE @W + '%';\nEND;\nGO\n"
              "GRANT EXECUTE ON dbo.A TO B2B_ISTEMCI;\n"
              "GRANT SELECT ON dbo.STOK TO B2B_ISTEMCI;\n"
              "IF OBJECT_ID(N'dbo.CARI') IS NOT NULL\n    GRANT SELECT ON dbo.CARI TO B2B_ISTEMCI;\nGO\n"
              "CREATE OR ALTER VIEW dbo.V\nAS\nSELECT S.* FROM dbo.STOK S;\nGO\n");
        write(tree.filePath("erp/sqlserver/optional/20_B.sql"),
              "-- Heads, then an option turned off.\nSET QUOTED_IDENTIFIER ON;\nSET ANSI_NULLS ON;\nGO\n"
              "SET ANSI_NULLS OFF;\nGO\n");
        QCOMPARE(
            formFaults(check(tree.path())),
            QStringList({"client/catalogue/forms.cpp: sargable: LEFT(KOD, 3)",
                         "client/catalogue/forms.cpp: sargable: STR_POSITION(ADI, @A)",
                         "client/catalogue/forms.cpp: unicode: 'KAMPANYA FİYATI'",
                         "client/catalogue/forms.cpp: division: KDV.ORAN / 100",
                         "client/catalogue/forms.cpp: union: UNION",
                         "client/catalogue/forms.cpp: unqualified: KOD",
                         "erp/sqlserver/10_A.sql: sargable: LEFT(COALESCE(S.KOD, ''), LENGTH(@W))",
                         "erp/sqlserver/10_A.sql: star: SELECT H.*, K.ID FROM dbo.VW_CARI_HAREKET AS H JOIN "
                         "dbo.VW_CARI_KART AS K ON K.I",
                         "erp/sqlserver/10_A.sql: star: SELECT S.* FROM dbo.STOK AS S",
                         "erp/sqlserver/10_A.sql: heads: CREATE OR ALTER PROCEDURE dbo.A",
                         "erp/sqlserver/10_A.sql: grant: GRANT SELECT ON dbo.STOK TO B2B_ISTEMCI",
                         "erp/sqlserver/optional/20_B.sql: heads: SET ANSI_NULLS OFF"}));
    }

    void procedureContractHoldsInKitAndStandIn()
    {
        const QJsonObject report =
            check(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR")), "contractcheck.py");
        QCOMPARE(texts(report[QStringLiteral("faults")]), QStringList());
        // An empty list of faults counts only when the comparisons were really made.
        QVERIFY(report[QStringLiteral("checks")].toInt() > 400);
    }

    void contractCheckFindsWhatDrifted()
    {
        // A copy of the kit, the stand-in and the client, each changed where a real change could
        // break the contract.
        QTemporaryDir tree;
        const QDir source(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR")));
        QDir().mkpath(tree.filePath("erp"));
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-r"), source.filePath("erp/sqlserver"),
                                          source.filePath("erp/procedures"), tree.filePath("erp")});
        QVERIFY(copy.waitForFinished(60000) && copy.exitCode() == 0);
        copy.start(QStringLiteral("cp"), {QStringLiteral("-r"), source.filePath("client"), tree.path()});
        QVERIFY(copy.waitForFinished(60000) && copy.exitCode() == 0);
        auto edit = [&](const char* file, const QString& from, const QString& to) {
            QFile f(tree.filePath(QLatin1String(file)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(f.readAll());
            f.close();
            QVERIFY2(text.contains(from), file);
            write(f.fileName(), text.replace(from, to).toUtf8());
        };
        edit("erp/sqlserver/22_MB_SIPARIS_INSUPD_DT.sql", "@FIYAT DECIMAL(18, 6),", "@FIYAT DECIMAL(18, 4),");
        edit("erp/sqlserver/21_MB_SIPARIS_INSERT_MT_B2B.sql", "@CARIADI NVARCHAR(60)",
             "@CARIADI NVARCHAR(40)");
        edit("erp/sqlserver/22_MB_SIPARIS_INSUPD_DT.sql", "@ACIKLAMA NVARCHAR(100) = NULL,",
             "@ACIKLAMA NVARCHAR(100),");
        edit("erp/procedures/MB_SIPARIS_INSUPD_DT.sql", "@SIPFISID INTEGER", "@SIPFISNO INTEGER");
        edit("erp/procedures/search_result.sql", "       U.RESIMDURUM,\n       U.KAMPANYADURUMU",
             "       U.RESIMDURUM");
        edit("client/domain/ordersubmission.cpp", "set(\"@ODURUMU\", 0);",
             "set(\"@ODURUMU\", 0);\n    set(\"@YENI\", 1);");
        const QJsonObject report = check(tree.path(), "contractcheck.py");
        const QStringList faults = texts(report[QStringLiteral("faults")]);
        QCOMPARE(faults.size(), 10);
        // The title shorter than the order cuts it: Microsoft's driver would refuse the order.
        QVERIFY(faults.contains(
            "kit: MB_SIPARIS_INSERT_MT_B2B @CARIADI is NVARCHAR(40), the order cuts it to 60"));
        // The client sends only what it sets: a parameter it never sets needs a default.
        QVERIFY(faults.contains(
            "kit: MB_SIPARIS_INSUPD_DT @ACIKLAMA is never set by the client and has no default"));
        QVERIFY(faults.contains("stand-in: reklamsearch returns no column KAMPANYADURUMU"));
        QVERIFY(faults.contains("kit: MB_SIPARIS_INSERT_MT_B2B @CARIADI declared NVARCHAR(40), shorter than "
                                "the client's NVARCHAR(60)"));
        QVERIFY(faults.contains("kit: MB_SIPARIS_INSUPD_DT @FIYAT declared DECIMAL(18, 4), the client binds "
                                "DECIMAL(18,6)"));
        QVERIFY(faults.contains("stand-in: MB_SIPARIS_INSUPD_DT has no parameter @SIPFISID"));
        QVERIFY(faults.contains("client: @YENI is bound but not in the contract table"));
    }

    void roleGrantsExactlyWhatTheClientNeeds()
    {
        const QJsonObject report = check(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR")), "rolecheck.py");
        // Missing rights are those the statements need and the role lacks; unneeded ones are
        // granted without a use. Both must be empty for the grants to fit exactly.
        QCOMPARE(texts(report[QStringLiteral("missing")]), QStringList());
        QCOMPARE(texts(report[QStringLiteral("unneeded")]), QStringList());
        // The order road's writes are among the needs, found where the client makes them.
        const QJsonObject needed = report[QStringLiteral("needed")].toObject();
        // Each need maps to the files it comes from, so this also pins basket.cpp as the only
        // place that deletes basket lines.
        QCOMPARE(texts(needed[QStringLiteral("DELETE KRT_BASKET")]),
                 QStringList({"client/domain/basket.cpp"}));
        QVERIFY(needed.contains(QStringLiteral("EXECUTE MB_SIPARIS_INSERT_MT_B2B")));
        QVERIFY(needed.contains(QStringLiteral("UPDATE SIP_HAR")));
    }

    void roleCheckFindsBothKindsOfMismatch()
    {
        QTemporaryDir tree;
        // Each line tries one way of finding a need: a statement completed by a constant,
        // lower-case SQL, a FROM in a comment and in a message that must not count, a procedure
        // name with ";1" behind it, a table named only through setUpdateTable, and an UPDATE of a
        // single column.
        write(tree.filePath("client/orders/notes.cpp"),
              "const QString Rows = QStringLiteral(\"FROM SIPARIS WHERE CARIID=:C\");\n"
              "void f() {\n"
              "    q.setSql(QStringLiteral(\"SELECT * \") + Rows);\n"
              "    q.setSql(QStringLiteral(\"delete from KRT_BASKET where ID=:ID\"));\n"
              "    // Prose that says FROM nothing is no table: \"read from the file\"\n"
              "    m.showMessage(QStringLiteral(\"Sipariş from the dealer\"));\n"
              "    d = makeDataset(QStringLiteral(\"Ekstre\"), K::Procedure, "
              "QStringLiteral(\"ZEP_EKSTRE;1\"));\n"
              "    d->setUpdateTable(QStringLiteral(\"SIP_HAR\"), QStringLiteral(\"ID\"));\n"
              "    q.setSql(QStringLiteral(\"UPDATE CARI SET OZELALAN5=:P WHERE ID=:ID\"));\n"
              "}\n");
        // The commented-out GRANT must not count, so SELECT on KRT_BASKET turns up as missing.
        // STOK is granted though no line of the client file touches it.
        write(tree.filePath("erp/sqlserver/40_B2B_ISTEMCI.sql"),
              "GRANT EXECUTE ON dbo.ZEP_EKSTRE TO B2B_ISTEMCI;\n"
              "GRANT SELECT ON dbo.SIPARIS TO B2B_ISTEMCI;\n"
              "GRANT SELECT, UPDATE ON dbo.SIP_HAR TO B2B_ISTEMCI;\n"
              "-- GRANT SELECT ON dbo.KRT_BASKET TO B2B_ISTEMCI;\n"
              "GRANT SELECT, INSERT ON dbo.STOK TO B2B_ISTEMCI;\n"
              "GRANT SELECT, UPDATE ON dbo.CARI TO B2B_ISTEMCI;\n");
        const QJsonObject report = check(tree.path(), "rolecheck.py");
        // A DELETE with a WHERE clause has to read the table too, so the one statement needs both
        // rights.
        QCOMPARE(texts(report[QStringLiteral("missing")]),
                 QStringList({"DELETE KRT_BASKET", "SELECT KRT_BASKET"}));
        // UPDATE on the whole of CARI where the client sets one column of it is too much.
        QCOMPARE(texts(report[QStringLiteral("unneeded")]),
                 QStringList({"INSERT STOK", "SELECT STOK", "UPDATE CARI"}));
        // The need is recorded down to the column. It is not among the missing ones, since the
        // grant on the whole table covers it.
        QVERIFY(
            report[QStringLiteral("needed")].toObject().contains(QStringLiteral("UPDATE CARI (OZELALAN5)")));
    }
};

// The slots only start processes and read files, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestTsqlSyntax)
#include "tst_tsqlsyntax.moc"
