#pragma once

#include <QString>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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

} // namespace BenchSupport
