#include "odbcprocedure.h"

#include <QStringList>

QString OdbcProcedure::callText(const QVector<bool>& sent) const
{
    QString text = returnsStatus ? QStringLiteral("{? = call ") : QStringLiteral("{call ");
    text += callName;
    QStringList places;
    for (const bool marker : sent)
        places << (marker ? QStringLiteral("?") : QString());
    while (!places.isEmpty() && places.last().isEmpty())
        places.removeLast();
    if (!places.isEmpty())
        text += QLatin1Char('(') + places.join(QLatin1Char(',')) + QLatin1Char(')');
    return text + QLatin1Char('}');
}
