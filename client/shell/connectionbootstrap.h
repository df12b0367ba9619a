#pragma once

#include "release.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

class ConnectionFailure;
struct DirectoryRow;
class TDM;

// The connection bootstrap of the login window: reads the directory row of the distributor,
// builds the ERP connection string (from "..\morvant.ini" when that file exists), opens the data
// module's ErpConnection, falls back to the installation's fallback connection when any of that
// fails, sets the titles and checks the release the directory announces. It runs on every
// activation of the login window and keeps no state between runs.
//
// The directory is read once a run, on a thread of its own with a wall-clock limit (the
// directory's login time-out), and the ERP session is opened on a thread of its own within the
// ERP's login time-out, while the login window goes on answering.
class ConnectionBootstrap
{
public:
    static constexpr double BuiltInRelease = B2B_RELEASE;
    static const QString Distributor; // "Velmora Ruv"

    enum class Outcome
    {
        Waiting, // connection open, release current: the login waits for the dealer
        Ending,  // the updater was started, is missing, or the directory could not be read
        Failed,  // no ERP connection, not even the fallback one: the dealer was told why
    };

    // titles receives the window title built from the release number of the running client.
    ConnectionBootstrap(TDM* dataModule, std::function<void(const QString&)> titles);

    // Every failure the dealer must know of is shown here, in Turkish with the driver's text as
    // the detail; nothing throws.
    Outcome run();

    // "Velmora Ruv B2B v" + the release rounded to two places with the locale's separator.
    static QString windowTitle(double release, const QLocale& locale = QLocale());
    // Compared to a millionth, so that a release kept in a single-precision column (2.72 read
    // back as 2.7200000286) is not taken for a newer one.
    static bool isNewerRelease(double announced);
    // "..\morvant.ini": in the parent of the working folder.
    static QString morvantIniPath();
    // The updater beside the client ("Update", "Update.exe" on Windows).
    static QString updaterPath();

private:
    // The row, or why there is none.
    std::optional<DirectoryRow> readDirectory(std::optional<ConnectionFailure>& failure);
    void connectFromDirectory(const DirectoryRow& row);
    void connectFromFallback();
    Outcome checkRelease(const DirectoryRow& row);
    void openErpSession(const QString& connectionString);

    TDM* m_dm;
    std::function<void(const QString&)> m_titles;
};
