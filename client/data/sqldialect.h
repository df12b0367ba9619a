#pragma once

#include <QString>
#include <QStringList>

// The client's statements are T-SQL and are written verbatim in the screens. SQLite lacks a few
// of its constructs; this is the one place that rewrites them. Everything else passes unchanged.
namespace SqlDialect {

// Rewrites a T-SQL statement for SQLite: `SELECT [DISTINCT] TOP n` and `TOP (n)` become a LIMIT
// at the end of that SELECT (also inside sub-queries), the `DBO.` owner prefix is dropped, table
// hints such as `WITH (NOLOCK)` are dropped and `ISNULL(` becomes `IFNULL(`. String literals,
// quoted names and comments are left alone.
QString toSqlite(const QString& tsql);

// The names of the `:NAME` parameters of a statement, in order of appearance, each once
// (compared case-insensitively). Literals, quoted names and comments are skipped.
QStringList parameterNames(const QString& sql);

// The statement with every `:NAME` parameter replaced by `?`, and the name of each `?` in order
// (a name used twice appears twice), for drivers that only bind by position.
QString toPositional(const QString& sql, QStringList* orderedNames);

// A procedure name as the ERP knows it, without the `;1` version suffix and the `dbo.` owner.
QString procedureName(const QString& name);

} // namespace SqlDialect
