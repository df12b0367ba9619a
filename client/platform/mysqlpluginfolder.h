#pragma once

#include <QByteArray>

namespace Platform {

// The folder from which the MySQL client library loads an authentication plug-in that a server
// asks for by name, as the library's file calls take it; empty for the library's own folder.
// The plug-ins the client signs in with are built into the library.
QByteArray mysqlPluginFolder();

} // namespace Platform
