#include "delayedlibrary.h"

#include <QString>
#include <windows.h>

namespace {

// "libxlsxwriter.so.4" is libxlsxwriter-4.dll as MinGW's tools name a library with its ABI
// version, or libxlsxwriter.dll where the library was built without one.
QStringList windowsNames(const QString& fileName)
{
    const qsizetype so = fileName.indexOf(QLatin1String(".so"));
    if (so < 0)
        return {fileName};
    const QString base = fileName.left(so);
    const QString version = fileName.mid(so + 3).section(QLatin1Char('.'), 1, 1);
    QStringList names;
    if (!version.isEmpty())
        names << base + QLatin1Char('-') + version + QLatin1String(".dll");
    return names << base + QLatin1String(".dll");
}

} // namespace

void* DelayedLibrary::load() const
{
    // The program's folder comes first and the working folder not at all: a file of the same
    // name left in the dealer's documents is never loaded.
    SetDllDirectoryW(L"");
    for (const QString& name : windowsNames(QString::fromUtf8(m_fileName)))
        if (HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(name.utf16())))
            return module;
    return nullptr;
}

void* DelayedLibrary::find(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string DelayedLibrary::shownName() const
{
    // The name without a version: the one the Windows packages ship.
    return windowsNames(QString::fromUtf8(m_fileName)).constLast().toStdString();
}
