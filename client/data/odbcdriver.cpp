#include "odbcdriver.h"

#include "freetdsconfiguration.h"
#include "odbcerror.h"
#include "odbcstatement.h"
#include "odbctext.h"
#include "positionalstatement.h"
#include "procedurearguments.h"

#include "odbcapi.h"

#include <iterator>

OdbcDriver::OdbcDriver() = default;

OdbcDriver::~OdbcDriver()
{
    close();
}

void OdbcDriver::open(const ConnectionString& connection, const EngineRoute& route)
{
    const QString odbc = connection.toOdbc(route);
    if (!route.certificateAuthorityFile.isEmpty() &&
        ConnectionString::driverFamily(route.odbcDriver) == OdbcDriverFamily::FreeTds)
        FreeTdsConfiguration::useCertificateAuthorities(route.certificateAuthorityFile);
    openOdbc(odbc, route.loginTimeoutSeconds);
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
        // A driver that is neither registered nor a library: unixODBC says it cannot open it (or
        // that no data source has the name), without saying that the driver is missing.
        if (error.sqlState() == QLatin1String("IM002") ||
            error.message().contains(QLatin1String("Can't open lib")))
            throw DatabaseError(QStringLiteral("%1: ODBC sürücüsü bulunamadı: %2\n%3")
                                    .arg(error.sqlState(), odbcDriverOf(connectionString), error.message()));
        throw error;
    }
    m_environment = environment;
    m_connection = connection;
    try {
        prepareSession();
    } catch (const OdbcError& error) {
        close();
        throw DatabaseError(error.message());
    }
}

QString OdbcDriver::odbcDriverOf(const QString& connectionString)
{
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) != 0)
            continue;
        QString name = part.section(QLatin1Char('='), 1).trimmed();
        if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}')))
            name = name.mid(1, name.size() - 2);
        return name;
    }
    return QString();
}

void OdbcDriver::prepareSession()
{
    SQLWCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(m_connection, SQL_DBMS_NAME, name, sizeof name, &length)))
        return;
    m_sqlServer = OdbcText::from(name, length / int(sizeof(SQLWCHAR)), int(std::size(name)))
                      .contains(QLatin1String("SQL Server"), Qt::CaseInsensitive);
    if (!m_sqlServer)
        return;
    // SQL Server cuts text and picture values at the session's TEXTSIZE, 4 KB unless the driver
    // lifts it; Microsoft's drivers do at connect, FreeTDS only where freetds.conf says so.
    OdbcStatement statement(m_connection);
    statement.run(QStringLiteral("SET TEXTSIZE 2147483647"));
}

