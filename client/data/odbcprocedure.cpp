#include "odbcprocedure.h"

#include <QStringList>

QString OdbcProcedure::callText(int markers) const
{
    QString text = returnsStatus ? QStringLiteral("{? = call ") : QStringLiteral("{call ");
    text += callName;
    const int count = markers < 0 ? int(parameters.size()) : markers;
    if (count > 0) {
        QStringList marks;
        for (int i = 0; i < count; ++i)
            marks << QStringLiteral("?");
        text += QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return text + QLatin1Char('}');
}
