#include "odbcdriver.h"

#include "odbcerror.h"
#include "odbcstatement.h"
#include "odbctext.h"
#include "positionalstatement.h"
#include "procedurearguments.h"

#include <sql.h>
#include <sqlext.h>

OdbcDriver::OdbcDriver() = default;

OdbcDriver::~OdbcDriver()
{
    close();
}

void OdbcDriver::open(const ConnectionString& connection, const EngineRoute& route)
{
    openOdbc(connection.toOdbc(route), route.loginTimeoutSeconds);
}

void OdbcDriver::openOdbc(const QString& connectionString, int loginTimeoutSeconds)
{
    close();
    SQLHENV environment = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        throw DatabaseError(QStringLiteral("The ODBC driver manager cannot be started."));
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC connection = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection))) {
        const OdbcError error = OdbcError::fromHandle(SQL_HANDLE_ENV, environment);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        throw error;
    }
    if (loginTimeoutSeconds > 0)
        SQLSetConnectAttrW(connection, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)),
                           SQL_IS_UINTEGER);
    const SQLRETURN rc =
        SQLDriverConnectW(connection, nullptr, OdbcText::of(connectionString),
                          SQLSMALLINT(connectionString.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        const OdbcError error = OdbcError::fromHandle(SQL_HANDLE_DBC, connection,
                                                      QStringLiteral("The server could not be reached."));
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);
        throw error;
    }
    m_environment = environment;
    m_connection = connection;
}

void OdbcDriver::close()
{
    if (m_connection) {
        // A session still in a transaction refuses to disconnect; what it did is undone.
        SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
        SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
        m_connection = nullptr;
    }
    if (m_environment) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        m_environment = nullptr;
    }
    m_procedures.clear();
}

void* OdbcDriver::session() const
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("Operation is not allowed when the object is closed."));
    return m_connection;
}

DatabaseError OdbcDriver::failure(const OdbcError& error)
{
    if (error.sessionLost())
        close();
    return DatabaseError(error.message());
}

ResultTable OdbcDriver::run(OdbcStatement& statement, const QString& text, int timeoutSeconds)
{
    m_watchdog.arm(statement.handle(), timeoutSeconds);
    try {
        ResultTable table = statement.run(text);
        m_watchdog.disarm();
        return table;
    } catch (const OdbcError& error) {
        if (m_watchdog.disarm())
            throw DatabaseError(QStringLiteral("HYT00: Query timeout expired\n") + error.message());
        throw failure(error);
    }
}

ResultTable OdbcDriver::execute(const QString& statementText, const QVector<NamedValue>& parameters,
                                int timeoutSeconds)
{
    const PositionalStatement positional = PositionalStatement::from(statementText, parameters);
    OdbcStatement statement(session());
    for (int i = 0; i < positional.values.size(); ++i)
        statement.parameters().bind(statement.handle(), i + 1, positional.values[i],
                                    OdbcType::forValue(positional.values[i]));
    return run(statement, positional.text, timeoutSeconds);
}

QVector<ProcedureDeclaration> OdbcDriver::procedureDeclaration(const QString& procedure)
{
    try {
        QVector<ProcedureDeclaration> declaration;
        for (const OdbcProcedure::Parameter& parameter :
             m_procedures.procedure(session(), procedure).parameters)
            declaration.append(
                {parameter.name, parameter.direction != OdbcParameters::Direction::In, parameter.typeName});
        return declaration;
    } catch (const OdbcError& error) {
        throw failure(error);
    }
}

ResultTable OdbcDriver::callProcedure(const QString& procedureName, QVector<ProcedureParameter>& parameters,
                                      int timeoutSeconds)
{
    OdbcProcedure procedure;
    try {
        procedure = m_procedures.procedure(session(), procedureName);
    } catch (const OdbcError& error) {
        throw failure(error);
    }

    QStringList declaredNames;
    for (const OdbcProcedure::Parameter& parameter : std::as_const(procedure.parameters))
        declaredNames << parameter.name;
    const ProcedureArguments arguments(procedureName, declaredNames, parameters);

    // Every declared parameter is bound in declared order with its declared type, a value never
    // set as NULL of that type.
    OdbcStatement statement(session());
    const int first = procedure.returnsStatus ? 2 : 1;
    if (procedure.returnsStatus)
        statement.parameters().bind(statement.handle(), 1, QVariant(), OdbcType{SQL_INTEGER, 10, 0},
                                    OdbcParameters::Direction::Out);
    for (int i = 0; i < procedure.parameters.size(); ++i)
        statement.parameters().bind(statement.handle(), first + i, arguments.values()[i],
                                    procedure.parameters[i].type, procedure.parameters[i].direction);
    ResultTable table = run(statement, procedure.callText(), timeoutSeconds);

    // A server without return statuses (MariaDB) counts as a call that returned 0.
    arguments.writeBack(
        parameters,
        [&](int declared) {
            return procedure.parameters[declared].direction != OdbcParameters::Direction::In;
        },
        [&](int declared) { return statement.parameters().value(first + declared); },
        procedure.returnsStatus ? statement.parameters().value(1) : QVariant(qlonglong(0)));
    return table;
}

void OdbcDriver::setAutoCommit(bool on)
{
    const SQLRETURN rc = SQLSetConnectAttrW(
        session(), SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
        SQL_IS_UINTEGER);
    if (SQL_SUCCEEDED(rc))
        return;
    const OdbcError error = OdbcError::fromHandle(SQL_HANDLE_DBC, m_connection);
    // A session that cannot return to auto-commit would keep every later statement in an open
    // transaction; it is given up, and the connection opens a new one.
    if (on)
        close();
    throw failure(error);
}

void OdbcDriver::beginTransaction()
{
    setAutoCommit(false);
}

void OdbcDriver::commitTransaction()
{
    if (SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, session(), SQL_COMMIT))) {
        setAutoCommit(true);
        return;
    }
    // What failed to commit is undone, and the session goes back to auto-commit either way.
    const OdbcError error = OdbcError::fromHandle(SQL_HANDLE_DBC, m_connection);
    if (m_connection)
        SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_ROLLBACK);
    try {
        setAutoCommit(true);
    } catch (const DatabaseError&) {
        // The commit's error is the one the dealer must see.
    }
    throw failure(error);
}

void OdbcDriver::rollbackTransaction()
{
    if (SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, session(), SQL_ROLLBACK))) {
        setAutoCommit(true);
        return;
    }
    const OdbcError error = OdbcError::fromHandle(SQL_HANDLE_DBC, m_connection);
    try {
        setAutoCommit(true);
    } catch (const DatabaseError&) {
    }
    throw failure(error);
}
