#include "mysqlpluginfolder.h"

// The system's library keeps its plug-ins in a folder only the administrator writes to.
QByteArray Platform::mysqlPluginFolder()
{
    return QByteArray();
}
