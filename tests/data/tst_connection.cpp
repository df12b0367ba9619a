#include "connection.h"
#include "connectionstring.h"
#include "databaseerror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// Slots ending in _data supply the rows for the slot of the same name. The tests share no members,
// so they can run singly or in any order.
class TestConnection : public QObject
{
    Q_OBJECT
private slots:
    void takesTheProviderStringApart()
    {
        const ConnectionString cs(
            "Provider=SQLOLEDB.1;Password=p@ss;Persist Security Info=True;User ID=b2b;Initial Catalog=ERPDB;"
            "Data Source=10.0.0.5\\SQLEXPRESS,1433;Use Procedure for Prepare=1;Auto Translate=True;"
            "Packet Size=4096;Workstation ID=BAYI-PC;Use Encryption for Data=False;"
            "Tag with column collation when possible=False");
        QCOMPARE(cs.provider(), QString("SQLOLEDB.1"));
        QCOMPARE(cs.password(), QString("p@ss"));
        QCOMPARE(cs.user(), QString("b2b"));
        QCOMPARE(cs.catalog(), QString("ERPDB"));
        QCOMPARE(cs.server(), QString("10.0.0.5"));
        QCOMPARE(cs.instance(), QString("SQLEXPRESS"));
        QCOMPARE(cs.port(), 1433);
        QCOMPARE(cs.workstation(), QString("BAYI-PC"));

        // A value with ';', a leading quote or blank comes back whole from its quoted form.
        for (const QString& password : QStringList{"a;b", "\"x\"", "'y", " pad ", "Ş;{}'\";"}) {
            // User and port are compared too because they follow the password: if the end of "a;b"
            // were found at its own ';', the rest of the string would be read wrongly even where
            // the password looked right.
            const ConnectionString quoted(
                "Provider=SQLOLEDB.1;Password=" + ConnectionString::quoted(password) +
                ";User ID=b2b;Data Source=srv,1433");
            QCOMPARE(quoted.password(), password);
            QCOMPARE(quoted.user(), QString("b2b"));
            QCOMPARE(quoted.port(), 1433);
        }
        // A value that needs no quoting stays as it is, so '@' alone adds no quotes.
        QCOMPARE(ConnectionString::quoted("p@ss"), QString("p@ss"));
    }

