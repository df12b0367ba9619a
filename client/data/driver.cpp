/*
 * Finds a parameter by scanning the whole list; the returned reference points into the caller's
 * vector, so it must not outlive it.
 */
#include "driver.h"

#include "databaseerror.h"

const QVariant& namedValue(const QVector<NamedValue>& parameters, const QString& name)
{
    const NamedValue* match = nullptr;
    for (const NamedValue& parameter : parameters)
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            match = &parameter;
    if (!match)
        throw DatabaseError(QStringLiteral("Parameter '%1' has no value.").arg(name));
    return match->value;
}
