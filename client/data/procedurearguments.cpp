/*
 * Places a caller's arguments on a procedure's declared parameters by name and carries the outputs
 * back after the call. The constructor records the declared index for each given position, and
 * writeBack() follows those positions, so it needs the same list in the same order.
 */
#include "procedurearguments.h"

#include "databaseerror.h"

ProcedureArguments::ProcedureArguments(const QString& procedure, const QStringList& declaredNames,
                                       const QVector<ProcedureParameter>& given)
    : m_declaredIndex(given.size(), -1), m_values(declaredNames.size()),
      m_assigned(declaredNames.size(), false)
{
    static const QString returnValue = QStringLiteral("@RETURN_VALUE");
    for (int i = 0; i < given.size(); ++i) {
        const QString name = withAt(given[i].name);
        // Searches from the end, so index is -1 when no name matches.
        int index = int(declaredNames.size()) - 1;
        while (index >= 0 && declaredNames[index].compare(name, Qt::CaseInsensitive) != 0)
            --index;
        // A name given twice keeps its last value, since the later pass overwrites the slot.
        if (index >= 0) {
            m_declaredIndex[i] = index;
            m_values[index] = given[i].value;
            m_assigned[index] = given[i].assigned;
        } else if (name.compare(returnValue, Qt::CaseInsensitive) != 0) {
            throw DatabaseError(
                QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(procedure));
        }
    }
}

QString ProcedureArguments::withAt(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(QLatin1Char('@')) ? trimmed : QLatin1Char('@') + trimmed;
}

void ProcedureArguments::writeBack(QVector<ProcedureParameter>& given,
                                   const std::function<bool(int)>& isOutput,
                                   const std::function<QVariant(int)>& outputOf, const QVariant& status) const
{
    for (int i = 0; i < given.size(); ++i) {
        const int declared = m_declaredIndex[i];
        // Only the return value is left at -1, as other unmatched names have thrown in the
        // constructor.
        if (declared < 0)
            given[i].value = status;
        else if (isOutput(declared))
            given[i].value = outputOf(declared);
    }
}
