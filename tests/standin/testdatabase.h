#pragma once

#include "databaseerror.h"
#include "sqliteprocedurerunner.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <sqlite3.h>

#include <stdexcept>

// A connection for the tests, with small helpers to run statements and procedures.
class TestDatabase
{
public:
    explicit TestDatabase(const QString& path = QStringLiteral(":memory:"))
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~TestDatabase() { sqlite3_close(db); }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    void exec(const QString& sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message);
            sqlite3_free(message);
            throw DatabaseError(text);
        }
    }

    // Runs one statement; named parameters (":NAME") are bound from the map by name.
    QVector<QVector<QVariant>> rows(const QString& sql, const QVariantMap& parameters = {},
                                    QStringList* columns = nullptr)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
            const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(statement, i)).mid(1);
            bindSqliteValue(statement, i, parameters.value(name));
        }
        if (columns) {
            columns->clear();
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                columns->append(QString::fromUtf8(sqlite3_column_name(statement, c)));
        }
        QVector<QVector<QVariant>> result;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QVector<QVariant> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row.append(sqliteColumnValue(statement, c));
            result.append(row);
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        return result;
    }

    QVariant value(const QString& sql, const QVariantMap& parameters = {})
    {
        const auto result = rows(sql, parameters);
        return result.isEmpty() ? QVariant() : result.first().value(0);
    }

    ProcedureResult call(const QString& procedure, QVector<ProcedureParameter>& parameters)
    {
        return SqliteProcedureRunner(db).run(procedure, parameters);
    }
    ProcedureResult call(const QString& procedure, const QVariantMap& parameters)
    {
        QVector<ProcedureParameter> list;
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            list.append({QLatin1Char('@') + it.key(), it.value(), false});
        return call(procedure, list);
    }

    sqlite3* db = nullptr;
};

// Value of a named column in row `row` of a procedure result.
inline QVariant cell(const ProcedureResult& result, int row, const QString& column)
{
    const int index = result.columns.indexOf(column);
    if (index < 0 || row >= result.rowCount)
        return QVariant(QStringLiteral("<missing %1>").arg(column));
    return result.cells[row * result.columns.size() + index];
}
