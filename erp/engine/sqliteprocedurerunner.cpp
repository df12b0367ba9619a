#include "sqliteprocedurerunner.h"

#include "databaseerror.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <memory>

namespace {

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

QString normalizedName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(QLatin1Char('@')) ? trimmed : QLatin1Char('@') + trimmed;
}

struct Procedure
{
    QVector<ProcedureDeclaration> parameters;
    QByteArray body;

    int indexOf(const QString& name) const
    {
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

QVector<ProcedureDeclaration> parseParameters(const QString& text)
{
    QVector<ProcedureDeclaration> result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        ProcedureDeclaration declaration;
        declaration.name = normalizedName(words.takeFirst());
        declaration.isOutput =
            !words.isEmpty() && (words.last().compare(QLatin1String("OUTPUT"), Qt::CaseInsensitive) == 0 ||
                                 words.last().compare(QLatin1String("OUT"), Qt::CaseInsensitive) == 0);
        if (declaration.isOutput)
            words.removeLast();
        declaration.type = words.join(QLatin1Char(' '));
        result.append(declaration);
    }
    return result;
}

Procedure loadProcedure(sqlite3* db, const QString& name)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT PARAMS, BODY FROM STANDIN_PROCEDURES WHERE NAME = ?1", -1, &raw,
                           nullptr) != SQLITE_OK)
        throw DatabaseError(errorText(db));
    Statement statement(raw);
    const QByteArray key = name.trimmed().toUtf8();
    sqlite3_bind_text(raw, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE)
        throw DatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    if (rc != SQLITE_ROW)
        throw DatabaseError(errorText(db));
    Procedure procedure;
    procedure.parameters = parseParameters(sqliteColumnValue(raw, 0).toString());
    procedure.body =
        QByteArray(static_cast<const char*>(sqlite3_column_blob(raw, 1)), sqlite3_column_bytes(raw, 1));
    return procedure;
}

bool isAssignment(sqlite3_stmt* statement)
{
    const int count = sqlite3_column_count(statement);
    if (count == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        if (!name || name[0] != '@')
            return false;
    }
    return true;
}

// Steps through the body statement by statement; values holds one entry per declared parameter.
void runBody(sqlite3* db, const Procedure& procedure, QVector<QVariant>& values, ResultTable& result)
{
    bool haveResult = false;
    const char* tail = procedure.body.constData();
    const char* end = tail + procedure.body.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &tail) != SQLITE_OK)
            throw DatabaseError(errorText(db));
        if (!raw)
            continue; // white space or a comment
        Statement statement(raw);

        for (int i = 1, count = sqlite3_bind_parameter_count(raw); i <= count; ++i) {
            const char* parameterName = sqlite3_bind_parameter_name(raw, i);
            const QString name = QString::fromUtf8(parameterName ? parameterName : "?");
            const int index = procedure.indexOf(normalizedName(
                name.mid(name.startsWith(QLatin1Char('@')) || name.startsWith(QLatin1Char(':')) ||
                                 name.startsWith(QLatin1Char('$'))
                             ? 1
                             : 0)));
            if (index < 0)
                throw DatabaseError(QStringLiteral("Must declare the scalar variable \"%1\".").arg(name));
            if (bindSqliteValue(raw, i, values[index]) != SQLITE_OK)
                throw DatabaseError(errorText(db));
        }

        const bool assignment = isAssignment(raw);
        const bool collect = !assignment && !haveResult && sqlite3_column_count(raw) > 0;
        const int columnCount = sqlite3_column_count(raw);
        if (collect) {
            haveResult = true;
            for (int c = 0; c < columnCount; ++c)
                result.columns.append(QString::fromUtf8(sqlite3_column_name(raw, c)));
        }
        bool assigned = false;
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw DatabaseError(errorText(db));
            if (assignment && !assigned) {
                assigned = true;
                for (int c = 0; c < columnCount; ++c) {
                    const QString name = QString::fromUtf8(sqlite3_column_name(raw, c));
                    const int index = procedure.indexOf(name);
                    if (index < 0)
                        throw DatabaseError(
                            QStringLiteral("Must declare the scalar variable \"%1\".").arg(name));
                    values[index] = sqliteColumnValue(raw, c);
                }
            } else if (collect) {
                for (int c = 0; c < columnCount; ++c)
                    result.cells.append(sqliteColumnValue(raw, c));
                ++result.rowCount;
            }
        }
    }
}

} // namespace

QVariant sqliteColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate: {
        const QByteArray text = value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QByteArray text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        // Empty text is stored as '' also when the QString is null: the ERP never gets NULL
        // for a text the client sends.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.isNull() ? "" : text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
        const QByteArray text =
            (QStringLiteral("1899-12-30 ") + value.toTime().toString(QStringLiteral("HH:mm:ss"))).toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    }
}

SqliteProcedureRunner::SqliteProcedureRunner(sqlite3* db) : m_db(db) {}

QVector<ProcedureDeclaration> SqliteProcedureRunner::declaration(const QString& procedure) const
{
    return loadProcedure(m_db, procedure).parameters;
}

ResultTable SqliteProcedureRunner::run(const QString& procedureName, QVector<ProcedureParameter>& parameters)
{
    const Procedure procedure = loadProcedure(m_db, procedureName);

    // Map the caller's parameters onto the declared ones. @RETURN_VALUE is the status every
    // procedure returns (0 on success); callers may list it without the procedure declaring it.
    static const QString returnValue = QStringLiteral("@RETURN_VALUE");
    QVector<QVariant> values(procedure.parameters.size());
    QVector<int> declaredIndex(parameters.size(), -1);
    for (int i = 0; i < parameters.size(); ++i) {
        const QString name = normalizedName(parameters[i].name);
        const int index = procedure.indexOf(name);
        if (index < 0) {
            if (name.compare(returnValue, Qt::CaseInsensitive) == 0)
                continue;
            throw DatabaseError(QStringLiteral("Procedure or function %1 has too many arguments specified.")
                                    .arg(procedureName));
        }
        declaredIndex[i] = index;
        values[index] = parameters[i].value;
    }

    ResultTable result;
    execute(m_db, "SAVEPOINT STANDIN_PROCEDURE");
    try {
        runBody(m_db, procedure, values, result);
    } catch (const DatabaseError&) {
        sqlite3_exec(m_db, "ROLLBACK TO STANDIN_PROCEDURE", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE STANDIN_PROCEDURE", nullptr, nullptr, nullptr);
        throw;
    }
    execute(m_db, "RELEASE STANDIN_PROCEDURE");

    for (int i = 0; i < parameters.size(); ++i) {
        if (declaredIndex[i] < 0)
            parameters[i].value = QVariant(qlonglong(0)); // @RETURN_VALUE
        else if (procedure.parameters[declaredIndex[i]].isOutput)
            parameters[i].value = values[declaredIndex[i]];
    }
    return result;
}
