#pragma once

#include "connection.h"
#include "dataset.h"

#include <QTemporaryDir>
#include <memory>

// A small database for report tests: ROWS (ID, KIND, NAME, AMOUNT) with the given number of rows,
// a quarter of them "Fatura" rows, and LINES (ROWID, ITEM, QTY), three lines under every
// fourth row. `rows` is open over ROWS; `lines` follows it through a master link.
class ReportFixture
{
public:
    explicit ReportFixture(int rowCount);

    QString folder() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    std::unique_ptr<Connection> connection;
    std::unique_ptr<Dataset> rows;
    std::unique_ptr<Dataset> lines;

private:
    QTemporaryDir m_dir;
};

// Runs a program and returns its standard output; fails the test when it cannot run.
QString runTool(const QString& program, const QStringList& arguments);
// Reads an .xls file with python3-xlrd, an .xlsx file with python3-openpyxl: the sheet count,
// then one line per sheet row, cells separated by tabs, numbers written as "n:<value>", dates as
// "d:dd.mm.yyyy", texts as they are; the last line "breaks:" and the rows that begin a page.
QStringList readWorkbook(const QString& path);
