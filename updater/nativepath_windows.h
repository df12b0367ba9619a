#pragma once

#include <QDir>
#include <QString>
#include <string>

// A path as the Windows API takes it: backslashes, UTF-16.
inline std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}
