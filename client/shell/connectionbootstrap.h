#pragma once

#include "release.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>

class Connection;
class Dataset;
class TDM;

// The connection bootstrap of the login window: reads the directory row of the distributor,
// builds the ERP connection string (from "..\morvant.ini" when that file exists), opens the data
// module's ErpConnection, falls back to the installation's fallback connection when any of that
// fails, sets the titles and checks the release the directory announces. It runs on every
// activation of the login window and keeps no state between runs.
class ConnectionBootstrap
{
public:
    static constexpr double BuiltInRelease = B2B_RELEASE;
    static const QString Distributor; // "Velmora Ruv"

    enum class Outcome
    {
        Waiting, // connection open, release current: the login waits for the dealer
        Ending,  // the updater was started, is missing, or the directory could not be read
    };

    // titles receives the window title built from the release number of the running client.
    ConnectionBootstrap(TDM* dataModule, std::function<void(const QString&)> titles);
    ~ConnectionBootstrap();

    // Throws (DatabaseError or std::runtime_error) when the fallback connection fails too; the
    // caller's guard shows the error and nothing else of this run happens.
    Outcome run();

    Connection* directoryConnection() const { return m_directory.get(); }

    // The OLE DB style string of ErpConnection, values inserted as they are.
    static QString erpConnectionString(const QString& password, const QString& user, const QString& catalog,
                                       const QString& dataSource, const QString& workstation);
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
    struct DirectoryRow;
    DirectoryRow readDirectoryRow();
    void connectFromDirectory(const DirectoryRow& row);
    void connectFromFallback();
    Outcome checkRelease();
    void openErpSession(const QString& connectionString);
    void prepareDirectory();

    TDM* m_dm;
    std::function<void(const QString&)> m_titles;
    std::unique_ptr<Connection> m_directory;
    std::unique_ptr<Dataset> m_directoryQuery;
};
