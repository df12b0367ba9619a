#pragma once

#include "filtermatcher.h"
#include "filtervalues.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QRadioButton;

// The custom filter of one column: up to two conditions joined by AND or OR, each an operator
// and a value typed or picked from the column's values.
class CustomFilterDialog : public QDialog
{
    Q_OBJECT
public:
    CustomFilterDialog(const QString& field, const QString& caption, ValueKind kind,
                       const QList<FilterValue>& values, const FilterNode& current,
                       QWidget* parent = nullptr);

    // The column's filter: a condition, a group of two, or an empty group.
    FilterNode result() const { return m_result; }

    QComboBox* operatorBox(int row) const { return m_operators[row]; }
    QComboBox* valueBox(int row) const { return m_values[row]; }
    QRadioButton* andButton() const { return m_and; }
    QRadioButton* orButton() const { return m_or; }
    QList<FilterOperator> offeredOperators() const { return m_offered; }
    void setCondition(int row, FilterOperator op, const QString& valueText);

    void accept() override;

private:
    void updateValueBoxes();
    std::optional<FilterOperator> chosenOperator(int row) const;

    QString m_field;
    ValueKind m_kind;
    QList<FilterValue> m_known;
    QList<FilterOperator> m_offered;
    QComboBox* m_operators[2];
    QComboBox* m_values[2];
    QRadioButton* m_and;
    QRadioButton* m_or;
    FilterNode m_result;
};
