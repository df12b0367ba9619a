/*
 * Resolves a procedure name as the client writes it to its parameters, and remembers the outcome
 * per session, found or missing. A first ask splits the name into schema and bare name, fetches
 * the parameter columns, filters them by exact name and sorts them by ordinal before building the
 * OdbcProcedure. An empty column list is ambiguous, so a second catalogue query separates a
 * procedure without parameters from one that does not exist. Driver errors are thrown but not
 * remembered, so the next ask queries again.
 */
#include "odbcprocedurecatalog.h"

#include "databaseerror.h"
#include "odbcerror.h"
#include "odbcstatement.h"
#include "odbctext.h"
#include "procedurearguments.h"

#include <algorithm>

#include "odbcapi.h"

namespace {

// Positions of the columns of SQLProcedureColumns and SQLProcedures, fixed by ODBC.
enum
{
    // Counted from 0, as ResultTable counts columns, so each is one less than ODBC's own number:
    // PROCEDURE_NAME is column 3 there and 2 here.
    ProcedureName = 2,
    ColumnName = 3,
    ColumnType = 4,
    DataType = 5,
    TypeName = 6,
    ColumnSize = 7,
    DecimalDigits = 9,
    OrdinalPosition = 17
};

QString withoutBrackets(const QString& part)
{
    const QString trimmed = part.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))
               ? trimmed.mid(1, trimmed.size() - 2)
               : trimmed;
}

// SQL Server names a procedure with its group number ("NAME;1") in its catalogue.
QString withoutVersion(const QString& name)
{
    const int version = name.indexOf(QLatin1Char(';'));
    return version < 0 ? name : name.left(version);
}

// A null text is no argument at all: any catalogue, any schema.
SQLWCHAR* wide(const QString& text)
{
    // The pointer leads into the text's own buffer, so the QString must outlive the call it is
    // passed to.
    return text.isNull() ? nullptr : OdbcText::of(text);
}

SQLSMALLINT wideLength(const QString& text)
{
    return text.isNull() ? 0 : SQLSMALLINT(text.size());
}

QString currentCatalog(void* connection)
{
    SQLWCHAR name[256] = {};
    SQLINTEGER length = 0;
    // The driver reports bytes, so a name of 3 units arrives as 6 and is divided back. A failure
    // gives a null text, which wide() passes on as any catalogue.
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, name, sizeof name, &length)))
        return QString();
    return OdbcText::from(name, int(length / sizeof(SQLWCHAR)), int(std::size(name)));
}

// Rows of a catalogue result whose procedure is the one asked for: the arguments of the
// catalogue functions are patterns ("_" matches any character).
QVector<int> rowsNaming(const ResultTable& table, const QString& procedure)
{
    QVector<int> rows;
    for (int row = 0; row < table.rowCount; ++row)
        if (withoutVersion(table.at(row, ProcedureName).toString()).compare(procedure, Qt::CaseInsensitive) ==
            0)
            rows << row;
    return rows;
}

// "decimal" with 18 and 2 gives "decimal(18,2)", "varchar" with 40 gives "varchar(40)", and "int"
// stays as it is.
QString typeText(const QString& typeName, short sqlType, qulonglong size, short digits)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return QStringLiteral("%1(%2,%3)").arg(typeName).arg(size).arg(digits);
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
        return QStringLiteral("%1(%2)").arg(typeName).arg(size);
    default:
        return typeName;
    }
}

} // namespace

