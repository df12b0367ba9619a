// Opening a 100,000-row dataset through the client's ODBC driver (the SQL Server road) against a
// MariaDB server of the benchmark's own, versus the same query through the ODBC C API in a plain
// loop (every row fetched, every value copied out with the C type it needs, text as UTF-16 as the
// client reads it). Prints both times and their ratio.
//
//   bench_odbcopen [rows]
#include "benchsupport.h"
#include "connection.h"
#include "dataset.h"
#include "mariadbodbc.h"
#include "sqlhelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "odbcapi.h"

#include <limits>
#include <string>
#include <vector>

namespace {

// A search result's kind of row: numbers, codes, Turkish names, amounts and a date.
const char* query =
    "SELECT ID, KOD, ADI, OZELALAN1, MIKTAR, MARKA, BIRIM, ISKONTO, ISKONTO2, ISKONTOLUSU, "
    "FIYATI, SEMBOL, DOVIZID, DOVIZLITL, ORAN, PROGRAM_ADI, RESIMDURUM, TARIH FROM SONUC ORDER BY ID";

// Creates and fills the table in two statements. The rows come from MariaDB's sequence table
// seq_1_to_N, so IDs run from 1 to the row count without gaps. For seq = 3 the code is ARD-100003,
// OZELALAN1 is 0000023757, MIKTAR is the fourth choice YOK, FIYATI is 5.0 and the date is 27
// November 2026. As 3 divides by 3, PROGRAM_ADI is NULL, so both sides also meet NULL text.
void createRows(Driver& driver, int rows)
{
    Sql::exec(
        driver,
        QStringLiteral(
            "CREATE TABLE SONUC (ID INT PRIMARY KEY, KOD VARCHAR(30), ADI VARCHAR(100), OZELALAN1 "
            "VARCHAR(30), "
            "MIKTAR VARCHAR(10), MARKA VARCHAR(40), BIRIM VARCHAR(10), ISKONTO DECIMAL(5,2), "
            "ISKONTO2 DECIMAL(5,2), ISKONTOLUSU DECIMAL(18,4), FIYATI DECIMAL(18,4), SEMBOL VARCHAR(5), "
            "DOVIZID INT, DOVIZLITL DECIMAL(18,4), ORAN DECIMAL(5,2), PROGRAM_ADI VARCHAR(60), "
            "RESIMDURUM VARCHAR(20), TARIH DATETIME) ENGINE=InnoDB"));
    Sql::exec(
        driver,
        QStringLiteral(
            "INSERT INTO SONUC SELECT seq, CONCAT('ARD-', 100000 + seq), "
            "CONCAT('FREN BALATASI ÖN ŞAHİN 1.6 DİZEL ', seq), LPAD(seq * 7919 MOD 10000000000, 10, '0'), "
            "ELT(1 + seq MOD 4, 'VAR', 'SINIRLI', 'TEDARİK', 'YOK'), 'ÇELİKSAN', 'ADET', 25, 5, "
            "seq * 1.25 + 0.0123, seq * 1.5 + 0.5, 'TL', 1, seq * 1.5 + 0.5, 20, "
            "IF(seq MOD 3 = 0, NULL, CONCAT('ARD-', 100000 + seq, '.jpg')), "
            "IF(seq MOD 3 = 0, 'RESİM YOK', 'RESİM VAR'), "
            "'2026-11-30 14:30:00' - INTERVAL (seq MOD 365) DAY "
            "FROM seq_1_to_%1")
            .arg(rows));
}

// The plain loop: SQLExecDirect, SQLFetch and SQLGetData, each value copied into a vector.
qint64 runRaw(const QString& odbcConnection, int* rows)
{
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // Must precede the allocation of the connection handle, which the driver manager refuses while
    // no version is set. Under ODBC 3 behaviour a DATETIME column is described as
    // SQL_TYPE_TIMESTAMP, the code the switch below tests for.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    const std::u16string text = odbcConnection.toStdU16String();
    // Both wide calls take their lengths in UTF-16 units, not bytes. SQL_DRIVER_NOPROMPT makes an
    // incomplete connection string fail instead of opening a dialog.
    if (!SQL_SUCCEEDED(SQLDriverConnectW(connection, nullptr, (SQLWCHAR*)text.data(),
                                         SQLSMALLINT(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        qFatal("raw connect failed");

    // Started after connecting, since the dataset side also runs on a connection that is already
    // open.
    QElapsedTimer clock;
    clock.start();
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    const std::u16string sql = QString::fromLatin1(query).toStdU16String();
    if (!SQL_SUCCEEDED(SQLExecDirectW(statement, (SQLWCHAR*)sql.data(), SQLINTEGER(sql.size()))))
        qFatal("raw query failed");
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement, &columns);
    // ODBC numbers columns from 1, so one extra slot lets the column number serve as index: 18
    // columns need 19 slots, and slot 0 stays unused.
    std::vector<SQLSMALLINT> types(size_t(columns) + 1);
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLULEN size;
        SQLSMALLINT digits, nullable;
        // Only the type is kept; the name is not asked for, and size, digits and nullability are
        // dropped.
        SQLDescribeColW(statement, c, nullptr, 0, nullptr, &types[c], &size, &digits, &nullable);
    }
    // Not cleared between rows, so it holds the whole result at the end: 100,000 rows of 18
    // columns make 1.8 million cells, and its growth is part of the measured time.
    std::vector<BenchSupport::Cell> cells;
    // Holds 2048 UTF-16 units, or 4096 bytes. The longest text column, ADI, has at most 100
    // characters, so a value and its terminator fit in one SQLGetData call.
    char16_t buffer[2048];
    *rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(statement))) {
        // Columns are read in ascending order, as SQLGetData requires unless a driver offers more.
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            SQLLEN indicator = 0;
            switch (types[c]) {
            case SQL_INTEGER: {
                SQLBIGINT number;
                SQLGetData(statement, c, SQL_C_SBIGINT, &number, 0, &indicator);
                cells.emplace_back(static_cast<long long>(number));
                break;
            }
            case SQL_DECIMAL: {
                double number;
                SQLGetData(statement, c, SQL_C_DOUBLE, &number, 0, &indicator);
                cells.emplace_back(number);
                break;
            }
            case SQL_TYPE_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT moment;
                SQLGetData(statement, c, SQL_C_TYPE_TIMESTAMP, &moment, sizeof moment, &indicator);
                // Packs the date into one number, so 30 November 2026 becomes 20261130; the time
                // of day is not kept.
                cells.emplace_back(
                    static_cast<long long>(moment.year * 10000 + moment.month * 100 + moment.day));
                break;
            }
            default:
                SQLGetData(statement, c, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
                // The indicator is either SQL_NULL_DATA or the value's length in bytes without the
                // terminator, so ADET gives 8. It has to be tested first, because the NULL marker
                // is negative and would become a huge size.
                if (indicator == SQL_NULL_DATA)
                    cells.emplace_back(std::monostate{});
                else
                    cells.emplace_back(std::string(reinterpret_cast<const char*>(buffer), size_t(indicator)));
            }
        }
        ++*rows;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    const qint64 elapsed = clock.nsecsElapsed();
    // The order matters: ODBC refuses to free a connection handle that is still connected, or an
    // environment that still has connections.
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return elapsed;
}

// Builds a new dataset for each run on the shared connection. The clock is read before the local
// dataset is destroyed, so releasing its rows is not measured, while counting them is.
qint64 runThroughDataset(Connection& connection, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    Dataset result(&connection, QStringLiteral("TESTARA"), Dataset::Kind::Query);
    result.setSql(QString::fromLatin1(query));
    result.open();
    *rows = result.recordCount();
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    // An empty text means nothing is missing. Otherwise the reason is printed and the exit code
    // stays 0, so a machine without the server or driver counts as skipped, not failed.
    if (const QString missing = MariaDbOdbc::missing(); !missing.isEmpty()) {
        out << "skipped: " << missing << "\n";
        return 0;
    }
    // Declared before the connection, so that the connection is destroyed first, while the server
    // object still exists.
    MariaDbOdbc server;
    if (const QString error = server.start(); !error.isEmpty())
        qFatal("%s", qPrintable(error));

    Connection connection(QStringLiteral("ErpConnection"));
    connection.setEngineRoute(server.route());
    connection.setConnectionString(server.connectionString());
    createRows(connection.driver(), rows);
    // The raw side gets the same connection string translated for the same route, so both sides
    // read the one table created above.
    const QString odbcConnection = ConnectionString(server.connectionString()).toOdbc(server.route());

    // Warm both paths once (server caches), then take the best of three.
    int rawRows = 0, datasetRows = 0;
    runRaw(odbcConnection, &rawRows);
    runThroughDataset(connection, &datasetRows);
    // Starting from the largest value lets the first measured run always replace it.
    qint64 raw = std::numeric_limits<qint64>::max(), dataset = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        raw = qMin(raw, runRaw(odbcConnection, &rawRows));
        dataset = qMin(dataset, runThroughDataset(connection, &datasetRows));
    }
    // The comparison with the requested number also catches both sides agreeing on a wrong count.
    if (rawRows != datasetRows || rawRows != rows)
        qFatal("row counts differ: %d raw, %d through the dataset", rawRows, datasetRows);
    out << "rows: " << datasetRows << "\n";
    out << "raw ODBC C API:      " << raw / 1000000.0 << " ms\n";
    out << "ODBC driver dataset: " << dataset / 1000000.0 << " ms\n";
    out << "ratio (dataset / raw): " << QString::number(double(dataset) / double(raw), 'f', 3)
        << "  (goal: at most 1.3)\n";
    // Set only after the last measured run, just before the connection and then the server are
    // destroyed.
    connection.setReopenAfterDisconnect(false);
    return 0;
}
