#pragma once

#include <QString>

// Puts a verified program file under the program path so that the path always holds either
// the old file or the whole new one: the download, already complete on the disk in the same
// folder, gets the run permission and is then renamed over the program path in one step.
class Installer
{
public:
    explicit Installer(const QString& programPath);

    // Moves the downloaded file (in the program's folder, synced to the disk) into place.
    bool install(const QString& downloadedFile);
    // Why the last install failed, for the administrator; empty after a success.
    QString errorString() const { return m_errorString; }

    // A name in the program's folder for a download in progress, hidden and apart from the
    // program's own name, as a pattern for QTemporaryFile.
    static QString downloadPattern(const QString& programPath);

private:
    bool fail(const QString& reason);

    QString m_programPath;
    QString m_errorString;
};
