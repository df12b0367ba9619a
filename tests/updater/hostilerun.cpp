/*
 * Each run publishes a release on a loopback server, swaps in at most one bad answer, starts a
 * client copy and then the updater in a temporary folder, and polls until the updater ends, runs
 * out of time or takes too much memory. The server lives in this thread, so the wait has to keep
 * the event loop turning. What the updater left in the folder then goes into Figures; a failed
 * set-up step returns them early, with ended still false.
 */
#include "hostilerun.h"

#include "updatersettings.h"
#include "updatertestsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
constexpr qint64 runawayKiB = 1024 * 1024;

// Gives the peak in KiB, or 0 when the status file cannot be opened, as after the process is gone;
// the caller keeps the maximum, so a 0 changes nothing. "VmHWM:   5120 kB" yields 5120.
qint64 peakOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.read(16384).split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The '=' is part of the match, so a longer name with the same beginning is not taken for this
// one. A missing name gives an empty value, which toLongLong turns into 0.
QByteArray figure(const QByteArray& figures, const QByteArray& name)
{
    for (const QByteArray& line : figures.split('\n')) {
        if (line.startsWith(name + '='))
            return line.mid(name.size() + 1);
    }
    return {};
}
} // namespace

QByteArray HostileRun::release(int size)
{
    QByteArray data = "#!/bin/sh\nexit 0\n";
    data.reserve(size);
    // The shell leaves at "exit 0", before it reaches these bytes. As 31 is odd, 256 steps in a
    // row within one block of 4093 give each byte value once; the first, at 17, is 527 & 0xFF =
    // 15. A size below 17 still returns the whole script.
    for (int i = data.size(); i < size; ++i)
        data.append(static_cast<char>((i * 31 + i / 4093) & 0xFF));
    return data;
}

QList<HostileRun::Case> HostileRun::hostileCases(int releaseSize)
{
    using Answer = LoopbackHttpServer::Answer;
    Answer endless{200, "program="};
    endless.endless = true;
    Answer endlessErrorPage{500, "<html>"};
    endlessErrorPage.endless = true;
    // A byte every 300 ms never lets the stall time (2 s) pass, only the deadline (4 s).
    Answer drip{200, QByteArray(4000, 'x')};
    // At this pace the 4000 bytes would need 20 minutes, far more than run() waits by default.
    drip.dripMs = 300;
    Answer dripDownload{200, release(releaseSize)};
    dripDownload.dripMs = 300;
    Answer silent{200, "program="};
    silent.holdAfter = 0;
    Answer truncated{200, release(releaseSize)};
    truncated.sendOnly = releaseSize / 2;
    Answer larger{200, release(releaseSize)};
    larger.endless = true;
    return {{QStringLiteral("endless manifest"), Target::Manifest, endless},
            {QStringLiteral("endless signature"), Target::Signature, endless},
            {QStringLiteral("endless error page for the download"), Target::Program, endlessErrorPage},
            {QStringLiteral("manifest dripped"), Target::Manifest, drip},
            {QStringLiteral("download dripped"), Target::Program, dripDownload},
            {QStringLiteral("silent server"), Target::Manifest, silent},
            {QStringLiteral("truncated download"), Target::Program, truncated},
            {QStringLiteral("download larger than announced"), Target::Program, larger}};
}

HostileRun::Figures HostileRun::run(Target target, const LoopbackHttpServer::Answer& answer, int waitMs) const
{
    Figures figures;
    const TestKeys keys = TestKeys::make();
    const QString name = QStringLiteral("B2BClient-") + QUuid::createUuid().toString(QUuid::Id128);
    LoopbackHttpServer server;
    if (!server.listen())
        return figures;
    const QString path = QStringLiteral("/releases/") + name;
    keys.publish(server, path, name, QStringLiteral("2.73"), release(m_releaseBytes));
    if (target != Target::None) {
        const QString suffix = target == Target::Manifest    ? QStringLiteral(".manifest")
                               : target == Target::Signature ? QStringLiteral(".sig")
                                                             : QString();
        // Comes after publish, as a later answer for the same path replaces the earlier one.
        server.setAnswer(path + suffix, answer);
    }

    // Declared before both processes, so that on every return they are destroyed, and with that
    // killed, before their folder is removed.
    QTemporaryDir dealer;
    const QByteArray settings =
        UpdaterSettings::fileText(keys.publicKey, *ReleaseNumber::parse("2.72")) + limits;
    QProcess client;
    if (!installUpdater(dealer.path(), settings, m_updaterBinary) ||
        !startSleepingCopy(client, dealer.filePath(name)))
        return figures;
    figures.oldProgram = readAll(dealer.filePath(name));

    QProcess updater;
    updater.start(dealer.filePath(QStringLiteral("Update")),
                  {QStringLiteral("Velmora"), QStringLiteral("Ruv"), name, server.url(path).toString()});
    if (!updater.waitForStarted())
        return figures;
    const qint64 pid = updater.processId();
    QElapsedTimer clock;
    clock.start();
    while (updater.state() != QProcess::NotRunning && clock.elapsed() < waitMs) {
        figures.peakKiB = std::max(figures.peakKiB, peakOf(pid));
        if (figures.peakKiB > runawayKiB)
            break;
        // Runs the event loop, without which the server could not answer; a blocking wait for the
        // updater would starve it.
        QTest::qWait(20);
    }
    figures.ended = updater.state() == QProcess::NotRunning;
    if (!figures.ended) {
        updater.kill();
        updater.waitForFinished();
    }
    figures.exitCode = updater.exitCode();

    const QByteArray written = readAll(dealer.filePath(QStringLiteral("update-figures.txt")));
    // Polling misses growth between the last sample and the exit, so the larger of the two peaks
    // counts.
    figures.peakKiB = std::max(figures.peakKiB, figure(written, "VmHWM").toLongLong());
    bool read = false;
    figures.longestPauseMs = figure(written, "longestPauseMs").toLongLong(&read);
    // A failed conversion leaves 0, which would pass for a window that never paused.
    if (!read)
        figures.longestPauseMs = -1;
    for (const QByteArray& line : written.split('\n')) {
        if (line.startsWith("started="))
            figures.started
                << QString::fromUtf8(line.mid(8)).replace(dealer.filePath(name), QStringLiteral("<program>"));
    }
    if (QFileInfo::exists(dealer.filePath(QStringLiteral("update-messages.txt"))))
        figures.message = QString::fromUtf8(readAll(dealer.filePath(QStringLiteral("update-messages.txt"))));
    figures.program = readAll(dealer.filePath(name));
    // Has to be read before the kill below, which ends the client in any case.
    figures.clientRunning = client.state() == QProcess::Running;
    client.kill();
    client.waitForFinished();
    // The client's own name is unique; the folder is told by what else it holds.
    for (const QString& entry : folderEntries(dealer.path()))
        figures.folder << (entry.startsWith(name) ? QStringLiteral("<program>") + entry.mid(name.size())
                                                  : entry);
    return figures;
}
