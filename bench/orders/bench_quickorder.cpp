// The quick order over a stand-in with a million products: 1,000 pasted lines (product codes
// written the dealer's way, OEM numbers, unknown codes) from "Kontrol Et" until the preview has
// painted, against the same look-ups as plain statements through the SQLite C API in the same
// process: the key statement in the same batches with the same keys, and the search row of every
// product found (the reklamsearch body run raw), every row stepped and every value copied.
// Prints both times, their ratio and the peak memory of the process.
//
//   bench_quickorder [products] [database file]
#include "benchsupport.h"
#include "productcodekey.h"
#include "quickorderform.h"
#include "quickorderlookup.h"
#include "quickordermodel.h"
#include "standinfunctions.h"
#include "tdm.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTextStream>
#include <sqlite3.h>

namespace {

constexpr int Lines = 1000;

// 700 product codes in lower case without their dash, 200 first OEM numbers with spaces, 100
// codes no product has; spread over the whole catalogue.
QString pastedList(sqlite3* db, int products)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT KOD, OZELALAN1 FROM STOK WHERE ID = ?1", -1, &statement, nullptr);
    QString text;
    for (int i = 0; i < Lines; ++i) {
        const int id = 1 + int((qint64(i) * 7919 * 131) % products);
        sqlite3_bind_int(statement, 1, id);
        if (sqlite3_step(statement) != SQLITE_ROW)
            qFatal("product %d missing", id);
        const QString code =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        const QString oem =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        sqlite3_reset(statement);
        QString written;
        if (i % 10 < 7)
            written = code.toLower().remove(u'-');
        else if (i % 10 < 9)
            written = oem.left(3) + u' ' + oem.mid(3);
        else
            written = QStringLiteral("YOK-%1").arg(i);
        text += written + u'\t' + QString::number(1 + i % 5) + u'\n';
    }
    sqlite3_finalize(statement);
    return text;
}

// The screen: the pasted list checked until the preview has painted it.
qint64 runScreen(TQuickOrderForm& form, const QString& pasted)
{
    form.input()->setPlainText(pasted);
    QElapsedTimer clock;
    clock.start();
    form.check();
    form.preview()->viewport()->repaint();
    return clock.nsecsElapsed();
}

// The same look-ups raw: the key statement in the screen's batches, then the search row of every
// product found.
qint64 runRaw(sqlite3* db, const QStringList& keys, const QByteArray& searchBody, int customer, int* products)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<BenchSupport::Cell> cells;
    QList<int> ids;
    const int batch = QuickOrderLookup::KeysPerStatement;
    QString sql = QuickOrderLookup::matchStatement(int(qMin<qsizetype>(keys.size(), batch)));
    sql.replace(QRegularExpression(QStringLiteral(":K(\\d+)")), QStringLiteral("?\\1"));
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    for (qsizetype from = 0; from < keys.size(); from += batch) {
        for (int i = 0; i < batch && i < keys.size(); ++i) {
            const QByteArray key = keys[qMin(from + i, keys.size() - 1)].toUtf8();
            sqlite3_bind_text(statement, i + 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            BenchSupport::copyRow(statement, cells);
            const int id = sqlite3_column_int(statement, 2);
            if (!ids.contains(id))
                ids << id;
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    *products = int(ids.size());
    for (int id : ids) {
        int rows = 0;
        BenchSupport::runProcedureRaw(db, searchBody, {{"carigrupid", customer}, {"sfield", id}}, &rows);
    }
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    if (BenchSupport::generateProductsWhenAsked(argc, argv))
        return 0;
    BenchSupport::ScreenApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchSupport::StandIn standIn(argc, argv, 1000000);
    const int products = standIn.size();
    const QString& path = standIn.path();

    TDM dm;
    const int customer = BenchSupport::openAsDemoDealer(dm, path);

    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    registerStandInFunctions(raw);
    const QByteArray searchBody = BenchSupport::procedureBody(path, "reklamsearch");
    const QString pasted = pastedList(raw, products);
    QStringList keys;
    for (const QString& line : pasted.split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = ProductCodeKey::of(line.section(u'\t', 0, 0));
        if (!keys.contains(key))
            keys << key;
    }

    TQuickOrderForm form;
    form.resize(1280, 800);
    form.show();
    QCoreApplication::processEvents();

    int rawProducts = 0;
    runRaw(raw, keys, searchBody, customer, &rawProducts); // warm both paths once
    runScreen(form, pasted);
    qint64 rawTime = std::numeric_limits<qint64>::max(), screenTime = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        rawTime = qMin(rawTime, runRaw(raw, keys, searchBody, customer, &rawProducts));
        screenTime = qMin(screenTime, runScreen(form, pasted));
    }
    sqlite3_close(raw);
    const QuickOrder& order = form.model()->order();
    int found = 0;
    for (const QuickOrderLine& line : order.lines())
        found += line.state == QuickOrderLine::State::Found ? 1 : 0;
    out << Lines << " pasted lines, " << products << " products: " << found << " found, " << rawProducts
        << " products matched\n";
    out << "  raw SQLite C API:          " << QString::number(rawTime / 1e6, 'f', 1) << " ms\n";
    out << "  \"Kontrol Et\" to preview:   " << QString::number(screenTime / 1e6, 'f', 1)
        << " ms (goal: within 1000 ms)\n";
    out << "  ratio (screen / raw):      " << QString::number(double(screenTime) / double(rawTime), 'f', 3)
        << " (goal: at most 1.3)\n";
    out << "peak memory: " << BenchSupport::peakKilobytes() / 1024 << " MB\n";
    return 0;
}
