// The main window's idle cost: the real client on the demo stand-in, on a private Xvfb screen
// of 1366 × 768, signed in as the demo dealer and left alone (advertisement column scrolling,
// announcement strip moving, nothing else happening). Prints the client process's CPU time over
// a fixed interval of wall time as a ratio of one core, with the window shown, covered by
// another window and minimised; the goal shown is at most 0.02. As the raw baseline, a bare Qt
// window on the same screen moves a strip and a column the same way (one pixel every 20 ms, in
// one frame, by shifting drawn pixels), sending its pixels to X11 through the socket as the
// client does: its share is what the motion costs on this machine at the least, and the client's
// share shown is also printed as a ratio to it (goal: at most 1.2). A share of one or two
// percent of a core moves with whatever else the machine does, so the two are measured in
// alternating rounds (the client minimised while the bare window runs) and compared by their
// medians. The bare window is measured once more with Qt's default transfer through shared
// memory, which makes a round trip to the server every frame. Also checks from the screen that
// the strip and the column do move while shown, before and after the minimised spell.
//
//   bench_idle [--seconds N] [--rounds N] [--client PROGRAM] [--shots FOLDER]
//
// --client measures another build of B2BClient on the same demo (for a figure before a change);
// --shots writes the screen after sign-in as idle-shown.png for looking at.
#include "clientwindows.h"
#include "demoinstall.h"
#include "rawmotion.h"
#include "runfigures.h"
#include "virtualdisplay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace {

using DemoInstall::fail;
using RunFigures::median;

constexpr QSize ScreenSize(1366, 768);

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        pause(100);
    }
    return true;
}

