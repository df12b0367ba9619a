/*
 * Reads and edits an INI file as a list of text lines. Readers load the lines, find the section's
 * span and then the key inside it; writers do the same, change one entry and write the whole list
 * back. What counts as a section or an entry is decided in isSectionLine and keyOf alone, so
 * lookups and listings agree. A file that cannot be opened gives an empty list and so reads as
 * having no sections.
 */
#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

// The name ends at the first ']' and the rest is ignored: "[ Db ] x" gives "Db". A line with '['
// but no ']' is not a section line.
bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// "key=value" lines; comments (';') and lines without '=' have no key.
bool keyOf(const QString& line, QString* key, QString* value = nullptr)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return false;
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line that begins
    // with '=' has no key.
    const int eq = trimmed.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = trimmed.left(eq).trimmed();
    if (value)
        *value = trimmed.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Windows strips one pair of matching quotes around a value.
QString unquoted(const QString& value)
{
    // The size test keeps a lone quote character from being taken for a pair.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Both fields stay -1 when the section is not found. Otherwise its entries run from header + 1 up
// to but not including end.
struct SectionSpan
{
    int header = -1; // line of "[name]"
    int end = -1;    // first line after the section
};

// The first section with the name counts and a later duplicate is not searched. For the lines
// "[A]", "x=1", "[B]", section "a" gives header 0 and end 2.
SectionSpan findSection(const QStringList& lines, const QString& section)
{
    SectionSpan span;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!isSectionLine(lines[i], &name))
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = int(lines.size());
    return span;
}

// The first of several equal keys counts for reading, overwriting and deleting alike, so deleting
// it brings the next one into effect.
int findKey(const QStringList& lines, const SectionSpan& span, const QString& key)
{
    for (int i = span.header + 1; i < span.end; ++i) {
        QString name;
        if (keyOf(lines[i], &name) && sameName(name, key))
            return i;
    }
    return -1;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

QStringList IniFile::readLines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Every leading byte order mark goes, however many an editor left: had one stayed, the first
    // section would be hidden until a later write dropped it.
    QString text = QString::fromUtf8(file.readAll());
    qsizetype marks = 0;
    while (marks < text.size() && text.at(marks) == QChar(0xFEFF))
        ++marks;
    text.remove(0, marks);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Text that ends with a newline splits into one extra empty piece. It is dropped because
    // writeLines adds the final newline itself; kept, it would add a blank line at every write.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void IniFile::writeLines(const QStringList& lines) const
{
    // Keep the file's own line ends; a new file gets the platform's.
    QString newline = QStringLiteral("\n");
    {
        // A single CRLF anywhere makes all line ends CRLF. The block closes this file before the
        // commit below replaces it.
        QFile existing(m_path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll().contains("\r\n"))
            newline = QStringLiteral("\r\n");
#ifdef Q_OS_WIN
        else if (!existing.exists())
            newline = QStringLiteral("\r\n");
#endif
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves the previous settings intact.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("%1 yazılamıyor: %2").arg(m_path, file.errorString()).toStdString());
    const QByteArray text = (lines.join(newline) + newline).toUtf8();
    if (file.write(text) != text.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("%1 yazılamıyor: %2").arg(m_path, file.errorString()).toStdString());
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    if (span.header < 0)
        return defaultValue;
    const int line = findKey(lines, span, key);
    if (line < 0)
        return defaultValue;
    QString name, value;
    keyOf(lines[line], &name, &value);
    return unquoted(value);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key reads as an empty string, which toInt rejects just as it does text or a number
    // too large for int, so all of them end in the default.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    return span.header >= 0 && findKey(lines, span, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const QString& line : readLines()) {
        QString name;
        if (isSectionLine(line, &name))
            names << name;
    }
    return names;
}

// Names come in file order as written, with repeated keys repeated.
QStringList IniFile::keys(const QString& section) const
{
    const QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    QStringList names;
    for (int i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        QString name;
        if (keyOf(lines[i], &name))
            names << name;
    }
    return names;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = readLines();
    const QString entry = key + QLatin1Char('=') + value;
    SectionSpan span = findSection(lines, section);
    if (span.header < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        writeLines(lines);
        return;
    }
    const int line = findKey(lines, span, key);
    if (line >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling.
        lines[line] = entry;
    } else {
        // After the section's last entry, before the blank lines that separate it from the next.
        int at = span.end;
        // For "[A]", "x=1", "", "[B]" the end is 3 and steps back to 2, so the entry lands right
        // after "x=1". The bound header + 1 keeps it below the header of a section with no
        // entries.
        while (at > span.header + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }
    writeLines(lines);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    QStringList lines = readLines();
    const SectionSpan span = findSection(lines, section);
    // When the section or the key is absent, the return comes before writeLines, so the file is
    // neither created nor rewritten.
    if (span.header < 0)
        return;
    const int line = findKey(lines, span, key);
    if (line < 0)
        return;
    lines.removeAt(line);
    writeLines(lines);
}
