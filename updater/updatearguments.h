#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The four words the client puts on the updater's command line: the two words of the
// distributor's name, the client's program file name and the download address.
class UpdateArguments
{
public:
    // Reads the words after the program name. Returns nothing when one of the four is missing
    // or empty, or when the file name could reach outside the updater's folder (a path,
    // ".", "..") or names the updater itself; the updater then ends without a stage.
    static std::optional<UpdateArguments> parse(const QStringList& words, const QString& folder,
                                                const QString& updaterFileName);

    QString distributorName() const { return m_first + QLatin1Char(' ') + m_second; }
    QString title() const;
    QString programName() const { return m_programName; }
    // The address as the directory announces it.
    QUrl downloadUrl() const { return m_downloadUrl; }
    // This client's program file in the announced release (see ReleaseHttp::programFileUrl).
    QUrl programFileUrl() const;
    // The updater's folder, always with a trailing separator.
    QString folder() const { return m_folder; }
    QString programPath() const { return m_folder + m_programName; }
    QString backupPath() const { return programPath() + QStringLiteral(".dat"); }

private:
    QString m_first;
    QString m_second;
    QString m_programName;
    QUrl m_downloadUrl;
    QString m_folder;
};
