#include "standinfixture.h"

#include "standingenerator.h"

#include <QtTest>
#include <sqlite3.h>

namespace {

sqlite3* openFile(const QString& path)
{
    sqlite3* db = nullptr;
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
    sqlite3* db = openFile(m_path);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        sqlite3_close(db);
        QFAIL(qPrintable(message));
    }
    sqlite3_close(db);
}

QVariant StandInFixture::scalar(const QString& sql)
{
    sqlite3* db = openFile(m_path);
    sqlite3_stmt* statement = nullptr;
    QVariant result;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER:
            result = qint64(sqlite3_column_int64(statement, 0));
            break;
        case SQLITE_FLOAT:
            result = sqlite3_column_double(statement, 0);
            break;
        case SQLITE_NULL:
            break;
        default:
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

Dataset* StandInFixture::open(const QString& sql, QObject* owner)
{
    auto* dataset = new Dataset(m_connection.get(), QStringLiteral("Fixture"), Dataset::Kind::Query, owner);
    dataset->setSql(sql);
    dataset->open();
    return dataset;
}
