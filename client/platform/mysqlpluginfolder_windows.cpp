#include "mysqlpluginfolder.h"

#include "programfolder.h"

#include <QDir>

// Without a folder the library loads "<name the server sent>.dll" through the DLL search path,
// whose folders (those of PATH) others may write to. Nothing is shipped in the program's
// plugins\mysql: a plug-in the library does not have built in is refused. The library opens the
// file with the system's ANSI calls.
QByteArray Platform::mysqlPluginFolder()
{
    return QDir::toNativeSeparators(ProgramFolder::filePath(QStringLiteral("plugins/mysql"))).toLocal8Bit();
}
