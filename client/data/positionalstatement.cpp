#include "positionalstatement.h"

#include "databaseerror.h"
#include "sqldialect.h"

PositionalStatement PositionalStatement::from(const QString& statement, const QVector<NamedValue>& parameters)
{
    PositionalStatement result;
    QStringList order;
    result.text = SqlDialect::toPositional(statement, &order);
    for (const QString& name : std::as_const(order)) {
        const NamedValue* match = nullptr;
        for (const NamedValue& parameter : parameters)
            if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
                match = &parameter;
        if (!match)
            throw DatabaseError(QStringLiteral("Parameter '%1' has no value.").arg(name));
        result.values.append(match->value);
    }
    return result;
}
