#include "mysqldriver.h"

#include "databaseerror.h"
#include "positionalstatement.h"
#include "procedurearguments.h"
#include "sqldialect.h"

#include <QAtomicInt>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString errorText(const QSqlError& error)
{
    // The driver's own text; Qt adds its own words in front of it.
    const QString driverText = error.databaseText().trimmed();
    return driverText.isEmpty() ? error.text().trimmed() : driverText;
}

ResultTable fetchAll(QSqlQuery& query)
{
    ResultTable table;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        table.addColumn(record.fieldName(i));
    while (query.next()) {
        for (int i = 0; i < table.columns.size(); ++i)
            table.column(i).appendValue(query.value(i));
        table.endRow();
    }
    if (table.columns.isEmpty())
        table.rowsAffected = query.numRowsAffected();
    return table;
}

// The cipher of the session's TLS channel as the MySQL client library itself reports it, so that
// a server (or anyone between) that answers without TLS cannot make the session go on in clear:
// the client library falls back to plain text when the server offers no TLS, unless it is told
// to verify the server, which Qt 6.4's driver cannot tell it. Empty when the session is not
// encrypted or the library cannot say.
QString sessionCipher(const QSqlDatabase& db)
{
    using CipherOf = const char* (*)(void*);
    static const CipherOf cipherOf = [] {
        // The library Qt's driver is linked with, already loaded: libmariadb.so.3, libmariadb.dll.
        if (auto function = reinterpret_cast<CipherOf>(
                QLibrary::resolve(QStringLiteral("mariadb"), 3, "mysql_get_ssl_cipher")))
            return function;
        return reinterpret_cast<CipherOf>(
            QLibrary::resolve(QStringLiteral("libmariadb"), "mysql_get_ssl_cipher"));
    }();
    const QVariant handle = db.driver()->handle();
    void* mysql = handle.isValid() ? *static_cast<void* const*>(handle.constData()) : nullptr;
    const char* cipher = cipherOf && mysql ? cipherOf(mysql) : nullptr;
    return cipher ? QString::fromLatin1(cipher) : QString();
}

} // namespace

MySqlDriver::MySqlDriver()
{
    static QAtomicInt counter;
    m_connectionName = QStringLiteral("b2b-connection-%1").arg(counter.fetchAndAddRelaxed(1));
}

MySqlDriver::~MySqlDriver()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void MySqlDriver::open(const ConnectionString& connection, const EngineRoute& route)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    db.setHostName(connection.server());
    if (connection.port() > 0)
        db.setPort(connection.port());
    db.setDatabaseName(connection.catalog());
    db.setUserName(connection.user());
    db.setPassword(connection.password());
    QString options =
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
            .arg(route.loginTimeoutSeconds);
    // TLS with the server's certificate checked against the installation's certificate
    // authority: given a CA, the client library refuses a certificate that it did not sign.
    const bool encrypted =
        connection.value(QStringLiteral("Encrypt")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    if (encrypted) {
        const QString authority = connection.value(QStringLiteral("Certificate Authority"));
        if (authority.isEmpty() || authority.contains(QLatin1Char(';')))
            throw DatabaseError(QStringLiteral("TLS: no usable certificate authority file is set."));
        options += QStringLiteral(";SSL_CA=") + authority;
    }
    db.setConnectOptions(options);
    if (!db.isValid())
        throw DatabaseError(QStringLiteral("The database driver for this connection is not installed."));
    const auto drop = [&](const QString& message) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(message);
    };
    if (!db.open())
        drop(errorText(db.lastError()));
    if (encrypted && sessionCipher(db).isEmpty())
        drop(QStringLiteral(
            "TLS: the server did not set up an encrypted session; it was closed before any statement."));
}

void MySqlDriver::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
}

bool MySqlDriver::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) &&
           QSqlDatabase::database(m_connectionName, false).isOpen();
}

