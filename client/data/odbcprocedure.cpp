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

QString OdbcProcedure::execText(const QVector<bool>& sent) const
{
    QString text = returnsStatus ? QStringLiteral("EXEC ? = ") : QStringLiteral("EXEC ");
    text += callName;
    QStringList arguments;
    for (int i = 0; i < parameters.size() && i < sent.size(); ++i)
        if (sent[i])
            arguments << parameters[i].name + QStringLiteral(" = ?") +
                             (parameters[i].direction == OdbcParameters::Direction::In
                                  ? QString()
                                  : QStringLiteral(" OUTPUT"));
    if (!arguments.isEmpty())
        text += QLatin1Char(' ') + arguments.join(QStringLiteral(", "));
    return text;
}
