/*
 * Funnels a test's statements through query(), which hands them to the driver; exec(), scalar()
 * and rows() each run it once and pick their part of the ResultTable.
 */
#include "sqlhelpers.h"

namespace Sql {

ResultTable query(Driver& driver, const QString& sql, const QVariantMap& parameters)
{
    QVector<NamedValue> values;
    // The map iterates in key order, not in the order of the statement, which does no harm because
    // binding goes by name.
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        values.append({it.key(), it.value()});
    return driver.execute(sql, values, 0);
}

int exec(Driver& driver, const QString& sql, const QVariantMap& parameters)
{
    return query(driver, sql, parameters).rowsAffected;
}

QVariant scalar(Driver& driver, const QString& sql, const QVariantMap& parameters)
{
    const ResultTable table = query(driver, sql, parameters);
    // Without a row or a column there is no cell to read, so an invalid QVariant is returned.
    return table.rowCount > 0 && !table.columns.isEmpty() ? table.at(0, 0) : QVariant();
}

QVector<QVector<QVariant>> rows(Driver& driver, const QString& sql, const QVariantMap& parameters,
                                QStringList* columns)
{
    const ResultTable table = query(driver, sql, parameters);
    // The names are filled in even when no row follows.
    if (columns)
        *columns = table.columns;
    QVector<QVector<QVariant>> result;
    for (int row = 0; row < table.rowCount; ++row) {
        QVector<QVariant> values;
        for (int column = 0; column < table.columns.size(); ++column)
            values.append(table.at(row, column));
        result.append(values);
    }
    return result;
}

} // namespace Sql
