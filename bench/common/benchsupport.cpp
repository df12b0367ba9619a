#include "benchsupport.h"

#include "standingenerator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <sqlite3.h>

namespace BenchSupport {

void createStandInDatabase(const QString& path, int products)
{
    StandInOptions options;
    options.products = products;
    options.customers = 20;
    options.movements = 1000;
    QElapsedTimer build;
    build.start();
    createStandIn(path, options);
    QTextStream(stdout) << "stand-in with " << products << " products generated in " << build.elapsed() << " ms\n";
}

QString allProductsBody()
{
    QFile tail(QStringLiteral(":/erp/procedures/search_result.sql"));
    if (!tail.open(QIODevice::ReadOnly))
        qFatal("search result body not found");
    return QStringLiteral("WITH ARAMA(ID) AS (SELECT ID FROM STOK)\n") + QString::fromUtf8(tail.readAll());
}

void installAllProductsProcedure(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO STANDIN_PROCEDURES (NAME, PARAMS, BODY) VALUES ('BENCH_ALL_PRODUCTS', "
                       "'@CARIGRUP INTEGER', ?)",
                       -1, &insert, nullptr);
    const QByteArray body = allProductsBody().toUtf8();
    sqlite3_bind_text(insert, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void copyRow(sqlite3_stmt* statement, std::vector<Cell>& cells)
{
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
            cells.emplace_back(static_cast<long long>(sqlite3_column_int64(statement, c)));
            break;
        case SQLITE_FLOAT:
            cells.emplace_back(sqlite3_column_double(statement, c));
            break;
        case SQLITE_NULL:
            cells.emplace_back(std::monostate{});
            break;
        default:
            cells.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                           sqlite3_column_bytes(statement, c)));
        }
    }
}

} // namespace BenchSupport
