#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

// The first worksheet of a dealer's workbook as rows of cell texts: .xls (Excel 97-2003) through
// libfreexl, .xlsx through libgsf's zip reader and Qt's XML stream reader. Numbers become text in
// the dealer's locale, as a spreadsheet would paste them. A file that is not what its name says,
// a password-protected or a damaged workbook throws std::runtime_error with a Turkish text.
namespace SpreadsheetReader {

QVector<QStringList> readXls(const QString& path, const QLocale& locale = QLocale());
QVector<QStringList> readXlsx(const QString& path, const QLocale& locale = QLocale());

// A number of a cell as the locale writes it, without group separators.
QString numberText(double value, const QLocale& locale);

} // namespace SpreadsheetReader
