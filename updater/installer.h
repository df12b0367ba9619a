#pragma once

#include <QByteArray>
#include <QString>

// Puts a verified program file under the program path so that the path always holds either
// the old file or the whole new one: the bytes go to a temporary file in the same folder,
// are flushed to the disk, get the run permission, and the temporary file is then renamed
// over the program path in one step.
class Installer
{
public:
    explicit Installer(const QString& programPath);

    bool install(const QByteArray& data);
    // Why the last install failed, for the administrator; empty after a success.
    QString errorString() const { return m_errorString; }

private:
    bool fail(const QString& reason);

    QString m_programPath;
    QString m_errorString;
};
