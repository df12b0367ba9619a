#pragma once

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TDM;

// What the benchmarks share: a stand-in of a given size, the all-products search procedure that
// yields a result of that size, and the raw baseline's way of copying a row out of SQLite.
namespace BenchSupport {

using Cell = std::variant<std::monostate, long long, double, std::string>;

// A stand-in with the given number of products at `path`; prints how long it took.
void createStandInDatabase(const QString& path, int products);

// Adds the procedure BENCH_ALL_PRODUCTS(@CARIGRUP): the search result row of every product.
void installAllProductsProcedure(const QString& path);
// Its body, for the raw baseline.
QString allProductsBody();

// Copies every column of the current row into cells, as a client of the C API would.
void copyRow(sqlite3_stmt* statement, std::vector<Cell>& cells);

// The body of a procedure of the stand-in's procedure table.
QByteArray procedureBody(const QString& path, const char* name);

// The raw baseline of a procedure: the body's statements in order on the C API, parameters
// bound by name (values by lower-case name without '@'), assignment statements (all columns
// named @...) setting variables, the result rows stepped and copied. Returns nanoseconds.
qint64 runProcedureRaw(sqlite3* db, const QByteArray& body, QHash<QByteArray, QVariant> values, int* rows);

// The process's peak resident memory so far.
long peakKilobytes();

// The application of a benchmark with screens: the offscreen platform unless another one is set,
// and the dealers' locale, which the screens' number and date texts follow.
class ScreenApplication : public QApplication
{
public:
    ScreenApplication(int& argc, char** argv);
};

// The stand-in a benchmark works on: of the size its first argument gives (or `defaultSize`), in
// the file its second argument names or in a scratch folder. A missing file is made by this
// program run again as `<program> --generate <size> <path>`, a child process so that the
// generator's memory does not count; prints how long that took.
class StandIn
{
public:
    StandIn(int argc, char** argv, int defaultSize);
    int size() const { return m_size; }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_scratch;
    int m_size;
    QString m_path;
};
// That child run for a stand-in of products: `<program> --generate <products> <path>` writes one
// with 50 customers and 2,000 movements. True when this run was the child and has done its work.
bool generateProductsWhenAsked(int argc, char** argv);

// Opens the data module on the stand-in file with the demo dealer's customer record, as after a
// login; returns the customer id.
int openAsDemoDealer(TDM& dm, const QString& path);

} // namespace BenchSupport
