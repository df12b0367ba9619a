#pragma once

#include "driver.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The parameters a caller passes to a stored procedure, placed on the procedure's declared
// parameters by name (with or without '@', any case). "@RETURN_VALUE" stands for the status
// every procedure returns; a caller may list it without the procedure declaring it.
class ProcedureArguments
{
public:
    // declaredNames in declared order. Throws DatabaseError, as SQL Server does, for a name the
    // procedure does not declare.
    ProcedureArguments(const QString& procedure, const QStringList& declaredNames,
                       const QVector<ProcedureParameter>& given);

    // "@NAME" for "NAME", "@NAME" or " @NAME ".
    static QString withAt(const QString& name);

    // The value for each declared parameter: the caller's, or a QVariant without a value.
    const QVector<QVariant>& values() const { return m_values; }
    // Whether the caller gave the declared parameter at this index and set it.
    bool isAssigned(int declared) const { return m_assigned.value(declared); }

    // After the call: each declared output gets outputOf(its declared index), the return value
    // gets the status.
    void writeBack(QVector<ProcedureParameter>& given, const std::function<bool(int)>& isOutput,
                   const std::function<QVariant(int)>& outputOf, const QVariant& status) const;

private:
    QVector<int> m_declaredIndex; // per given parameter; -1 for the return value
    QVector<QVariant> m_values;
    QVector<bool> m_assigned;
};
