#pragma once

#include "connectionstring.h"
#include "mariadbserver.h"

#include <QString>

// An ERP database ("erp") on a MariaDB server of the test's own, reached the way the client
// reaches SQL Server: the ODBC engine route, with Debian's MariaDB ODBC driver named by its path
// (no odbcinst.ini needed). What runs there is MariaDB's dialect; what it proves is the client's
// handling of the ODBC calls.
class MariaDbOdbc
{
public:
    // The driver library, or empty when odbc-mariadb is not installed.
    static QString driverPath();
    // Empty when MariaDB and its ODBC driver are there, otherwise why the tests cannot run.
    static QString missing();

    // Starts the server and creates the database; empty on success, otherwise what went wrong.
    QString start();

    MariaDbServer& server() { return m_server; }
    // The SQL Server route with the MariaDB driver; several statements per batch allowed.
    EngineRoute route() const;
    // The product's provider string for the database, as root without a password.
    QString connectionString() const;

private:
    MariaDbServer m_server;
};
