/*
 * Prepares the database a benchmark runs on and provides the plain SQLite baseline its screens are
 * measured against. A benchmark first creates ScreenApplication, then StandIn, which reuses an
 * existing file or starts the same program as a child to generate one; openAsDemoDealer then
 * connects the data module to that file. For the baseline, procedureBody fetches a procedure's SQL
 * text from the file and runProcedureRaw executes it statement by statement, collecting the rows
 * through copyRow. Failures that are checked here end the process through qFatal, so no figures
 * are printed for a run that hit one.
 */
#include "benchsupport.h"

#include "standingenerator.h"
#include "tdm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QTextStream>
#include <QVariant>
#include <sqlite3.h>

namespace BenchSupport {

// Generates in the calling process, so the generator's memory counts towards that process's peak,
// unlike with StandIn.
void createStandInDatabase(const QString& path, int products)
{
    StandInOptions options;
    options.products = products;
    options.customers = 20;
    options.movements = 1000;
    QElapsedTimer build;
    build.start();
    createStandIn(path, options);
    QTextStream(stdout) << "stand-in with " << products << " products generated in " << build.elapsed()
                        << " ms\n";
}

// Puts a list of every product ID under the name ARAMA in front of the shared result query. The
// resource text must therefore continue this WITH clause and take its products from ARAMA.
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
    // The body is bound as a value, so quotes inside it need no escaping.
    const QByteArray body = allProductsBody().toUtf8();
    sqlite3_bind_text(insert, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Appends without clearing, so the rows lie one after another: column c of row r is at r * columns
// + c. A NULL adds an empty cell to keep that layout.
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
        // Text and blobs are both copied by byte length, so a zero byte inside does not cut the
        // value short.
        default:
            cells.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                           sqlite3_column_bytes(statement, c)));
        }
    }
}

// Uses a read-only connection of its own, closed before returning. A missing procedure and an
// empty body both end the process, so callers always get some SQL.
QByteArray procedureBody(const QString& path, const char* name)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT BODY FROM STANDIN_PROCEDURES WHERE NAME = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    QByteArray body;
    // The bytes are copied into the array here because finalizing the statement releases SQLite's
    // own.
    if (sqlite3_step(statement) == SQLITE_ROW)
        body = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                          sqlite3_column_bytes(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (body.isEmpty())
        qFatal("procedure %s not found", name);
    return body;
}

// The raw baseline: the body's statements in order, parameters bound by name, assignment
// statements (all columns named @...) setting variables, the result statement's rows copied.
qint64 runProcedureRaw(sqlite3* db, const QByteArray& body, QHash<QByteArray, QVariant> values, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    // Holds every copied row until the function returns, which is what raises the peak memory. It
    // is freed after the clock has been read.
    std::vector<Cell> cells;
    *rows = 0;
    const char* tail = body.constData();
    const char* end = tail + body.size();
    while (tail < end) {
        sqlite3_stmt* statement = nullptr;
        // Compiles the first statement of the remaining text and moves tail behind it, which is
        // what advances the loop.
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &statement, &tail) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        // Only white space or a comment was left, so there is nothing to run or finalize.
        if (!statement)
            continue;
        // Parameters are numbered from 1. The + 1 on the name skips its prefix, so "@T1" is looked
        // up as "t1"; the body must use named parameters only. A name without a value is bound as
        // NULL.
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
            const QVariant value =
                values.value(QByteArray(sqlite3_bind_parameter_name(statement, i) + 1).toLower());
            if (value.isNull())
                sqlite3_bind_null(statement, i);
            else if (value.typeId() == QMetaType::Int)
                sqlite3_bind_int64(statement, i, value.toInt());
            else {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(statement, i, text.constData(), text.size(), SQLITE_TRANSIENT);
            }
        }
        const int columns = sqlite3_column_count(statement);
        // Only the first column's name is tested, so a statement must not mix variables with
        // result columns.
        const bool assignment = columns > 0 && sqlite3_column_name(statement, 0)[0] == '@';
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (assignment) {
                for (int c = 0; c < columns; ++c) {
                    const QByteArray name = QByteArray(sqlite3_column_name(statement, c) + 1).toLower();
                    const int type = sqlite3_column_type(statement, c);
                    // Later statements see the new value; with several rows the last one wins, and
                    // with none the variable keeps its old value. values is a copy, so the
                    // caller's map is unchanged and the next run starts from the same parameters.
                    values[name] = type == SQLITE_NULL ? QVariant()
                                   : type == SQLITE_INTEGER
                                       ? QVariant(int(sqlite3_column_int64(statement, c)))
                                       : QVariant(QString::fromUtf8(reinterpret_cast<const char*>(
                                             sqlite3_column_text(statement, c))));
                }
                continue;
            }
            copyRow(statement, cells);
            ++*rows;
        }
        sqlite3_finalize(statement);
    }
    return clock.nsecsElapsed();
}

namespace {

// Before the application object.
int& preferOffscreenPlatform(int& argc)
{
    // A platform set in the environment wins, so the screens can still be shown on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

} // namespace

// The platform is chosen while QApplication is being constructed, so the variable is set in the
// argument of the base initializer; the constructor body would be too late. argc is passed on by
// reference because QApplication keeps that reference.
ScreenApplication::ScreenApplication(int& argc, char** argv)
    : QApplication(preferOffscreenPlatform(argc), argv)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// Members are initialized in the order of their declaration, so m_scratch must stay declared
// before m_path, whose default lies in that folder.
StandIn::StandIn(int argc, char** argv, int defaultSize)
    : m_size(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : defaultSize),
      m_path(argc > 2 ? QString::fromLocal8Bit(argv[2]) : m_scratch.filePath(QStringLiteral("bench.db")))
{
    // An existing file is used as it is, whatever size was asked for; m_size then repeats the
    // argument and does not describe the file.
    if (QFileInfo::exists(m_path))
        return;
    QElapsedTimer build;
    build.start();
    // Waits for the child to finish. The three arguments must match what the benchmarks'
    // --generate check expects: an argc of 4, then size and path. A child that cannot start or
    // crashes also gives a nonzero result.
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--generate"), QString::number(m_size), m_path}) != 0)
        qFatal("the stand-in could not be generated");
    QTextStream(stdout) << "stand-in of size " << m_size << " generated in " << build.elapsed() / 1000
                        << " s\n";
}

// Must be called before the program creates its own application object, because the child branch
// makes one itself. On false nothing has been done and the benchmark goes on.
bool generateProductsWhenAsked(int argc, char** argv)
{
    if (argc != 4 || QByteArray(argv[1]) != "--generate")
        return false;
    QGuiApplication generator(argc, argv);
    StandInOptions options;
    options.products = QString::fromLocal8Bit(argv[2]).toInt();
    options.customers = 50;
    options.movements = 2000;
    createStandIn(QString::fromLocal8Bit(argv[3]), options);
    return true;
}

// The route is set before the connection opens, and the file path takes the place of the catalogue
// name in the connection string. The customer code is bound as a parameter.
int openAsDemoDealer(TDM& dm, const QString& path)
{
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    dm.ErpConnection->setEngineRoute(route);
    dm.ErpConnection->setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=") + path);
    dm.ErpConnection->open();
    dm.Cari->setSql(QStringLiteral("Select * from CARI where KOD=:CODE"));
    dm.Cari->param(QStringLiteral("CODE")).setValue(QStringLiteral("120.01.0001"));
    dm.Cari->open();
    return dm.Cari->field(QStringLiteral("ID")).asInteger();
}

} // namespace BenchSupport
