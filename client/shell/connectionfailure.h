#pragma once

#include <QString>

// Why the client could not reach one of its two databases, for the dealer: in Turkish, what
// failed (the directory or the ERP database) and what to do, with the driver's own words kept as
// the detail for the distributor's staff.
class ConnectionFailure
{
public:
    enum class Server
    {
        Directory,
        Erp,
    };
    enum class Reason
    {
        Unreachable,    // no answer at the address: network, server down, wrong address
        LoginRefused,   // the server answered and refused the user or the password
        DriverMissing,  // the database driver is not installed on this computer
        TimedOut,       // the server took longer than the installation allows
        SecureChannel,  // TLS could not be set up, or the server's certificate was not trusted
        NoDirectoryRow, // the directory answered without a row for the distributor
        UnusableRow,    // the directory's row holds a value that cannot be a setting
        Settings,       // the installation settings cannot be read
        Other,
    };

    ConnectionFailure(Server server, Reason reason, const QString& detail);

    // The reason a driver's error text gives: the SQLSTATEs at the head of its lines ("08001:
    // ...", as the ODBC driver writes each diagnostic record) or the MySQL client's words.
    static ConnectionFailure fromDriverText(Server server, const QString& text);

    Server server() const { return m_server; }
    Reason reason() const { return m_reason; }
    QString message() const;
    QString detail() const { return m_detail; }

private:
    Server m_server;
    Reason m_reason;
    QString m_detail;
};
