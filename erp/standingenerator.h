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
    // Dates of the demo data are relative to this day: movements run from 1 January of the year
    // before it up to it, and the carry-forward date is 1 January of its year.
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
