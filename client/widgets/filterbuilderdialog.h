#pragma once

#include "filtermatcher.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

// A field the filter builder offers.
struct FilterField
{
    QString field;
    QString caption;
    ValueKind kind = ValueKind::Text;
};

// The filter builder: the grid's whole filter as a tree of groups (AND, OR, NOT AND, NOT OR) and
// conditions, with buttons to add conditions and groups, remove a row and clear all, and the
// filter saved to and opened from .flt files. OK and Apply hand the filter to the grid.
class FilterBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    FilterBuilderDialog(const QList<FilterField>& fields, const FilterNode& filter,
                        QWidget* parent = nullptr);

    // The filter as the dialog shows it; nothing (after an "Invalid value" message) when a value
    // does not fit its field.
    std::optional<FilterNode> filter() const;
    void setFilter(const FilterNode& filter);

    QTreeWidget* tree() const { return m_tree; }
    QPushButton* button(GridText text) const;
    QLabel* emptyLabel() const { return m_emptyLabel; }

    // Commands of the buttons, also callable directly.
    void addCondition();
    void addGroup();
    void removeRow();
    void clearAll();
    bool saveAs();
    bool openFile();
    bool apply();

    void accept() override;

signals:
    void applied(const FilterNode& filter);

private:
    QTreeWidgetItem* addGroupItem(QTreeWidgetItem* parent, FilterGroupKind kind, bool root = false);
    QTreeWidgetItem* addConditionItem(QTreeWidgetItem* parent, const FilterNode& condition);
    void fill(QTreeWidgetItem* item, const FilterNode& group);
    QTreeWidgetItem* targetGroup() const;
    void updateHints();
    std::optional<FilterNode> collect(QTreeWidgetItem* item) const;
    const FilterField* fieldInfo(const QString& field) const;

    QList<FilterField> m_fields;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_root = nullptr;
    QLabel* m_emptyLabel;
    QList<QPair<GridText, QPushButton*>> m_buttons;
};
