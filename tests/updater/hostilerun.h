#pragma once

#include "loopbackhttpserver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of the test build of Update in a dealer's folder of its own against a release
// server that misbehaves in one way, for the hostile-server tests and the benchmark: a
// signed release 2.73 of a running client is published, one of its three answers replaced.
// While the updater runs its peak memory is followed in /proc and the run is stopped should it
// pass a gigabyte, so that a fault shows as a failure instead of exhausting the machine.
class HostileRun
{
public:
    enum class Target
    {
        Manifest,
        Signature,
        Program,
        None // every answer as published: the update goes through
    };

    struct Figures
    {
        bool ended = false; // the updater ended by itself within the time allowed
        int exitCode = -1;
        QString message;            // what the dealer read, empty for none
        qint64 peakKiB = 0;         // the updater's VmHWM
        qint64 longestPauseMs = -1; // the longest the window did not answer
        QStringList started;        // the programs the updater started ("<program>" for the client's)
        QStringList folder;         // what the dealer's folder holds afterwards, the client's name as above
        QByteArray program;         // the program file afterwards
        QByteArray oldProgram;      // the program file before
        bool clientRunning = false; // the client started before the update still runs
    };

    // The release file's size unless told otherwise; the limits written into Update.ini.
    static constexpr int releaseBytes = 2 * 1024 * 1024;
    static constexpr const char* limits =
        "[Limits]\nInformationSeconds=4\nDownloadSeconds=4\nStallSeconds=2\n";

    explicit HostileRun(const QString& updaterBinary, int releaseSize = releaseBytes)
        : m_updaterBinary(updaterBinary), m_releaseBytes(releaseSize)
    {
    }

    // The misbehaving servers every test and the benchmark put the updater against, for a
    // release of the size.
    struct Case
    {
        QString name;
        Target target = Target::None;
        LoopbackHttpServer::Answer answer;
    };
    static QList<Case> hostileCases(int releaseSize = releaseBytes);

    // Runs the updater for at most waitMs; the answer replaces the target's when there is one.
    Figures run(Target target, const LoopbackHttpServer::Answer& answer, int waitMs = 60000) const;

    // A release file of the size: a program that can be started (and ends at once), followed by
    // bytes of every value.
    static QByteArray release(int size = releaseBytes);

private:
    QString m_updaterBinary;
    int m_releaseBytes;
};
