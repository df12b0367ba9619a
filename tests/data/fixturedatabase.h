#pragma once

#include <QString>

// A small stand-in database written with the SQLite C API: an item table with a key, a master
// and detail pair, and two stored procedures in the stand-in's procedure table.
QString createFixtureDatabase(const QString& folder);

// "Provider=SQLOLEDB.1;...;Initial Catalog=<path>;..." for a stand-in file.
QString standInConnectionString(const QString& path);
