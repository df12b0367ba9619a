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

    // "{? = call dbo.NAME(?,?)}", "{call NAME(?)}" or "{call NAME}", with one marker for each of
    // the first `markers` parameters (all of them when negative).
    QString callText(int markers = -1) const;
};
