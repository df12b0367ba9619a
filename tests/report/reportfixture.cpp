#include "reportfixture.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>
#include <stdexcept>

ReportFixture::ReportFixture(int rowCount)
{
    const QString path = m_dir.filePath(QStringLiteral("report.db"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // BEGIN here and COMMIT at the end make one transaction; otherwise SQLite would commit each
    // INSERT by itself, which is slow for hundreds of rows. LINES gets its ID from SQLite, in the
    // order of insertion.
    QByteArray script = "CREATE TABLE ROWS (ID INTEGER PRIMARY KEY, KIND TEXT, NAME TEXT, AMOUNT REAL);"
                        "CREATE TABLE LINES (ID INTEGER PRIMARY KEY, ROWID_ INTEGER, ITEM TEXT, QTY REAL);"
                        "BEGIN;";
    for (int id = 1; id <= rowCount; ++id) {
        // Rows 1, 5, 9 and so on are invoices, so 60 rows hold 15 and even a one-row database has
        // one.
        const bool invoice = id % 4 == 1;
        // Without an L in the placeholder, arg() writes a decimal point whatever the default
        // locale is. A Turkish "10,25" would be read as two values and break the INSERT.
        script += QStringLiteral("INSERT INTO ROWS VALUES (%1, '%2', 'Satır %1', %3);")
                      .arg(id)
                      .arg(invoice ? "Yurt İçi Satış Faturası" : "Tahsilat")
                      .arg(id * 10.25, 0, 'f', 2)
                      .toUtf8();
        if (invoice)
            for (int line = 1; line <= 3; ++line)
                script +=
                    QStringLiteral("INSERT INTO LINES (ROWID_, ITEM, QTY) VALUES (%1, 'Ürün %1-%2', %2);")
                        .arg(id)
                        .arg(line)
                        .toUtf8();
    }
    script += "COMMIT;";
    char* error = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        throw std::runtime_error(error ? error : "fixture");
    sqlite3_close(db);

    connection = std::make_unique<Connection>(QStringLiteral("ErpConnection"));
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    connection->setEngineRoute(route);
    connection->setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=%1").arg(path));
    rows = std::make_unique<Dataset>(connection.get(), QStringLiteral("Rows"), Dataset::Kind::Query);
    rows->setSql(QStringLiteral("SELECT * FROM ROWS ORDER BY ID"));
    rows->open();
    lines = std::make_unique<Dataset>(connection.get(), QStringLiteral("Lines"), Dataset::Kind::Query);
    // :ID is the ID of the current ROWS row, supplied by the link set below, and not the ID of
    // LINES.
    lines->setSql(QStringLiteral("SELECT * FROM LINES WHERE ROWID_=:ID ORDER BY ID"));
    lines->setMaster(rows.get(), {QStringLiteral("ID")}, {QStringLiteral("ID")});
    lines->open();
}

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        // qFail() records the failure but does not leave the test function, so an empty text is
        // returned and the caller goes on.
        QTest::qFail(qPrintable(program + ": " + QString::fromUtf8(process.readAllStandardError())), __FILE__,
                     __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList readWorkbook(const QString& path)
{
    // Debian's own interpreter: it is the one that has python3-xlrd and python3-openpyxl.
    const QString xls =
        QStringLiteral("import sys, xlrd\n"
                       "book = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                       "print(book.nsheets)\n"
                       "sheet = book.sheet_by_index(0)\n"
                       "def cell(c):\n"
                       "    if c.ctype == xlrd.XL_CELL_NUMBER:\n"
                       "        return 'n:%g' % c.value\n"
                       "    if c.ctype == xlrd.XL_CELL_DATE:\n"
                       "        y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(c.value, book.datemode)\n"
                       "        return 'd:%02d.%02d.%04d' % (d, m, y)\n"
                       "    return str(c.value)\n"
                       "for r in range(sheet.nrows):\n"
                       "    print('\\t'.join(cell(c) for c in sheet.row(r)))\n"
                       "print('breaks:' + ','.join(str(b[0]) for b in sheet.horizontal_page_breaks))\n");
    // %g keeps six significant digits, just enough for 51762.5. bool is excluded since Python
    // counts it as an int, and empty cells stay as empty texts so that the tabs keep their
    // columns.
    const QString xlsx =
        QStringLiteral("import sys, datetime, openpyxl\n"
                       "book = openpyxl.load_workbook(sys.argv[1])\n"
                       "print(len(book.worksheets))\n"
                       "sheet = book.worksheets[0]\n"
                       "def cell(v):\n"
                       "    if isinstance(v, datetime.datetime):\n"
                       "        return v.strftime('d:%d.%m.%Y')\n"
                       "    if isinstance(v, (int, float)) and not isinstance(v, bool):\n"
                       "        return 'n:%g' % v\n"
                       "    return '' if v is None else str(v)\n"
                       "for row in sheet.iter_rows(max_col=sheet.max_column, values_only=True):\n"
                       "    print('\\t'.join(cell(v) for v in row))\n"
                       "print('breaks:' + ','.join(str(b.id) for b in sheet.row_breaks.brk))\n");
    return runTool(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), path.endsWith(QLatin1String(".xlsx")) ? xlsx : xls, path})
        .split(u'\n', Qt::SkipEmptyParts);
}
