#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

struct sqlite3;

struct StandInOptions
{
    int products = 2000;
    int customers = 50;
    int movements = 5000;
    quint64 seed = 1;
    // The day the demo data is made for: its record (movements, invoices with their lines,
    // orders, rates) runs from the first of the month fifteen months earlier, the company's
    // carry-forward date, up to this day and no further. The catalogue is the same on every day.
    QDate baseDate = QDate(2026, 12, 1);
};

struct DemoDealer
{
    QString code;
    QString password;
    int id = 0;
};

// Writes a complete stand-in database at path (an existing file is replaced): schema,
// procedures and demo data. The same options give the same database. Pictures carry text only
// when a QGuiApplication exists. Throws DatabaseError on failure.
DemoDealer createStandIn(const QString& path, const StandInOptions& options = {});

// Creates the tables, views, indexes and procedures of the stand-in, without data, on an open
// connection (fixtures of the tests start from here).
void installStandInSchema(sqlite3* db);