ResultTable MySqlDriver::execute(const QString& statement, const QVector<NamedValue>& parameters, int)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    const PositionalStatement positional = PositionalStatement::from(statement, parameters);
    if (!query.prepare(positional.text))
        throw DatabaseError(errorText(query.lastError()));
    for (int i = 0; i < positional.values.size(); ++i)
        query.bindValue(i, positional.values[i]);
    if (!query.exec())
        throw DatabaseError(errorText(query.lastError()));
    return fetchAll(query);
}

QVector<ProcedureDeclaration> MySqlDriver::procedureDeclaration(const QString& procedure)
{
    // The catalogue of the connection's own database gives the declared order and direction of
    // the parameters; a procedure without any still has its routine row.
    QVector<NamedValue> name{{QStringLiteral("NAME"), SqlDialect::procedureName(procedure)}};
    const ResultTable rows = execute(
        QStringLiteral(
            "SELECT P.PARAMETER_NAME, P.PARAMETER_MODE, P.DATA_TYPE FROM INFORMATION_SCHEMA.ROUTINES R "
            "LEFT JOIN INFORMATION_SCHEMA.PARAMETERS P ON P.SPECIFIC_SCHEMA = R.ROUTINE_SCHEMA "
            "AND P.SPECIFIC_NAME = R.SPECIFIC_NAME AND P.ORDINAL_POSITION > 0 "
            "WHERE R.ROUTINE_SCHEMA = DATABASE() AND R.ROUTINE_TYPE = 'PROCEDURE' "
            "AND R.ROUTINE_NAME = :NAME ORDER BY P.ORDINAL_POSITION"),
        name, 30);
    if (rows.rowCount == 0)
        throw DatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
    QVector<ProcedureDeclaration> declaration;
    for (int row = 0; row < rows.rowCount; ++row)
        if (!rows.at(row, 0).isNull())
            declaration.append({rows.at(row, 0).toString(), rows.at(row, 1).toString() != QLatin1String("IN"),
                                rows.at(row, 2).toString()});
    return declaration;
}

ResultTable MySqlDriver::callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                                       int timeoutSeconds)
{
    // Every declared parameter in declared order; the return value a caller lists is no
    // parameter of the call (MySQL procedures return none). A prepared CALL gives neither the
    // procedure's rows nor its outputs, so every value travels in a session variable of its own,
    // set by a prepared statement, and the call names only those variables.
    const QVector<ProcedureDeclaration> declared = procedureDeclaration(procedure);
    QStringList declaredNames, variables, outputs;
    for (int i = 0; i < declared.size(); ++i) {
        declaredNames << ProcedureArguments::withAt(declared[i].name);
        variables << QStringLiteral("@b2b_parameter%1").arg(i);
        if (declared[i].isOutput)
            outputs << variables.last();
    }
    const ProcedureArguments arguments(procedure, declaredNames, parameters);
    for (int i = 0; i < declared.size(); ++i)
        execute(QStringLiteral("SET %1 = :VALUE").arg(variables[i]),
                {{QStringLiteral("VALUE"), arguments.values()[i]}}, timeoutSeconds);

    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("CALL %1(%2)")
                        .arg(SqlDialect::procedureName(procedure), variables.join(QLatin1Char(',')))))
        throw DatabaseError(errorText(query.lastError()));
    ResultTable table = fetchAll(query);
    while (query.nextResult()) {
    }
    query.finish();

    const ResultTable values =
        outputs.isEmpty()
            ? ResultTable()
            : execute(QStringLiteral("SELECT ") + outputs.join(QLatin1Char(',')), {}, timeoutSeconds);
    arguments.writeBack(
        parameters, [&](int i) { return declared[i].isOutput; },
        [&](int i) { return values.at(0, int(outputs.indexOf(variables[i]))); }, QVariant(qlonglong(0)));
    return table;
}

void MySqlDriver::beginTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        throw DatabaseError(errorText(db.lastError()));
}

void MySqlDriver::commitTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit())
        throw DatabaseError(errorText(db.lastError()));
}

void MySqlDriver::rollbackTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.rollback())
        throw DatabaseError(errorText(db.lastError()));
}