// Time on a processor of every thread of the process, in seconds, to the nanosecond (the
// user and system times of /proc/PID/stat count in ticks of 10 ms, a twentieth of what the
// client spends in 10 s at rest).
double cpuSeconds(qint64 processId)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(processId));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        fail(QStringLiteral("the client has ended"));
    qint64 nanoseconds = 0;
    for (const QString& thread : threads) {
        QFile schedstat(tasks.filePath(thread + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return nanoseconds / 1e9;
}

double cpuShare(qint64 processId, int seconds)
{
    const double before = cpuSeconds(processId);
    QElapsedTimer wall;
    wall.start();
    pause(seconds * 1000);
    return (cpuSeconds(processId) - before) / (wall.nsecsElapsed() / 1e9);
}

void xdotool(const QStringList& arguments)
{
    if (QProcess::execute(QStringLiteral("xdotool"), arguments) != 0)
        fail(QStringLiteral("xdotool failed (is the package xdotool installed?)"));
}

// The main window: the client's widest shown window.
ClientWindows::Window mainWindow(qint64 processId)
{
    ClientWindows::Window widest;
    for (const ClientWindows::Window& window : ClientWindows::shown(processId))
        if (window.geometry.width() > widest.geometry.width())
            widest = window;
    return widest;
}

// Whether the screen changes within the area over a short while.
bool moving(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage first = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    pause(300);
    const QImage second = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    return first != second;
}

QString motion(const QRect& mainWindow)
{
    const QRect strip(mainWindow.x(), mainWindow.y() + 4, mainWindow.width(), 44);
    const QRect column(mainWindow.right() - 185, mainWindow.y() + 52 + 72 + 4, 185, 400);
    return QStringLiteral("strip %1, column %2")
        .arg(moving(strip) ? QStringLiteral("moving") : QStringLiteral("STILL"),
             moving(column) ? QStringLiteral("moving") : QStringLiteral("STILL"));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && QByteArray(argv[1]) == "--raw") {
        QApplication application(argc, argv);
        RawMotion motion(QGuiApplication::primaryScreen()->size());
        motion.show();
        return application.exec();
    }

    int seconds = 10;
    int rounds = 5;
    QString client;
    QString shots;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == "--seconds")
            seconds = qMax(1, atoi(argv[i + 1]));
        else if (option == "--rounds")
            rounds = qMax(1, atoi(argv[i + 1]));
        else if (option == "--client")
            client = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == "--shots")
            shots = QString::fromLocal8Bit(argv[i + 1]);
    }

    VirtualDisplay display(ScreenSize);
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);

    QTemporaryDir demo;
    const DemoInstall::Dealer dealer = DemoInstall::create(demo.path());
    const QString program = demo.filePath(QStringLiteral("program/B2BClient"));
    if (!client.isEmpty() && (!QFile::remove(program) || !QFile::copy(client, program)))
        fail(QStringLiteral("cannot use %1").arg(client));

    QProcess process;
    process.setProcessEnvironment(DemoInstall::dealerEnvironment(demo.path()));
    process.setWorkingDirectory(demo.filePath(QStringLiteral("program")));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {});
    if (!process.waitForStarted())
        fail(QStringLiteral("the client did not start"));
    const qint64 pid = process.processId();

    // The login window comes up and runs its connection bootstrap when it becomes active.
    if (!waitFor([pid] { return !ClientWindows::shown(pid).isEmpty(); }, 60000))
        fail(QStringLiteral("no login window"));
    pause(2000);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), dealer.code});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), dealer.password});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    if (!waitFor([pid] { return mainWindow(pid).geometry.width() >= ScreenSize.width() * 3 / 4; }, 60000))
        fail(QStringLiteral("the dealer was not signed in"));
    // The column was built behind the login; the first announcement comes a second after showing.
    pause(5000);
    const ClientWindows::Window main = mainWindow(pid);
    const QString shownMotion = motion(main.geometry);
    if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(shots).filePath(QStringLiteral("idle-shown.png")));

    // The bare window: through the socket as the client sends its pixels, or as Qt sends them to
    // X11 by default (shared memory).
    const auto rawShare = [seconds, &demo](bool socketTransfer) {
        QProcess raw;
        raw.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = DemoInstall::dealerEnvironment(demo.path());
        if (socketTransfer)
            environment.insert(QStringLiteral("QT_XCB_NO_MITSHM"), QStringLiteral("1"));
        else
            environment.remove(QStringLiteral("QT_XCB_NO_MITSHM"));
        raw.setProcessEnvironment(environment);
        raw.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--raw")});
        if (!raw.waitForStarted())
            fail(QStringLiteral("the raw baseline did not start"));
        pause(2000);
        const double share = cpuShare(raw.processId(), seconds);
        raw.kill();
        raw.waitForFinished();
        return share;
    };
    QList<double> shownShares, baselineShares;
    for (int round = 0; round < rounds; ++round) {
        shownShares << cpuShare(pid, seconds);
        ClientWindows::minimise(main.id);
        pause(1000);
        baselineShares << rawShare(true);
        ClientWindows::restore(main.id);
        pause(1500);
    }
    const double shown = median(shownShares);
    const double baseline = median(baselineShares);

    // Another window over the whole screen.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(QPoint(0, 0), ScreenSize));
    cover.setStyleSheet(QStringLiteral("background: #203040"));
    cover.show();
    cover.raise();
    pause(1000);
    const double covered = cpuShare(pid, seconds);
    cover.hide();
    pause(1000);

    ClientWindows::minimise(main.id);
    pause(1000);
    const double minimised = cpuShare(pid, seconds);
    ClientWindows::restore(main.id);
    pause(1500);
    const QString restoredMotion = motion(main.geometry);

    process.kill();
    process.waitForFinished();

    const double sharedMemoryBaseline = rawShare(false);

    out() << "Idle CPU share of the signed-in client: process CPU time over " << seconds
          << " s of wall time, as a ratio of one core\n";
    out() << QStringLiteral("  shown at rest   %1   (goal: at most 0.02; median of %2 rounds: %3)\n")
                 .arg(shown, 0, 'f', 4)
                 .arg(rounds)
                 .arg(RunFigures::list(shownShares, 4));
    out() << QStringLiteral("  covered         %1\n").arg(covered, 0, 'f', 4);
    out() << QStringLiteral("  minimised       %1\n").arg(minimised, 0, 'f', 4);
    out() << QStringLiteral(
                 "  raw baseline    %1   (bare Qt window, same motion, pixels through the socket; %2)\n")
                 .arg(baseline, 0, 'f', 4)
                 .arg(RunFigures::list(baselineShares, 4));
    out() << QStringLiteral("  raw, Qt default %1   (the same through shared memory)\n")
                 .arg(sharedMemoryBaseline, 0, 'f', 4);
    out() << QStringLiteral("Shown at rest / raw baseline: %1 (goal: at most 1.2)\n")
                 .arg(shown / baseline, 0, 'f', 2);
    out() << "Motion when shown: " << shownMotion << "; after restoring: " << restoredMotion << "\n";
    return 0;
}
