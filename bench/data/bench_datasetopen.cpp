// Opening a 100,000-row search result through the data module versus the same procedure body
// run raw through the SQLite C API in the same process. Prints both times and their ratio.
#include "benchsupport.h"
#include "standinfunctions.h"
#include "tdm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <vector>

namespace {

// The raw baseline: the same statement, every row stepped and every value copied out.
qint64 runRaw(const QString& path, const QString& body, int customerGroup, int* rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // SQLite keeps application functions per connection, so each run registers them again on its
    // fresh handle. This must come before the prepare below, which fails with "no such function"
    // for a name it cannot resolve.
    registerStandInFunctions(db);
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = body.toUtf8();
    // With a null tail pointer only the first statement in the body is compiled and run.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    // The index look-up needs the name with its @ prefix. It gives 0 for a name the statement
    // lacks, and binding to 0 sets nothing, which leaves the parameter NULL.
    sqlite3_bind_int64(statement, sqlite3_bind_parameter_index(statement, "@CARIGRUP"), customerGroup);
    std::vector<BenchSupport::Cell> cells;
    *rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        BenchSupport::copyRow(statement, cells);
        ++*rows;
    }
    sqlite3_finalize(statement);
    // Read after the finalize and before the close, so the time covers prepare, bind, stepping and
    // clean-up but neither opening nor closing the file.
    const qint64 elapsed = clock.nsecsElapsed();
    sqlite3_close(db);
    return elapsed;
}

// Reuses one dataset of the module for each run, hence the close before the procedure name and
// parameter are set again. Closing the previous result and reading the record count both fall
// inside the measured time.
qint64 runThroughDataModule(TDM& dm, int customerGroup, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    Dataset& result = *dm.TESTARA;
    result.close();
    result.setProcedureName(QStringLiteral("BENCH_ALL_PRODUCTS"));
    result.param(QStringLiteral("@CARIGRUP")).setValue(customerGroup);
    result.open();
    *rows = result.recordCount();
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // Declared before the data module, so it is destroyed after it: the folder with the database
    // goes only once the module is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    BenchSupport::createStandInDatabase(path, products);
    BenchSupport::installAllProductsProcedure(path);
    const QString body = BenchSupport::allProductsBody();
    QTextStream out(stdout);

    TDM dm;
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    dm.ErpConnection->setEngineRoute(route);
    // The database file's path travels as the Initial Catalog of a SQL Server style string.
    dm.ErpConnection->setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=") + path);
    dm.ErpConnection->open();
    const int customerGroup = 1;

    // Warm both paths once (page cache, prepared procedure table), then take the best of three.
    int rawRows = 0, moduleRows = 0;
    runRaw(path, body, customerGroup, &rawRows);
    runThroughDataModule(dm, customerGroup, &moduleRows);
    qint64 raw = std::numeric_limits<qint64>::max(), module = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        raw = qMin(raw, runRaw(path, body, customerGroup, &rawRows));
        module = qMin(module, runThroughDataModule(dm, customerGroup, &moduleRows));
    }
    if (rawRows != moduleRows)
        qFatal("row counts differ: %d raw, %d through the data module", rawRows, moduleRows);
    out << "rows: " << moduleRows << "\n";
    out << "raw SQLite C API:  " << raw / 1000000.0 << " ms\n";
    out << "data module open:  " << module / 1000000.0 << " ms\n";
    // The casts keep the fraction: 120 ms against 100 ms prints 1.200, where integer division
    // would give 1.
    out << "ratio (data module / raw): " << QString::number(double(module) / double(raw), 'f', 3)
        << "  (goal: at most 1.3)\n";
    return 0;
}
