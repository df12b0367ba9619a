/*
 * Builds the text that calls a stored procedure, in one of two forms. callText() puts a marker for
 * every declared parameter, while execCall() writes a batch with only the parameters flagged as
 * sent. The batch's markers do not follow declared order, so execCall() also returns which
 * parameter each marker stands for and which outputs its last row carries.
 */
#include "odbcprocedure.h"

#include <QStringList>

// With a return status, its marker takes position 1 and the declared parameters start at 2.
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

namespace {

// A declared type as a variable takes it; the catalogue gives a length of 0 for "max".
QString declarable(const QString& typeName)
{
    QString type = typeName;
    return type.replace(QLatin1String("(0)"), QLatin1String("(max)"));
}

} // namespace

OdbcProcedure::ExecCall OdbcProcedure::execCall(const QVector<bool>& sent) const
{
    ExecCall call;
    QStringList declared, arguments, selected;
    if (returnsStatus) {
        declared << QStringLiteral("@B2B_RETURN INT");
        selected << QStringLiteral("@B2B_RETURN");
    }
    // Initial values of the outputs that also take one come first in the text.
    for (int i = 0; i < parameters.size() && i < sent.size(); ++i) {
        if (!sent[i] || parameters[i].direction == OdbcParameters::Direction::In)
            continue;
        // Numbered by declared position, so that the EXEC loop below arrives at the same name
        // whichever parameters are left out.
        const QString variable = QStringLiteral("@B2B_OUT%1").arg(i + 1);
        if (parameters[i].direction == OdbcParameters::Direction::InOut) {
            declared << variable + QLatin1Char(' ') + declarable(parameters[i].typeName) +
                            QStringLiteral(" = ?");
            // DECLARE precedes EXEC, so these markers come before those of the inputs: with
            // parameter 0 In and parameter 3 InOut, markers is {3, 0}.
            call.markers << i;
        } else {
            declared << variable + QLatin1Char(' ') + declarable(parameters[i].typeName);
        }
        selected << variable;
        call.outputs << i;
    }
    for (int i = 0; i < parameters.size() && i < sent.size(); ++i) {
        if (!sent[i])
            continue;
        if (parameters[i].direction == OdbcParameters::Direction::In) {
            arguments << parameters[i].name + QStringLiteral(" = ?");
            call.markers << i;
        } else {
            arguments << parameters[i].name + QStringLiteral(" = @B2B_OUT%1 OUTPUT").arg(i + 1);
        }
    }
    if (!declared.isEmpty())
        call.text = QStringLiteral("DECLARE ") + declared.join(QStringLiteral(", ")) + QStringLiteral("; ");
    call.text += returnsStatus ? QStringLiteral("EXEC @B2B_RETURN = ") : QStringLiteral("EXEC ");
    call.text += callName;
    if (!arguments.isEmpty())
        call.text += QLatin1Char(' ') + arguments.join(QStringLiteral(", "));
    call.text += QLatin1Char(';');
    // The row is marked, so that it is never taken for a result of the procedure's own.
    selected.prepend(QStringLiteral("0 AS ") + ExecCall::outputsMark);
    // The mark keeps this list from being empty, so the row comes even without status or outputs.
    // Output k, counted from 0, follows the mark and any status.
    call.text += QStringLiteral(" SELECT ") + selected.join(QStringLiteral(", "));
    return call;
}
