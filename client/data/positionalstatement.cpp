/*
 * Looks up one value for each name in the order the rewrite reports, so values follow the marks,
 * repeats included.
 */
#include "positionalstatement.h"

#include "sqldialect.h"

PositionalStatement PositionalStatement::from(const QString& statement, const QVector<NamedValue>& parameters)
{
    PositionalStatement result;
    QStringList order;
    result.text = SqlDialect::toPositional(statement, &order);
    for (const QString& name : std::as_const(order))
        result.values.append(namedValue(parameters, name));
    return result;
}
