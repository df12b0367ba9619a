/*
 * Builds the ODBC call text. The status mark comes first, so when returnsStatus is set the
 * parameters' own marks begin at position 2.
 */
#include "odbcprocedure.h"

#include <QStringList>

QString OdbcProcedure::callText() const
{
    QString text = returnsStatus ? QStringLiteral("{? = call ") : QStringLiteral("{call ");
    text += callName;
    if (!parameters.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < parameters.size(); ++i)
            marks << QStringLiteral("?");
        text += QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text + QLatin1Char('}');
}
