#include "connection.h"
#include "connectionstring.h"
#include "databaseerror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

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
    }

    void mapsToOdbc_data()
    {
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("port wins over instance")
            << "srv\\INST,1500"
            << "pw"
            << "DRIVER={FreeTDS};SERVER=srv;PORT=1500;DATABASE=ERP;UID=u;PWD=pw;WSID=WS;APP=B2BClient;"
               "TDS_Version=7.4;ClientCharset=UTF-8";
        QTest::newRow("instance without port")
            << "srv\\INST"
            << "pw"
            << "DRIVER={FreeTDS};SERVER=srv\\INST;DATABASE=ERP;UID=u;PWD=pw;WSID=WS;APP=B2BClient;"
               "TDS_Version=7.4;ClientCharset=UTF-8";
        QTest::newRow("braced password")
            << "srv,1433"
            << "a}b{c"
            << "DRIVER={FreeTDS};SERVER=srv;PORT=1433;DATABASE=ERP;UID=u;PWD={a}}b{c};WSID=WS;APP=B2BClient;"
               "TDS_Version=7.4;ClientCharset=UTF-8";
    }
    void mapsToOdbc()
    {
        QFETCH(QString, dataSource);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        const ConnectionString cs(QString("Provider=SQLOLEDB.1;Password=%1;User ID=u;Initial Catalog=ERP;"
                                          "Data Source=%2;Workstation ID=WS")
                                      .arg(password, dataSource));
        QCOMPARE(cs.toOdbc(EngineRoute{}), expected);
    }

    void unreachableSqlServerFailsWithDriverTextInBoundedTime()
    {
        // A port that nobody listens on: take one from the system and close it again.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();

        Connection connection("ErpConnection");
        EngineRoute route;
        route.engine = DatabaseEngine::SqlServer;
        route.loginTimeoutSeconds = 5;
        connection.setEngineRoute(route);
        connection.setConnectionString(
            QString("Provider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=ERP;Data Source=127.0.0.1,%1")
                .arg(port));
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            connection.open();
        } catch (const DatabaseError& error) {
            message = error.message();
        }
        QVERIFY2(!message.isEmpty(), "opening an unreachable server must fail");
        QVERIFY(!connection.isOpen());
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString("took %1 ms").arg(clock.elapsed())));
        qInfo() << "driver said:" << message;
    }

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
        QVERIFY(!QFile::exists(dir.filePath("NOPE.db")));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
