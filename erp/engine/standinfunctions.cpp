/*
 * Implements the SQL scalar functions as stateless SQLite callbacks and attaches them to the
 * connection it is given.
 */
#include "standinfunctions.h"

#include <QString>

#include <sqlite3.h>

namespace {

void discountedPrice(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    double amount = sqlite3_value_double(argv[0]);
    // Each rate applies to what the previous one left: 100 with rates 20 and 10 gives 80, then 72,
    // not 70.
    for (int i = 1; i < argc; ++i)
        amount *= 1.0 - sqlite3_value_double(argv[i]) / 100.0; // null reads as 0.0
    sqlite3_result_double(context, amount);
}

void turkishUpper(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text call comes before the byte count, because it may convert the value to UTF-8 and so
    // change its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    QString value = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
    value.replace(QLatin1Char('i'), QChar(0x0130)); // the dotted i keeps its dot; ı becomes I by itself
    const QByteArray upper = value.toUpper().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since upper is gone once this function
    // returns.
    sqlite3_result_text(context, upper.constData(), upper.size(), SQLITE_TRANSIENT);
}

} // namespace

void registerStandInFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "GET_ISKONTOLU_FIYAT", 6, flags, nullptr, discountedPrice, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "TR_UPPER", 1, flags, nullptr, turkishUpper, nullptr, nullptr, nullptr);
}
