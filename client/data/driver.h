#pragma once

#include "connectionstring.h"
#include "resulttable.h"
#include "sqliteprocedurerunner.h"

#include <QString>
#include <QVariant>
#include <QVector>

struct NamedValue
{
    QString name; // without the ':' prefix
    QVariant value;
};

// One database session of one engine. Every call throws DatabaseError with the engine's own
// text on failure.
class Driver
{
public:
    virtual ~Driver() = default;

    virtual void open(const ConnectionString& connection, const EngineRoute& route) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs one T-SQL statement with `:NAME` parameters and fetches all its rows.
    virtual ResultTable execute(const QString& statement, const QVector<NamedValue>& parameters,
                                int timeoutSeconds) = 0;

    // The declared parameters of a stored procedure, in declared order.
    virtual QVector<ProcedureDeclaration> procedureDeclaration(const QString& procedure) = 0;

    // Runs a stored procedure; output parameters are written back into `parameters`.
    virtual ResultTable callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                                      int timeoutSeconds) = 0;

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
};
