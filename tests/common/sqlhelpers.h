#pragma once

#include "driver.h"

#include <QVariant>
#include <QVariantMap>
#include <QVector>

// Statements of a test's own (arranging rows, reading back what the client wrote), run through a
// driver of the data layer: the stand-in's, or ODBC against a server. Parameters are `:NAME`,
// bound by name. Every failure throws DatabaseError with the driver's text.
namespace Sql {

// The first result that has columns; a batch runs whole where the engine takes batches.
ResultTable query(Driver& driver, const QString& sql, const QVariantMap& parameters = {});
// Returns the rows the statement changed.
int exec(Driver& driver, const QString& sql, const QVariantMap& parameters = {});
// The first column of the first row; null when there is no row.
QVariant scalar(Driver& driver, const QString& sql, const QVariantMap& parameters = {});
// Every row of the statement, for comparing whole rows.
QVector<QVector<QVariant>> rows(Driver& driver, const QString& sql, const QVariantMap& parameters = {},
                                QStringList* columns = nullptr);

} // namespace Sql
