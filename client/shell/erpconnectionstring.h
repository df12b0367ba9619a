#pragma once

#include <QString>

// The OLE DB style connection string of ErpConnection, in the provider's order of keys.
class ErpConnectionString
{
public:
    static QString build(const QString& password, const QString& user, const QString& catalog,
                         const QString& dataSource, const QString& workstation);
};