void OdbcDriver::close()
{
    m_sqlServer = false;
    if (m_connection) {
        // A transaction still open on the server ends with the session, undone.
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
    // Drivers do not all report a dropped session as class 08 (MariaDB's says "HY000: ... Broken
    // pipe" at times), so the driver's own view of the connection is asked as well; it costs no
    // round trip to the server.
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (error.sessionLost() ||
        (m_connection &&
         SQL_SUCCEEDED(SQLGetConnectAttr(m_connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE))
        close();
    return DatabaseError(error.message());
}

ResultTable OdbcDriver::run(OdbcStatement& statement, const QString& text, int timeoutSeconds,
                            ResultTable* last)
{
    // Both SQL Server drivers keep the statement's query time-out themselves and cancel on their
    // own thread; a cancel from the watchdog could reach a statement that has just ended, which
    // FreeTDS 1.3 answers by touching freed state. The watchdog stays for drivers that ignore
    // the attribute (MariaDB's).
    const bool ownTimeout = m_sqlServer && timeoutSeconds > 0;
    if (ownTimeout)
        SQLSetStmtAttrW(statement.handle(), SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), SQL_IS_UINTEGER);
    else
        m_watchdog.arm(statement.handle(), timeoutSeconds);
    ++m_roundTrips.statements;
    try {
        ResultTable table = statement.run(text, last);
        m_watchdog.disarm();
        if (!table.columns.isEmpty())
            ++m_roundTrips.results;
        return table;
    } catch (const OdbcError& error) {
        const bool timedOut = m_watchdog.disarm();
        // The statement goes before its session may be closed for a lost connection.
        statement.free();
        if (timedOut)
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
             m_procedures.procedure(session(), procedure, m_roundTrips.catalogueLookups).parameters)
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
        procedure = m_procedures.procedure(session(), procedureName, m_roundTrips.catalogueLookups);
    } catch (const OdbcError& error) {
        throw failure(error);
    }

    QStringList declaredNames;
    for (const OdbcProcedure::Parameter& parameter : std::as_const(procedure.parameters))
        declaredNames << parameter.name;
    const ProcedureArguments arguments(procedureName, declaredNames, parameters);

    // SQL Server is sent only the parameters the caller set, so a procedure of the ERP keeps its
    // defaults for the others (a NULL in their place would override them, and FreeTDS 1.3
    // refuses SQL_DEFAULT_PARAM): where one is left, the call goes as a batch that names those
    // it sends (OdbcProcedure::execCall). Other servers (MariaDB) know no defaults: every
    // declared parameter is bound, one never set as NULL of its type.
    QVector<bool> sent(procedure.parameters.size(), true);
    if (m_sqlServer)
        for (int i = 0; i < procedure.parameters.size(); ++i)
            sent[i] =
                arguments.isAssigned(i) || procedure.parameters[i].direction != OdbcParameters::Direction::In;
    const auto isOutput = [&](int declared) {
        return procedure.parameters[declared].direction != OdbcParameters::Direction::In;
    };
    OdbcStatement statement(session());
    ++m_roundTrips.procedureCalls;
    if (sent.contains(false)) {
        const OdbcProcedure::ExecCall call = procedure.execCall(sent);
        for (int marker = 0; marker < call.markers.size(); ++marker) {
            const int declared = call.markers[marker];
            statement.parameters().bind(statement.handle(), marker + 1, arguments.values()[declared],
                                        procedure.parameters[declared].type);
        }
        ResultTable outputs;
        ResultTable table = run(statement, call.text, timeoutSeconds, &outputs);
        --m_roundTrips.statements; // counted as the procedure call it is
        if (!table.columns.isEmpty() && table.columns.first() == OdbcProcedure::ExecCall::outputsMark) {
            // The procedure returned no rows of its own.
            const int rowsAffected = table.rowsAffected;
            outputs = std::move(table);
            table = ResultTable();
            table.rowsAffected = rowsAffected;
        }
        const int first = procedure.returnsStatus ? 2 : 1;
        const auto output = [&](int column) {
            return outputs.rowCount > 0 && column < outputs.columns.size() ? outputs.at(0, column)
                                                                           : QVariant();
        };
        arguments.writeBack(
            parameters, isOutput,
            [&](int declared) { return output(first + int(call.outputs.indexOf(declared))); },
            procedure.returnsStatus ? output(1) : QVariant(qlonglong(0)));
        return table;
    }

    const int first = procedure.returnsStatus ? 2 : 1;
    if (procedure.returnsStatus)
        statement.parameters().bind(statement.handle(), 1, QVariant(), OdbcType{SQL_INTEGER, 10, 0},
                                    OdbcParameters::Direction::Out);
    for (int i = 0; i < procedure.parameters.size(); ++i)
        statement.parameters().bind(statement.handle(), first + i, arguments.values()[i],
                                    procedure.parameters[i].type, procedure.parameters[i].direction);
    ResultTable table = run(statement, procedure.callText(), timeoutSeconds);
    --m_roundTrips.statements; // counted as the procedure call it is

    // A server without return statuses (MariaDB) counts as a call that returned 0.
    arguments.writeBack(
        parameters, isOutput, [&](int declared) { return statement.parameters().value(first + declared); },
        procedure.returnsStatus ? statement.parameters().value(1) : QVariant(qlonglong(0)));
    return table;
}

// A transaction is begun and ended by statements, and the session never leaves auto-commit.
// The drivers differ in what auto-commit off means: FreeTDS asks the server to begin a
// transaction, Microsoft's driver sets implicit transactions, under which a batch that touches
// no table (the application lock's) opens none, and a BEGIN TRANSACTION would nest inside the
// implicit one and outlive the driver's commit. A server that rolled the transaction back by
// itself (a deadlock, XACT_ABORT, a trigger) leaves nothing to end: the rollback asks the
// server first, where FreeTDS's own end of the transaction would fail with Msg 3903 and its
// change back to auto-commit would cost the session.
QString OdbcDriver::transactionStatement(Transaction step) const
{
    switch (step) {
    case Transaction::Begin:
        return m_sqlServer ? QStringLiteral("BEGIN TRANSACTION") : QStringLiteral("START TRANSACTION");
    case Transaction::Commit:
        return m_sqlServer ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("COMMIT");
    case Transaction::Rollback:
        return m_sqlServer ? QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")
                           : QStringLiteral("ROLLBACK");
    }
    return QString();
}

void OdbcDriver::beginTransaction()
{
    execute(transactionStatement(Transaction::Begin), {}, 0);
}

void OdbcDriver::commitTransaction()
{
    try {
        execute(transactionStatement(Transaction::Commit), {}, 0);
    } catch (const DatabaseError&) {
        // What failed to commit is undone; the commit's error is the one the dealer must see.
        if (m_connection) {
            try {
                execute(transactionStatement(Transaction::Rollback), {}, 0);
            } catch (const DatabaseError&) {
            }
        }
        throw;
    }
}

void OdbcDriver::rollbackTransaction()
{
    execute(transactionStatement(Transaction::Rollback), {}, 0);
}

bool OdbcDriver::lockUntilTransactionEnds(const QString& resource, int waitMilliseconds)
{
    if (!m_sqlServer)
        throw DatabaseError(QStringLiteral("Application locks need SQL Server."));
    // A lock on a name, not on rows: it never holds a range of the ERP's own tables.
    const ResultTable result =
        execute(QStringLiteral("DECLARE @RESULT INT; EXEC @RESULT = sp_getapplock @Resource = :RESOURCE, "
                               "@LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = :WAIT; "
                               "SELECT @RESULT AS RESULT"),
                {{QStringLiteral("RESOURCE"), resource}, {QStringLiteral("WAIT"), waitMilliseconds}}, 0);
    const qlonglong status = result.rowCount > 0 ? result.at(0, 0).toLongLong() : -999;
    if (status == -1) // time-out
        return false;
    if (status < 0)
        throw DatabaseError(QStringLiteral("sp_getapplock '%1' returned %2.").arg(resource).arg(status));
    return true;
}
