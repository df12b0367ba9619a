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
    // A call that leaves some parameters to the procedure's defaults, as a batch that names the
    // parameters it sends and leaves the others out:
    //     DECLARE @B2B_RETURN INT, @B2B_OUT4 int = ?;
    //     EXEC @B2B_RETURN = dbo.NAME @A = ?, @D = @B2B_OUT4 OUTPUT;
    //     SELECT 0 AS B2B_CALL_OUTPUTS, @B2B_RETURN, @B2B_OUT4
    // Neither driver can leave a parameter out of the call syntax: FreeTDS 1.3 builds the call's
    // RPC by position and never sends the descriptor's names, and fills an empty place ("{call
    // NAME(?,,?)}") with NULL, not the default, which Microsoft's driver does not take at all. A
    // batch with markers both pass on (sp_executesql), but FreeTDS declares no marker OUTPUT
    // there, so the outputs come back as the batch's last row, after its mark: the return
    // status (when the procedure has one), then each output parameter sent, in declared order.
    struct ExecCall
    {
        QString text;
        QVector<int> markers; // the declared parameter of each marker, in the text's order
        QVector<int> outputs; // the declared output parameters in the last row after the status
        static constexpr QLatin1StringView outputsMark{"B2B_CALL_OUTPUTS"};
    };
    ExecCall execCall(const QVector<bool>& sent) const;
};