    // The password column holds the provider string's quoted form, so the outer quotes are gone
    // before the ODBC form is made: 'a}b' is read as a}b and then written {a}}b}, with the closing
    // brace doubled for Microsoft's driver. The expected text is the whole string, so the order of
    // the keywords counts as well.
    void mapsToOdbc_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("expected");
        const QString freeTdsTail = "WSID=WS;APP=B2BClient;TDS_Version=7.4;ClientCharset=UTF-8";
        QTest::newRow("FreeTDS: port wins over instance")
            << "FreeTDS"
            << "srv\\INST,1500"
            << "pw"
            << ""
            << "DRIVER={FreeTDS};SERVER=srv;PORT=1500;DATABASE=ERP;UID=u;PWD=pw;" + freeTdsTail;
        // With no port to decide, the instance stays in SERVER and no PORT is written. Adding the
        // default port here would contradict the instance.
        QTest::newRow("FreeTDS: instance without port")
            << "FreeTDS"
            << "srv\\INST"
            << "pw"
            << ""
            << "DRIVER={FreeTDS};SERVER=srv\\INST;DATABASE=ERP;UID=u;PWD=pw;" + freeTdsTail;
        // Neither port nor instance is given, so the port is spelled out as 1433.
        QTest::newRow("FreeTDS: server alone, on SQL Server's port")
            << "FreeTDS"
            << "srv"
            << "pw"
            << ""
            << "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE=ERP;UID=u;PWD=pw;" + freeTdsTail;
        // The ';' forces braces around the value, while the '{' inside is left single. The route's
        // own attributes go last, after the fixed tail.
        QTest::newRow("FreeTDS: braced password, encryption asked for")
            << "FreeTDS"
            << "srv,1433"
            << "\"a;b{c\""
            << "Encryption=require"
            << "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE=ERP;UID=u;PWD={a;b{c};" + freeTdsTail +
                   ";Encryption=require";
        // Microsoft's driver has no PORT keyword and would drop the instance of a bare server.
        QTest::newRow("Microsoft: host,port")
            << "ODBC Driver 18 for SQL Server"
            << "10.0.0.5,1433"
            << "'a}b'"
            << "Encrypt=yes;TrustServerCertificate=yes"
            << "DRIVER={ODBC Driver 18 for SQL Server};SERVER=10.0.0.5,1433;DATABASE=ERP;UID=u;PWD={a}}b};"
               "WSID=WS;APP=B2BClient;Encrypt=yes;TrustServerCertificate=yes";
        QTest::newRow("Microsoft: instance and port")
            << "ODBC Driver 18 for SQL Server"
            << "srv\\INST,1500"
            << "pw"
            << ""
            << "DRIVER={ODBC Driver 18 for SQL Server};SERVER=srv\\INST,1500;DATABASE=ERP;UID=u;PWD=pw;"
               "WSID=WS;APP=B2BClient";
        // The driver is given as a library path, not a registered name. It still gets Microsoft's
        // form: TDS_Version and ClientCharset, which the FreeTDS rows carry, are absent.
        QTest::newRow("Microsoft by its library: instance")
            << "/opt/microsoft/msodbcsql18/lib64/libmsodbcsql-18.3.so.2.1"
            << "srv\\INST"
            << "pw"
            << ""
            << "DRIVER={/opt/microsoft/msodbcsql18/lib64/libmsodbcsql-18.3.so.2.1};SERVER=srv\\INST;"
               "DATABASE=ERP;UID=u;PWD=pw;WSID=WS;APP=B2BClient";
    }
    void mapsToOdbc()
    {
        QFETCH(QString, driver);
        QFETCH(QString, dataSource);
        QFETCH(QString, password);
        QFETCH(QString, attributes);
        QFETCH(QString, expected);
        // The two-argument arg() fills both places in one pass, so a password containing "%2"
        // would not be replaced by the data source.
        const ConnectionString cs(QString("Provider=SQLOLEDB.1;Password=%1;User ID=u;Initial Catalog=ERP;"
                                          "Data Source=%2;Workstation ID=WS")
                                      .arg(password, dataSource));
        EngineRoute route;
        route.odbcDriver = driver;
        route.odbcAttributes = attributes;
        QCOMPARE(cs.toOdbc(route), expected);
    }

    void requiredEncryptionIsAskedInEachDriversWords_data()
    {
        // Only the end of the result is compared. An empty tail marks a driver for which toOdbc()
        // has to throw.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("tail");
        QTest::newRow("FreeTDS") << "FreeTDS"
                                 << ";TDS_Version=7.4;ClientCharset=UTF-8;Encryption=require";
        // Driver 17 encrypts only when asked, and 18 checks the certificate only when not told to trust it.
        QTest::newRow("Microsoft") << "ODBC Driver 17 for SQL Server"
                                   << ";APP=B2BClient;Encrypt=yes;TrustServerCertificate=no";
        QTest::newRow("unknown driver") << "SomeOtherDriver" << QString();
    }
    void requiredEncryptionIsAskedInEachDriversWords()
    {
        QFETCH(QString, driver);
        QFETCH(QString, tail);
        const ConnectionString cs(
            "Provider=SQLOLEDB.1;Password=pw;User ID=u;Initial Catalog=ERP;Data Source=srv");
        EngineRoute route;
        route.odbcDriver = driver;
        // No attributes are set on the route, so the encryption keywords in the result come from
        // this flag and the driver's name alone.
        route.requireEncryption = true;
        if (tail.isEmpty()) // a driver whose words are not known is not connected unencrypted
            QVERIFY_THROWS_EXCEPTION(DatabaseError, cs.toOdbc(route));
        else
            QVERIFY2(cs.toOdbc(route).endsWith(tail), qPrintable(cs.toOdbc(route)));
    }

    void unreachableSqlServerFailsWithDriverTextInBoundedTime()
    {
        // A port that nobody listens on: take one from the system and close it again.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The port is read before close(), since a QTcpServer that no longer listens reports port
        // 0.
        const quint16 port = probe.serverPort();
        probe.close();

        Connection connection("ErpConnection");
        EngineRoute route;
        route.engine = DatabaseEngine::SqlServer;
        route.odbcDriver = QStringLiteral("FreeTDS");
        // The limit checked at the end is 60 seconds, far above these 5, so a slow machine passes
        // and only a real hang fails.
        route.loginTimeoutSeconds = 5;
        connection.setEngineRoute(route);
        connection.setConnectionString(
            QString("Provider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=ERP;Data Source=127.0.0.1,%1")
                .arg(port));
        QElapsedTimer clock;
        clock.start();
        // Stays empty if open() throws nothing, so the text check below also catches an unexpected
        // success.
        QString message;
        try {
            connection.open();
        } catch (const DatabaseError& error) {
            message = error.message();
        }
        // FreeTDS itself (registered as "FreeTDS" by Debian's tdsodbc) says it could not connect.
        QVERIFY2(message.contains("08001: [FreeTDS][SQL Server]Unable to connect"), qPrintable(message));
        QVERIFY(!connection.isOpen());
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString("took %1 ms").arg(clock.elapsed())));
    }

    void missingDriverIsNamed()
    {
        Connection connection("ErpConnection");
        EngineRoute route;
        route.engine = DatabaseEngine::SqlServer;
        // The letters outside ASCII have to come back unchanged in the message, which carries the
        // client's own line first and the driver manager's line after it.
        route.odbcDriver = "B2B Olmayan Sürücü";
        connection.setEngineRoute(route);
        connection.setConnectionString(
            "Provider=SQLOLEDB.1;Password=x;User ID=u;Initial Catalog=ERP;Data Source=127.0.0.1,1");
        try {
            connection.open();
            QFAIL("a driver that is not installed connected");
        } catch (const DatabaseError& error) {
            // unixODBC takes an unregistered name for a library it cannot open.
            QVERIFY2(error.message().startsWith("01000: ODBC sürücüsü bulunamadı: B2B Olmayan Sürücü\n01000: "
                                                "[unixODBC][Driver Manager]Can't open lib"),
                     qPrintable(error.message()));
        }
        QVERIFY(!connection.isOpen());
    }

    // A bare catalog name becomes folder, name and ".db". A catalog that is already an absolute
    // path is used as it stands, even though the route has a folder.
    void standInFileResolution()
    {
        EngineRoute route;
        route.standInFolder = "/srv/erp";
        QCOMPARE(ConnectionString("Initial Catalog=VELMORA").standInFile(route),
                 QString("/srv/erp/VELMORA.db"));
        QCOMPARE(ConnectionString("Initial Catalog=/tmp/x.db").standInFile(route), QString("/tmp/x.db"));
    }

    void missingStandInIsAnErrorNotANewDatabase()
    {
        QTemporaryDir dir;
        Connection connection("ErpConnection");
        EngineRoute route;
        route.engine = DatabaseEngine::StandIn;
        route.standInFolder = dir.path();
        connection.setEngineRoute(route);
        connection.setConnectionString("Provider=SQLOLEDB.1;Initial Catalog=NOPE");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open());
        // SQLite's ordinary open creates a file that does not exist, so the exception alone would
        // not prove that no empty database was left behind.
        QVERIFY(!QFile::exists(dir.filePath("NOPE.db")));
    }
};

// The tests need no display: this main creates a QCoreApplication. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
