#pragma once

#include "odbcparameters.h"

#include <QString>
#include <QVector>

// A stored procedure as the server's catalogue declares it: what the ODBC call needs to bind
// every parameter with its own SQL type.
struct OdbcProcedure
{
    struct Parameter
    {
        QString name; // with the leading '@'
        QString typeName;
        OdbcType type;
        OdbcParameters::Direction direction = OdbcParameters::Direction::In;
    };

    QString callName;           // schema-qualified where the server has schemas
    bool returnsStatus = false; // SQL Server procedures return an integer status
    QVector<Parameter> parameters;

    // "{? = call dbo.NAME(?,?)}", "{call NAME(?)}" or "{call NAME}": given which declared
    // parameters are sent, a marker for those and an empty place for the others ("{call
    // NAME(?,,?)}"), so that the server applies the procedure's default there (the ODBC
    // call syntax for an omitted parameter, which FreeTDS 1.3 and Microsoft's driver both send as
    // "default"). Empty places at the end are left out.
    QString callText(const QVector<bool>& sent) const;
};