// The reference leads into m_procedures, so finish with it before another lookup or clear().
const OdbcProcedure& OdbcProcedureCatalog::procedure(void* connection, const QString& name, int& lookups)
{
    // Schema and suffix stay in the key: "X", "dbo.X" and "X;1" are three entries with a lookup
    // each, while "x" and "X" share one.
    const QString key = name.trimmed().toUpper();
    if (auto found = m_procedures.constFind(key); found != m_procedures.constEnd())
        return *found;
    const auto missing = [&] {
        return DatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(name.trimmed()));
    };
    if (m_missing.contains(key))
        throw missing();

    // The suffix goes first, because "[NAME];1" does not end in a bracket. "dbo.[NAME];1" becomes
    // "dbo.[NAME]", then schema "dbo" and bare name "NAME".
    QString bare = withoutVersion(name.trimmed());
    QString schema;
    const int dot = bare.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        schema = withoutBrackets(bare.left(dot));
        bare = bare.mid(dot + 1);
    }
    bare = withoutBrackets(bare);

    SQLUINTEGER schemaUsage = 0;
    SQLGetInfoW(connection, SQL_SCHEMA_USAGE, &schemaUsage, sizeof schemaUsage, nullptr);
    QString catalog;
    if (schemaUsage & SQL_SU_PROCEDURE_INVOCATION) {
        if (schema.isEmpty())
            schema = QStringLiteral("dbo");
    } else {
        // A schema written in the name is dropped here, from the search and from callName too.
        schema = QString();
        catalog = currentCatalog(connection);
    }

    // Each catalogue statement is freed before the next one runs: Microsoft's driver allows one
    // open result per session and would report a busy connection instead of the answer.
    const ResultTable declared = [&] {
        OdbcStatement columns(connection);
        // Counted before the call, so a lookup that fails is counted too.
        ++lookups;
        if (!SQL_SUCCEEDED(SQLProcedureColumnsW(columns.handle(), wide(catalog), wideLength(catalog),
                                                wide(schema), wideLength(schema), wide(bare),
                                                wideLength(bare), nullptr, 0)))
            throw OdbcError::fromHandle(SQL_HANDLE_STMT, columns.handle());
        return columns.readOpenResult();
    }();
    QVector<int> rows = rowsNaming(declared, bare);

    if (rows.isEmpty()) {
        // No parameters, or no procedure: only the list of procedures tells.
        OdbcStatement procedures(connection);
        ++lookups;
        if (!SQL_SUCCEEDED(SQLProceduresW(procedures.handle(), wide(catalog), wideLength(catalog),
                                          wide(schema), wideLength(schema), wide(bare), wideLength(bare))))
            throw OdbcError::fromHandle(SQL_HANDLE_STMT, procedures.handle());
        if (rowsNaming(procedures.readOpenResult(), bare).isEmpty()) {
            // Reached only when the server answered and listed no such name; a failed query has
            // thrown above and leaves no entry.
            m_missing.insert(key);
            throw missing();
        }
    }

    // Stable, so rows with equal ordinals, or with NULL ones that read as 0, keep the order the
    // driver sent.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return declared.at(a, OrdinalPosition).toInt() < declared.at(b, OrdinalPosition).toInt();
    });
    OdbcProcedure procedure;
    procedure.callName = schema.isEmpty() ? bare : schema + QLatin1Char('.') + bare;
    for (const int row : std::as_const(rows)) {
        const int kind = declared.at(row, ColumnType).toInt();
        if (kind == SQL_RETURN_VALUE) {
            procedure.returnsStatus = true;
            continue;
        }
        if (kind != SQL_PARAM_INPUT && kind != SQL_PARAM_INPUT_OUTPUT && kind != SQL_PARAM_OUTPUT)
            continue; // a column of a result the procedure returns
        OdbcProcedure::Parameter parameter;
        const QString columnName = declared.at(row, ColumnName).toString();
        // Gives "NAME" and "@NAME" the same form, the one ProcedureArguments compares with.
        parameter.name = ProcedureArguments::withAt(columnName);
        parameter.type.sqlType = short(declared.at(row, DataType).toInt());
        parameter.type.columnSize = declared.at(row, ColumnSize).toULongLong();
        parameter.type.decimalDigits = short(declared.at(row, DecimalDigits).toInt());
        parameter.typeName = typeText(declared.at(row, TypeName).toString(), parameter.type.sqlType,
                                      parameter.type.columnSize, parameter.type.decimalDigits);
        parameter.direction = kind == SQL_PARAM_INPUT          ? OdbcParameters::Direction::In
                              : kind == SQL_PARAM_INPUT_OUTPUT ? OdbcParameters::Direction::InOut
                                                               : OdbcParameters::Direction::Out;
        procedure.parameters.append(parameter);
    }
    return *m_procedures.insert(key, procedure);
}
