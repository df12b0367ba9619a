// The T-SQL to SQLite translation: any statement translates, and the positional form names one
// parameter for each placeholder it adds.
#include "fuzzinput.h"
#include "sqldialect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = FuzzInput::text(data, size);
    SqlDialect::toSqlite(sql);
    const QStringList names = SqlDialect::parameterNames(sql);
    QStringList ordered;
    const QString positional = SqlDialect::toPositional(sql, &ordered);
    FuzzInput::require(positional.count(u'?') == sql.count(u'?') + ordered.size());
    FuzzInput::require(names.size() <= ordered.size());
    SqlDialect::procedureName(sql);
    return 0;
}
