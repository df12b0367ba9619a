#include "standinfixture.h"

#include "sqlhelpers.h"
#include "standingenerator.h"

#include <sqlite3.h>

namespace {

sqlite3* openFile(const QString& path)
{
    sqlite3* db = nullptr;
    // qFatal ends the test program, so a caller gets an open handle or nothing.
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

} // namespace

StandInFixture::StandInFixture()
{
    m_path = m_dir.filePath(QStringLiteral("erp.db"));
    sqlite3* db = openFile(m_path);
    installStandInSchema(db);
    sqlite3_close(db);

    m_connection = std::make_unique<Connection>(QStringLiteral("ErpConnection"));
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    route.standInFolder = m_dir.path();
    m_connection->setEngineRoute(route);
    // The catalog carries the file's full path rather than a database name.
    m_connection->setConnectionString(
        QStringLiteral("Provider=SQLOLEDB.1;Password=x;User ID=sa;Initial Catalog=%1;Data Source=.")
            .arg(m_path));
    m_connection->open();
}

StandInFixture::~StandInFixture()
{
    m_connection->setReopenAfterDisconnect(false);
    m_connection->close();
}

void StandInFixture::exec(const QString& sql)
{
    Sql::exec(m_connection->driver(), sql);
}

QVariant StandInFixture::scalar(const QString& sql)
{
    return Sql::scalar(m_connection->driver(), sql);
}

Dataset* StandInFixture::open(const QString& sql, QObject* owner)
{
    // The dataset holds a plain pointer to the connection, so the fixture must outlive it. The
    // fixture keeps no reference, and without an owner the caller has to delete it.
    auto* dataset = new Dataset(m_connection.get(), QStringLiteral("Fixture"), Dataset::Kind::Query, owner);
    dataset->setSql(sql);
    dataset->open();
    return dataset;
}
