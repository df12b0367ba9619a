#pragma once

#include <QString>

// The key under which a product code or an OEM number is looked up: the code without spaces, dots
// and dashes, its letters upper-cased by the Turkish rule (i -> İ, ı -> I). The ERP holds the same
// key of every product's code and OEM numbers in KRT_STOK_ANAHTAR, built by the same rule; only
// the ASCII letters and the letters of the Turkish alphabet (with â, î, û) are upper-cased, since
// that is what the database side can do alike on SQL Server and on the stand-in.
namespace ProductCodeKey {

QString of(const QString& code);

} // namespace ProductCodeKey
