// The updater against each hostile or broken release server of its tests, with a release of
// 64 MB: its peak memory above the updater at rest (waiting for a server that says nothing)
// against the goal of 256 MB, and the longest time its window did not answer against the goal
// of 0.2 s, each as a ratio to its goal (at most 1 meets it). Each server is tried three times
// and the medians are printed.
//
//   bench_hostileservers [release megabytes]
#include "hostilerun.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

namespace {
constexpr double memoryGoalMiB = 256;
constexpr double pauseGoalMs = 200;
constexpr int rounds = 3;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

struct Medians
{
    double peakMiB = 0;
    double pauseMs = 0;
    bool ended = true;
};

Medians measure(const HostileRun& runner, const HostileRun::Case& hostile)
{
    QList<double> peaks;
    QList<double> pauses;
    Medians medians;
    for (int round = 0; round < rounds; ++round) {
        const HostileRun::Figures figures = runner.run(hostile.target, hostile.answer);
        medians.ended = medians.ended && figures.ended;
        peaks << figures.peakKiB / 1024.0;
        pauses << figures.longestPauseMs;
    }
    medians.peakMiB = median(peaks);
    medians.pauseMs = median(pauses);
    return medians;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 64;
    const int releaseSize = megabytes * 1024 * 1024;
    const HostileRun runner(QStringLiteral(UPDATE_TEST_BINARY), releaseSize);
    const QList<HostileRun::Case> cases = HostileRun::hostileCases(releaseSize);

    QTextStream out(stdout);
    const auto silent = std::find_if(cases.cbegin(), cases.cend(), [](const HostileRun::Case& c) {
        return c.name == QLatin1String("silent server");
    });
    const Medians rest = measure(runner, *silent);
    out << "release " << megabytes
        << " MB; the updater at rest (silent server): " << QString::number(rest.peakMiB, 'f', 1)
        << " MB peak\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("server"), -38)
               .arg(QStringLiteral("above rest"), 11)
               .arg(QStringLiteral("/256 MB"), 8)
               .arg(QStringLiteral("pause"), 9)
               .arg(QStringLiteral("/0.2 s"), 7);
    for (const HostileRun::Case& hostile : cases) {
        const Medians figures = measure(runner, hostile);
        const double above = std::max(0.0, figures.peakMiB - rest.peakMiB);
        out << QStringLiteral("%1 %2 %3 %4 %5%6\n")
                   .arg(hostile.name, -38)
                   .arg(QString::number(above, 'f', 1) + QStringLiteral(" MB"), 11)
                   .arg(QString::number(above / memoryGoalMiB, 'f', 3), 8)
                   .arg(QString::number(figures.pauseMs, 'f', 0) + QStringLiteral(" ms"), 9)
                   .arg(QString::number(figures.pauseMs / pauseGoalMs, 'f', 3), 7)
                   .arg(figures.ended ? QString() : QStringLiteral("  (did not end within a minute)"));
        out.flush();
    }
    out << "goals: ratios at most 1 (peak at most 256 MB above rest, no pause of 0.2 s or more)\n";
    return 0;
}
