// Every statement the client sends to the ERP, and every statement of the SQL Server kit, is
// T-SQL that sqlglot reads (tsqlcheck.py says what this sqlglot cannot read and how it is
// treated).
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

    QJsonObject check(const QString& sourceFolder)
    {
        QProcess checker;
        checker.start(m_python, {QDir(QString::fromLocal8Bit(qgetenv("B2B_SOURCE_DIR")))
                                     .filePath(QStringLiteral("tests/data/tsqlcheck.py")),
                                 sourceFolder});
        if (!checker.waitForFinished(120000) || checker.exitCode() != 0)
            qFatal("tsqlcheck.py failed: %s", checker.readAllStandardError().constData());
        return QJsonDocument::fromJson(checker.readAllStandardOutput()).object();
    }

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
        write(tree.filePath("client/orders/broken.cpp"),
              "void f() {\n"
              "    q.setSql(QStringLiteral(\"SELECT * FROM SIPARIS WHERE\"));\n"
              "    q.setSql(QStringLiteral(\"SELECT FISNO FROM SIPARIS \"\n"
              "                            \"WHERE ID=:ID\"));\n"
              "    lines << QStringLiteral(\"UPDATE SIPARIS SET\"), QStringLiteral(\"NOTLAR=:P WHERE "
              "ID=:ID\");\n"
              "}\n");
        write(tree.filePath("erp/sqlserver/50_BROKEN.sql"),
              "CREATE OR ALTER PROCEDURE dbo.BROKEN\n    @A INT\nAS\nBEGIN\n    SET NOCOUNT ON;\n"
              "    IF EXISTS (SELECT 1 FROM dbo.STOK WHERE ID = @A)\n        SELECT KOD FORM dbo.STOK;\n"
              "    UPDATE dbo.STOK SET KOD = N'x' WHERE ID = @A;\nEND;\nGO\n");
        const QJsonObject report = check(tree.path());
        QStringList failed;
        for (const QJsonValue& failure : report.value(QStringLiteral("failures")).toArray())
            failed << failure[QStringLiteral("sql")].toString();
        QCOMPARE(report.value(QStringLiteral("client")).toInt(), 3);
        QCOMPARE(failed, QStringList({"SELECT * FROM SIPARIS WHERE", "SELECT KOD FORM dbo.STOK"}));
    }
};

QTEST_GUILESS_MAIN(TestTsqlSyntax)
#include "tst_tsqlsyntax.moc"
