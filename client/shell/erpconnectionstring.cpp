#include "erpconnectionstring.h"

#include "connectionstring.h"

QString ErpConnectionString::build(const QString& password, const QString& user, const QString& catalog,
                                   const QString& dataSource, const QString& workstation)
{
    // A value holding ';' (a password may) is quoted, so that it cannot end its part early.
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + ConnectionString::quoted(password) +
           QStringLiteral(";Persist Security Info=True;User ID=") + ConnectionString::quoted(user) +
           QStringLiteral(";Initial Catalog=") + ConnectionString::quoted(catalog) +
           QStringLiteral(";Data Source=") + ConnectionString::quoted(dataSource) + QStringLiteral(";") +
           QStringLiteral(
               "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=") +
           ConnectionString::quoted(workstation) +
           QStringLiteral(";Use Encryption for Data=False;Tag with column collation when possible=False");
}
