// The login against directory servers it cannot trust: one that accepts and keeps silent, one
// that drips its greeting a byte every two seconds (each byte within any per-read time-out, the
// greeting never complete), one that speaks MySQL and answers the directory's statement (which
// asks for one row) with rows of about 250 bytes that never end, and a real MariaDB whose
// b2b_connections is a view of 20 million such rows. For each, the login window is shown with the
// installation's default directory time-out and left until the bootstrap has ended (a Turkish reason shown,
// or the session open and the window waiting for the dealer). Prints for each: the seconds until then, the
// peak resident memory above the client at rest (goal: at most 256 MB) and the longest time the GUI thread
// did not answer, measured as the longest gap between the ticks of a 10 ms timer (goal: under 0.2 s), each
// also as a ratio to its goal. One more row shows a silent ERP server behind the fallback, with the directory
// down: the ERP session opens on a thread of its own within the ERP's login time-out.
//
//   bench_hostiledirectory [--rows N]
#include "benchsupport.h"
#include "hostileserver.h"
#include "installationsettings.h"
#include "loginform.h"
#include "mariadbserver.h"
#include "shellfixture.h"
#include "tdm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

struct Figures
{
    double seconds = 0;
    double peakAboveRestMegabytes = 0;
    double longestGapSeconds = 0;
    QString outcome;
};

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The peak resident memory counts from here on.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The fixture's directory at that port, with the installation's default time-out.
void useDirectory(ShellFixture& fixture, int port)
{
    fixture.useServerDirectory(port);
    InstallationSettings settings;
    DirectorySettings directory = settings.directory();
    directory.loginTimeoutSeconds = DirectorySettings().loginTimeoutSeconds;
    settings.writeDirectory(directory);
}

Figures measureLogin(ShellFixture& fixture)
{
    fixture.startClient();
    QCoreApplication::processEvents();
    const long rest = statusKilobytes("VmRSS:");
    resetPeak();

    QElapsedTimer clock, tick;
    double longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, tick.nsecsElapsed() / 1e9);
        tick.restart();
    });
    QTimer watch;
    QEventLoop done;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The run is over when sign-in is possible again after the session opened, a reason was
        // shown or the program was asked to end.
        const bool over =
            LoginForm->GirisButton->isEnabled() &&
            (DM->ErpConnection->isOpen() || !fixture.messages.shown.isEmpty() || fixture.endRequests > 0);
        if (over || clock.elapsed() > 120000)
            done.quit();
    });
    clock.start();
    tick.start();
    ticker.start(10);
    watch.start(50);
    LoginForm->show();
    done.exec();
    ticker.stop();

    Figures figures;
    figures.seconds = clock.elapsed() / 1000.0;
    figures.peakAboveRestMegabytes = std::max(0L, statusKilobytes("VmHWM:") - rest) / 1024.0;
    figures.longestGapSeconds = longestGap;
    figures.outcome = fixture.messages.shown.isEmpty()
                          ? QStringLiteral("the login waits for the dealer")
                          : fixture.messages.lastText().left(48) + QStringLiteral("…");
    fixture.stopClient();
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    BenchSupport::ScreenApplication application(argc, argv);
    int rows = 20000000;
    const QStringList arguments = QCoreApplication::arguments();
    if (const int at = int(arguments.indexOf(QStringLiteral("--rows"))); at > 0 && at + 1 < arguments.size())
        rows = arguments[at + 1].toInt();

    ShellFixture::prepareTemplate();
    QTextStream out(stdout);
    out << "Login against hostile directory servers (default directory time-out; goals: peak memory "
           "above rest <= 256 MB, longest GUI gap < 0.2 s)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6  %7\n")
               .arg(QStringLiteral("directory"), -22)
               .arg(QStringLiteral("seconds"), 8)
               .arg(QStringLiteral("peak MB"), 8)
               .arg(QStringLiteral("/256MB"), 7)
               .arg(QStringLiteral("gap s"), 7)
               .arg(QStringLiteral("/0.2s"), 7)
               .arg(QStringLiteral("outcome"));
    const auto print = [&](const QString& name, const Figures& f) {
        out << QStringLiteral("%1 %2 %3 %4 %5 %6  %7\n")
                   .arg(name, -22)
                   .arg(f.seconds, 8, 'f', 1)
                   .arg(f.peakAboveRestMegabytes, 8, 'f', 1)
                   .arg(f.peakAboveRestMegabytes / 256.0, 7, 'f', 3)
                   .arg(f.longestGapSeconds, 7, 'f', 3)
                   .arg(f.longestGapSeconds / 0.2, 7, 'f', 3)
                   .arg(f.outcome);
        out.flush();
    };

    for (const auto& [behaviour, name] :
         {std::pair{HostileServer::Behaviour::Silent, QStringLiteral("silent")},
          std::pair{HostileServer::Behaviour::Dripping, QStringLiteral("dripping")},
          std::pair{HostileServer::Behaviour::EndlessRows, QStringLiteral("endless rows")}}) {
        HostileServer server{behaviour};
        server.start();
        ShellFixture fixture;
        useDirectory(fixture, server.port());
        print(name, measureLogin(fixture));
    }

    // The directory is down and the fallback ERP server accepts and keeps silent.
    const QString freeTds = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
    if (QFile::exists(freeTds)) {
        HostileServer erp{HostileServer::Behaviour::Silent};
        erp.start();
        ShellFixture fixture;
        useDirectory(fixture, MariaDbServer::freePort());
        InstallationSettings settings;
        EngineRoute route;
        route.odbcDriver = freeTds;
        settings.writeErpRoute(route);
        FallbackSettings fallback = settings.fallback();
        fallback.dataSource = QStringLiteral("127.0.0.1,%1").arg(erp.port());
        settings.writeFallback(fallback);
        print(QStringLiteral("silent ERP (fallback)"), measureLogin(fixture));
    }

    if (!MariaDbServer::isInstalled()) {
        out << "MariaDB is not installed: no view of many rows\n";
        return 0;
    }
    MariaDbServer mariadb;
    const QString error = mariadb.start();
    if (!error.isEmpty()) {
        out << "MariaDB did not start: " << error << "\n";
        return 1;
    }
    ShellFixture::prepareDirectoryServer(mariadb);
    mariadb.exec(
        QStringLiteral("CREATE VIEW b2bdirectory.b2b_connections AS SELECT 'Velmora Ruv' AS CUSTOMER, "
                       "'10.1.1.20' AS SERVER_IP, 'ERP' AS SQL_INSTANCE, 1433 AS SQL_PORT, 'velmora' AS "
                       "SQL_DATA, 'sa' AS SQL_USER, 'erp-secret' AS SQL_PASSWORD, 2.72 AS APP_VERSION, "
                       "CONCAT('http://guncelleme.example/', REPEAT('b', 180), seq) AS UP_URL FROM "
                       "b2bdirectory.seq_1_to_%1")
            .arg(rows));
    ShellFixture fixture;
    useDirectory(fixture, mariadb.port());
    print(QStringLiteral("view of %1 rows").arg(rows), measureLogin(fixture));
    return 0;
}
