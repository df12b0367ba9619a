/*
 * Writes a small SQLite file with known rows for the data layer's tests and builds the provider
 * string that leads to it. The file is first created empty, then one script run through
 * SqliteDriver fills it.
 */
#include "fixturedatabase.h"

#include "sqlhelpers.h"
#include "sqlitedriver.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

QString createFixtureDatabase(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("fixture.db"));
    QFile empty(path);
    // Opening for writing also truncates, so a fixture.db left in the folder starts over. SQLite
    // takes a file of zero length as an empty database.
    if (!empty.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot create fixture");
    empty.close();
    // The rows cover the awkward values: NOTE is null, empty and filled, one KOD holds an
    // apostrophe, BORC and ALACAK have nulls, and orders 10, 11 and 12 have two, one and no lines.
    // A procedure lists one parameter per line, and its output comes back as a column named after
    // the parameter. ADD_ITEM with quantity 2 and price 10 stores TUTAR 20 and, on the fresh
    // table, returns ID 4.
    const char* script = R"SQL(
CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, KOD TEXT, MIKTAR REAL, FIYAT REAL, TUTAR REAL, ONAY INTEGER, NOTE TEXT);
INSERT INTO ITEMS VALUES (1, 'A-1', 2, 118, 0, 0, NULL), (2, 'B-2', 1, 10.5, 10.5, 1, ''), (3, 'C''3', 4, 2.5, 10, 0, 'x');
CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, FISNO TEXT, BORC REAL, ALACAK REAL);
INSERT INTO ORDERS VALUES (10, 'B2B-1-0001', 1500.25, 2000), (11, 'B2B-1-0002', NULL, 40), (12, 'B2B-1-0003', 7, NULL);
CREATE TABLE LINES (ID INTEGER PRIMARY KEY, FISID INTEGER, ADI TEXT);
INSERT INTO LINES VALUES (100, 10, 'first'), (101, 10, 'second'), (102, 11, 'third');
CREATE TABLE STANDIN_PROCEDURES (NAME TEXT PRIMARY KEY COLLATE NOCASE, PARAMS TEXT NOT NULL, BODY TEXT NOT NULL);
INSERT INTO STANDIN_PROCEDURES VALUES ('ADD_ITEM', '@KOD VARCHAR(20)
@MIKTAR DECIMAL(18,6)
@FIYAT DECIMAL(18,6)
@RETURNID INTEGER OUTPUT',
'INSERT INTO ITEMS (KOD, MIKTAR, FIYAT, TUTAR, ONAY) VALUES (@KOD, @MIKTAR, @FIYAT, @MIKTAR * @FIYAT, 0);
SELECT last_insert_rowid() AS "@RETURNID";');
INSERT INTO STANDIN_PROCEDURES VALUES ('LIST_ITEMS', '@MINMIKTAR DECIMAL(18,6)',
'SELECT ID, KOD, MIKTAR FROM ITEMS WHERE MIKTAR >= @MINMIKTAR ORDER BY ID;');
)SQL";
    SqliteDriver driver;
    driver.openFile(path);
    Sql::exec(driver, QString::fromUtf8(script));
    return path;
}

QString standInConnectionString(const QString& path)
{
    // Only the catalog varies; the doubled backslash is a single one in the string, between host
    // and instance.
    return QStringLiteral("Provider=SQLOLEDB.1;Password=secret;Persist Security Info=True;User ID=sa;"
                          "Initial Catalog=%1;Data Source=127.0.0.1\\SQL,1433;Workstation ID=BAYI01")
        .arg(path);
}
