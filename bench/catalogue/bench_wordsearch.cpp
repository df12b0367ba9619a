// Word search on the product search screen over a stand-in with a million products: the time
// from the search command until the result grid has painted its rows, against the same
// procedure body run raw through the SQLite C API in the same process (every row stepped and
// every value copied out). Prints both times, their ratio and the peak memory of the process.
//
//   bench_wordsearch [products] [database file]
//
// The stand-in is generated in a child process (so that the generator's memory does not count)
// and kept when a database file is named.
#include "benchsupport.h"
#include "searchform.h"
#include "standinfunctions.h"
#include "tdm.h"
#include "uppercaseedit.h"

#include "datagrid.h"
#include "gridview.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

// The screen's word search as the dealer runs it, until the grid has painted the result.
qint64 runScreen(TSearchForm& form, const QString& text, int* rows)
{
    form.searchBox()->setText(text);
    QElapsedTimer clock;
    clock.start();
    form.wordSearch();
    form.grid()->view()->viewport()->repaint();
    const qint64 elapsed = clock.nsecsElapsed();
    *rows = form.grid()->rowCount();
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (BenchSupport::generateProductsWhenAsked(argc, argv))
        return 0;
    BenchSupport::ScreenApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchSupport::StandIn standIn(argc, argv, 1000000);
    const QString& path = standIn.path();
    out << "peak memory before the search screen: " << BenchSupport::peakKilobytes() / 1024 << " MB\n";

    TDM dm;
    const int customer = BenchSupport::openAsDemoDealer(dm, path);

    TSearchForm form;
    SearchForm = &form;
    form.resize(1280, 800);
    form.show();
    QCoreApplication::processEvents();

    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    registerStandInFunctions(raw);
    const QByteArray body = BenchSupport::procedureBody(path, "stoksearchALL");

    struct Case
    {
        const char* what;
        QString text;
    };
    // A common pair of words (the procedure stops at 1000 products) and a rare one, for which
    // every product is read.
    const Case cases[] = {{"common words, 1000-row cap", QStringLiteral("FREN BALATA")},
                          {"rare words, whole catalogue scanned", QStringLiteral("FİLTRE ZZQX")}};
    double worst = 0;
    for (const Case& c : cases) {
        QHash<QByteArray, QVariant> values;
        values["carigrupid"] = customer;
        const QStringList words = c.text.split(u' ');
        for (int i = 0; i < 10; ++i)
            values["sfield" + QByteArray::number(i + 1)] = i < words.size() ? words[i] : QStringLiteral("");
        int rawRows = 0, screenRows = 0;
        BenchSupport::runProcedureRaw(raw, body, values, &rawRows); // warm both paths once
        runScreen(form, c.text, &screenRows);
        qint64 rawTime = std::numeric_limits<qint64>::max(), screenTime = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            rawTime = qMin(rawTime, BenchSupport::runProcedureRaw(raw, body, values, &rawRows));
            screenTime = qMin(screenTime, runScreen(form, c.text, &screenRows));
        }
        if (rawRows != screenRows)
            qFatal("row counts differ: %d raw, %d on the screen", rawRows, screenRows);
        const double ratio = double(screenTime) / double(rawTime);
        worst = qMax(worst, ratio);
        out << c.what << " \"" << c.text << "\": " << screenRows << " rows\n";
        out << "  raw SQLite C API:        " << QString::number(rawTime / 1e6, 'f', 1) << " ms\n";
        out << "  search screen to grid:   " << QString::number(screenTime / 1e6, 'f', 1) << " ms\n";
        out << "  ratio (screen / raw):    " << QString::number(ratio, 'f', 3) << "\n";
    }
    sqlite3_close(raw);
    out << "worst ratio " << QString::number(worst, 'f', 3) << " (goal: at most 1.3)\n";
    out << "peak memory: " << BenchSupport::peakKilobytes() / 1024 << " MB\n";
    return 0;
}
