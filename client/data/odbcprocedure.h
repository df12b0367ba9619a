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

    // "{? = call dbo.NAME(?,?)}", "{call NAME(?)}" or "{call NAME}", a marker for each declared
    // parameter in declared order.
    QString callText() const;
    // For a call that leaves some parameters to the procedure's defaults: "EXEC ? = dbo.NAME
    // @A = ?, @C = ? OUTPUT", the markers in declared order for the parameters sent, the others
    // not named at all. Neither driver can leave a parameter out of the call syntax: FreeTDS 1.3
    // builds the call's RPC by position and never sends the descriptor's names, and fills an
    // empty place ("{call NAME(?,,?)}") with a NULL rather than the default, which Microsoft's
    // driver does not take at all; a statement both pass to the server with its markers
    // (sp_executesql), where the names place the values.
    QString execText(const QVector<bool>& sent) const;
};
