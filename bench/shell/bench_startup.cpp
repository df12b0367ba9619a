// Start-up of the client to its login window against a bare Qt window, on a private Xvfb screen
// of 1366 × 768 with the demo installation: the time from starting the process to its first
// window on the screen (the X server's notice that the window was mapped). The goal is measured
// against an empty window; a window with a label and a line edit shows what text alone costs
// (the font database, the style's metrics), which every window a dealer reads pays. The three
// run in turn, a run of each after a first unmeasured round, so that all meet the same state of
// the machine; prints every run, the medians and the ratios (goal: at most 1.3 of the empty one).
//
//   bench_startup [--runs N] [--client PROGRAM]
//
// --client measures another build of B2BClient in the same demo (for a figure before a change).
#include "demoinstall.h"
#include "runfigures.h"
#include "virtualdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

using DemoInstall::fail;
using RunFigures::median;

// Watches the screen's top-level windows being mapped, on a connection of its own.
class MapWatch
{
public:
    explicit MapWatch(const QString& display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail(QStringLiteral("cannot reach the virtual display"));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        m_pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(atom);
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    // Forgets what was mapped before.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits until a top-level window of the process is mapped.
    bool waitForWindowOf(qint64 processId, int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                std::free(event);
                if (mapped && processOf(window) == processId)
                    return true;
            }
            const qint64 left = milliseconds - clock.elapsed();
            if (left <= 0 || xcb_connection_has_error(m_connection))
                return false;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, int(left));
        }
    }

private:
    qint64 processOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        qint64 process = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            process = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return process;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_pidAtom;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && (QByteArray(argv[1]) == "--bare" || QByteArray(argv[1]) == "--text")) {
        QApplication application(argc, argv);
        QWidget window;
        window.resize(400, 300);
        if (QByteArray(argv[1]) == "--text") {
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(new QLabel(QStringLiteral("Bayi Kodu")));
            layout->addWidget(new QLineEdit);
        }
        window.show();
        return application.exec();
    }

    int runs = 10;
    QString client;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == "--runs")
            runs = qMax(1, atoi(argv[i + 1]));
        else if (option == "--client")
            client = QString::fromLocal8Bit(argv[i + 1]);
    }

    VirtualDisplay display(QSize(1366, 768));
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication application(argc, argv);

    QTemporaryDir demo;
    DemoInstall::create(demo.path());
    const QString program = demo.filePath(QStringLiteral("program/B2BClient"));
    if (!client.isEmpty() && (!QFile::remove(program) || !QFile::copy(client, program)))
        fail(QStringLiteral("cannot use %1").arg(client));

    MapWatch watch(display.name());
    const QProcessEnvironment environment = DemoInstall::dealerEnvironment(demo.path());
    const auto timeToWindow = [&](const QString& path, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(demo.filePath(QStringLiteral("program")));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        watch.drain();
        QElapsedTimer clock;
        clock.start();
        process.start(path, arguments);
        if (!process.waitForStarted())
            fail(QStringLiteral("%1 did not start").arg(path));
        if (!watch.waitForWindowOf(process.processId(), 60000))
            fail(QStringLiteral("%1 showed no window").arg(path));
        const double milliseconds = clock.nsecsElapsed() / 1e6;
        process.kill();
        process.waitForFinished();
        return milliseconds;
    };
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList bare{QStringLiteral("--bare")};
    const QStringList text{QStringLiteral("--text")};

    timeToWindow(self, bare);
    timeToWindow(self, text);
    timeToWindow(program, {});
    QList<double> bareTimes, textTimes, clientTimes;
    for (int run = 0; run < runs; ++run) {
        // Who goes first changes from run to run.
        switch (run % 3) {
        case 0:
            bareTimes << timeToWindow(self, bare);
            textTimes << timeToWindow(self, text);
            clientTimes << timeToWindow(program, {});
            break;
        case 1:
            clientTimes << timeToWindow(program, {});
            bareTimes << timeToWindow(self, bare);
            textTimes << timeToWindow(self, text);
            break;
        default:
            textTimes << timeToWindow(self, text);
            clientTimes << timeToWindow(program, {});
            bareTimes << timeToWindow(self, bare);
        }
    }

    QTextStream out(stdout);
    out << "Start-up to the first window, ms (" << runs << " runs each, in turn)\n";
    out << "  bare Qt window:          " << RunFigures::list(bareTimes, 0) << "\n";
    out << "  label and line edit:     " << RunFigures::list(textTimes, 0) << "\n";
    out << "  client, login window:    " << RunFigures::list(clientTimes, 0) << "\n";
    out << QStringLiteral("  medians: bare %1 ms, label and line edit %2 ms, client %3 ms\n")
               .arg(median(bareTimes), 0, 'f', 0)
               .arg(median(textTimes), 0, 'f', 0)
               .arg(median(clientTimes), 0, 'f', 0);
    out << QStringLiteral("Label and line edit / bare window: %1\n")
               .arg(median(textTimes) / median(bareTimes), 0, 'f', 2);
    out << QStringLiteral("Client / label and line edit: %1\n")
               .arg(median(clientTimes) / median(textTimes), 0, 'f', 2);
    out << QStringLiteral("Client / bare window: %1 (goal: at most 1.3)\n")
               .arg(median(clientTimes) / median(bareTimes), 0, 'f', 2);
    return 0;
}
