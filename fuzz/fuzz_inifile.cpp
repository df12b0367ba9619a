// The INI reader: any file content reads, and a value written into it reads back unchanged while
// the other sections keep their names.
#include "fuzzinput.h"
#include "inifile.h"

#include <QFile>
#include <QTemporaryDir>

// Writes the fuzz input to a file, has IniFile read each key of each section as text and integer,
// then writes one value and reads it back. Abort on a broken property is the finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Login.ini"));
    {
        // This scope closes the file, and so flushes it, before IniFile opens the same path.
        QFile file(path);
        FuzzInput::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(FuzzInput::bytes(data, size));
    }
    IniFile ini(path);
    const QStringList sections = ini.sections();
    for (const QString& section : sections) {
        for (const QString& key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readInteger(section, key, -1);
        }
    }
    const QString section = sections.isEmpty() ? QStringLiteral("Sırano") : sections.first();
    if (section.isEmpty() || section.contains(u']'))
        return 0;
    ini.writeString(section, QStringLiteral("KullaniciAdi"), QStringLiteral("Bayi 42"));
    // Looks the key up in capitals, so key names must match regardless of case.
    FuzzInput::require(ini.readString(section, QStringLiteral("KULLANICIADI")) == QStringLiteral("Bayi 42"));
    for (const QString& other : sections)
        FuzzInput::require(ini.sections().contains(other));
    return 0;
}
