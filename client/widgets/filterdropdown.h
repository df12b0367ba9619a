#pragma once

#include "filtervalues.h"

#include <QFrame>

class QListView;
class QAbstractListModel;

// The drop-down of a column's filter button: "(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"
// and the column's distinct values. Choosing an entry closes it and reports the choice.
class FilterDropDown : public QFrame
{
    Q_OBJECT
public:
    enum Entry
    {
        All = 0,
        Custom = 1,
        Blanks = 2,
        NonBlanks = 3,
        FirstValue = 4
    };

    FilterDropDown(const QList<FilterValue>& values, QWidget* parent = nullptr);

    QStringList entryTexts() const;
    const QList<FilterValue>& values() const { return m_values; }
    // Chooses an entry as a click would.
    void choose(int entry);
    void popup(const QPoint& globalTopLeft, int minimumWidth);
    QListView* listView() const { return m_list; }

signals:
    void chosen(int entry);

private:
    QList<FilterValue> m_values;
    QListView* m_list;
    QAbstractListModel* m_model;
};
