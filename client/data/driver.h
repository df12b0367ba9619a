#pragma once

#include "connectionstring.h"
#include "resulttable.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A value for a `:NAME` parameter of a statement.
struct NamedValue
{
    QString name; // without the ':' prefix
    QVariant value;
};

// The value of the parameter `name` (matched case-insensitively, as the provider does; the last
// of equal names wins); throws "Parameter '<name>' has no value." when none is given.
const QVariant& namedValue(const QVector<NamedValue>& parameters, const QString& name);

// A value for a parameter of a stored procedure. Null text is sent as empty text, never as NULL;
// a QVariant without a value is NULL of the parameter's declared type.
struct ProcedureParameter
{
    QString name;   // with or without the leading '@', matched case-insensitively
    QVariant value; // in: the value to pass; out: the value after the call for OUTPUT parameters
    bool isOutput = false;
    // False for a parameter the caller never set: a server that knows parameter defaults (SQL
    // Server) is not sent it, so the procedure's own default applies.
    bool assigned = true;
};

// A parameter as the procedure declares it.
struct ProcedureDeclaration
{
    QString name; // with the leading '@'
    bool isOutput = false;
    QString type; // as the server names it, e.g. "DECIMAL(18,6)"
};

// What a session asked of its server, each ask one round trip over the network: statements and
// batches (a transaction's begin and end among them), procedure calls and look-ups of a
// procedure's declaration in the server's catalogue. `results` counts the results with rows
// that came back; they travel in the answer of the ask that made them.
struct RoundTrips
{
    int statements = 0;
    int procedureCalls = 0;
    int catalogueLookups = 0;
    int results = 0;

    int total() const { return statements + procedureCalls + catalogueLookups; }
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

    // Runs a T-SQL statement with `:NAME` parameters. The first result that has columns gives
    // the rows; rowsAffected counts the rows that the statements without a result changed.
    virtual ResultTable execute(const QString& statement, const QVector<NamedValue>& parameters,
                                int timeoutSeconds) = 0;

    // Like execute(), for a result of which at most `rows` rows are wanted. A driver that reads
    // rows from the network as they come stops there, whatever the server goes on sending, and
    // may end its session to drop the rest unread; the local engines, which honour the
    // statement's own limit, read as execute() does.
    virtual ResultTable executeFirstRows(const QString& statement, const QVector<NamedValue>& parameters,
                                         int /*rows*/, int timeoutSeconds)
    {
        return execute(statement, parameters, timeoutSeconds);
    }

    // The declared parameters of a stored procedure, in declared order, without the return value.
    virtual QVector<ProcedureDeclaration> procedureDeclaration(const QString& procedure) = 0;

    // Runs a stored procedure; output parameters (and "@RETURN_VALUE" when listed) are written
    // back into `parameters` once every result of the call has been read.
    virtual ResultTable callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                                      int timeoutSeconds) = 0;

    // A transaction ends in commit or rollback; either way the session is back in auto-commit.
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    // Takes the exclusive lock on a name that the open transaction holds until it ends, waiting
    // at most `waitMilliseconds`; false when another session kept it that long. Engines whose
    // transactions serialise writers by themselves (the stand-in's) need nothing more.
    virtual bool lockUntilTransactionEnds(const QString& /*resource*/, int /*waitMilliseconds*/)
    {
        return true;
    }

    // Since the driver was made; a new session of the same driver goes on counting.
    const RoundTrips& roundTrips() const { return m_roundTrips; }

protected:
    RoundTrips m_roundTrips;
};
