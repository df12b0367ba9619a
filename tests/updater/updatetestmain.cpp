#include "updaterprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace {
void append(const QString& folder, const QString& file, const QByteArray& line)
{
    QFile out(QDir(folder).filePath(file));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(line + "\n");
}

QByteArray peakMemoryLine()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return "VmHWM=" + line.mid(6).trimmed().split(' ').value(0);
    }
    return {};
}

// How long the GUI thread went without turning its event loop: a timer that should fire every
// 10 ms notes the longest gap beyond that.
class PauseProbe : public QObject
{
public:
    explicit PauseProbe(QObject* parent) : QObject(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longestMs = std::max(m_longestMs, m_clock.restart() - intervalMs); });
        m_clock.start();
        m_timer.start(intervalMs);
    }
    qint64 longestMs() const { return m_longestMs; }

private:
    static constexpr qint64 intervalMs = 10;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
};
} // namespace

// The Update program as the tests and the benchmark run it in a folder of their own: stages of
// 100 ms instead of five seconds, every message box written to "update-messages.txt" beside the
// program instead of waiting for a click, and at the end "update-figures.txt": each program
// start, the longest pause of the window and the peak memory. Only the tests build it; the
// shipped Update has none of this.
int main(int argc, char* argv[])
{
    return UpdaterProgram::run(
        argc, argv, [](const QString& folder, UpdaterSettings& settings, TFUpdater::Services& services) {
            settings.setStageIntervalMs(100);
            services.showMessage = [folder](const QString&, const QString& text) {
                append(folder, QStringLiteral("update-messages.txt"), text.toUtf8());
            };
            services.startProgram = [folder, start = services.startProgram](const QString& path) {
                append(folder, QStringLiteral("update-figures.txt"), "started=" + path.toUtf8());
                return start(path);
            };
            auto* probe = new PauseProbe(QCoreApplication::instance());
            services.quit = [folder, probe, quit = services.quit] {
                append(folder, QStringLiteral("update-figures.txt"),
                       "longestPauseMs=" + QByteArray::number(probe->longestMs()) + "\n" + peakMemoryLine());
                quit();
            };
        });
}
