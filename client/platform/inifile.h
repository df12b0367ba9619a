#pragma once

#include <QString>
#include <QStringList>

// A settings file with Windows INI semantics, kept as plain UTF-8 text: section and key names
// are written as they are (no escaping of "Sırano") and compared case-insensitively; a missing
// key reads as its default; values are trimmed on reading; the first write creates the file and
// every other line of the file is kept as it was. Each call reads the file anew, so two objects
// on the same path never disagree.
class IniFile
{
public:
    explicit IniFile(const QString& path);

    QString path() const { return m_path; }
    bool exists() const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // A value that is not a decimal integer reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Throws std::runtime_error when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void deleteKey(const QString& section, const QString& key);

private:
    QStringList readLines() const;
    void writeLines(const QStringList& lines) const;

    QString m_path;
};
