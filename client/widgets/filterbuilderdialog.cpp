/*
 * Turns a filter into a tree of editable rows and reads the rows back into a filter. setFilter()
 * rebuilds the whole tree, and collect() walks it again, parsing the typed values by the kind of
 * their field. Between the two the tree is the only store: a group's operator lives in its item
 * data, a condition in the editors of its row widget. Commands that change the structure finish
 * with updateHints(), which keeps a hint row in each empty group. Apply, OK and Save go through
 * filter() first, so a value that cannot be read stops them.
 */
#include "filterbuilderdialog.h"

#include "filterfile.h"
#include "filtertext.h"
#include "filtervalueparser.h"
#include "gridtexts.h"
#include "messageservice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Starts at 1 so that an item without kind data, which reads as 0, matches none of the kinds.
enum ItemKind
{
    GroupItem = 1,
    ConditionItem,
    HintItem
};
const int kindRole = Qt::UserRole;
// Holds the group's FilterGroupKind as an int; collect() reads this and not the button's text.
const int groupRole = Qt::UserRole + 1;
const QChar listSeparator = u';';

ItemKind kindOf(const QTreeWidgetItem* item)
{
    return ItemKind(item->data(0, kindRole).toInt());
}

// Prefers the text stored with the value over the value's own string form, so the user sees the
// operand as it was typed. An index past the end gives an empty string: a condition with one value
// leaves the second editor blank.
QString operandText(const FilterNode& condition, int index)
{
    if (index >= condition.values.size())
        return QString();
    const QString shown = condition.valueTexts.value(index);
    return shown.isEmpty() ? condition.values[index].toString() : shown;
}

} // namespace

FilterBuilderDialog::FilterBuilderDialog(const QList<FilterField>& fields, const FilterNode& filter,
                                         QWidget* parent)
    : QDialog(parent), m_fields(fields)
{
    setWindowTitle(GridTexts::text(GridText::FilterBuilderCaption));
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);

    m_emptyLabel = new QLabel(GridTexts::text(GridText::FilterIsEmpty), this);
    layout->addWidget(m_emptyLabel);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_tree);

    auto makeButton = [this](GridText text, QBoxLayout* row, auto slot) {
        auto* button = new QPushButton(GridTexts::text(text), this);
        // With auto-default on, a focused button would take over the Enter key; off, Enter stays
        // with OK, the default set below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
        // Remembered by text id, which is how button() finds it.
        m_buttons.append({text, button});
        return button;
    };
    auto* editRow = new QHBoxLayout;
    makeButton(GridText::BuilderAddCondition, editRow, &FilterBuilderDialog::addCondition);
    makeButton(GridText::BuilderAddGroup, editRow, &FilterBuilderDialog::addGroup);
    makeButton(GridText::BuilderRemoveRow, editRow, &FilterBuilderDialog::removeRow);
    makeButton(GridText::BuilderClearAll, editRow, &FilterBuilderDialog::clearAll);
    editRow->addStretch();
    layout->addLayout(editRow);

    auto* fileRow = new QHBoxLayout;
    makeButton(GridText::BuilderOpen, fileRow, &FilterBuilderDialog::openFile)
        ->setToolTip(GridTexts::text(GridText::BuilderOpenHint));
    makeButton(GridText::BuilderSaveAs, fileRow, &FilterBuilderDialog::saveAs)
        ->setToolTip(GridTexts::text(GridText::BuilderSaveHint));
    fileRow->addStretch();
    makeButton(GridText::ButtonOk, fileRow, &FilterBuilderDialog::accept)->setDefault(true);
    makeButton(GridText::ButtonCancel, fileRow, &FilterBuilderDialog::reject);
    makeButton(GridText::BuilderApply, fileRow, &FilterBuilderDialog::apply);
    layout->addLayout(fileRow);

    // Comes last because it fills m_tree and sets the visibility of m_emptyLabel, which must exist
    // by then.
    setFilter(filter);
}

QPushButton* FilterBuilderDialog::button(GridText text) const
{
    for (const auto& entry : m_buttons)
        if (entry.first == text)
            return entry.second;
    return nullptr;
}

// Field names match without regard to case. The result points into m_fields, and null means the
// dialog does not offer the field.
const FilterField* FilterBuilderDialog::fieldInfo(const QString& field) const
{
    for (const FilterField& candidate : m_fields)
        if (candidate.field.compare(field, Qt::CaseInsensitive) == 0)
            return &candidate;
    return nullptr;
}

// The root row is a group in every case: a filter that is a single condition is placed under a new
// AND group. clear() deletes the old items, so m_root must be replaced at once and item pointers
// held from before are invalid. Nothing is applied here.
void FilterBuilderDialog::setFilter(const FilterNode& filter)
{
    m_tree->clear();
    m_root = addGroupItem(nullptr, filter.isGroup ? filter.groupKind : FilterGroupKind::And, true);
    if (filter.isGroup)
        fill(m_root, filter);
    else
        addConditionItem(m_root, filter);
    m_tree->expandAll();
    updateHints();
}

// Copies the children in order, descending into each subgroup before going on to its next sibling.
void FilterBuilderDialog::fill(QTreeWidgetItem* item, const FilterNode& group)
{
    for (const FilterNode& child : group.children) {
        if (child.isGroup) {
            QTreeWidgetItem* sub = addGroupItem(item, child.groupKind);
            fill(sub, child);
        } else {
            addConditionItem(item, child);
        }
    }
}

// A null parent makes a top-level item. The row widget is handed to the tree by setItemWidget(),
// and the button and its menu belong to that row.
QTreeWidgetItem* FilterBuilderDialog::addGroupItem(QTreeWidgetItem* parent, FilterGroupKind kind, bool root)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setData(0, kindRole, GroupItem);
    item->setData(0, groupRole, int(kind));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    if (root)
        layout->addWidget(new QLabel(GridTexts::text(GridText::BuilderRoot), row));
    auto* groupButton = new QToolButton(row);
    groupButton->setObjectName(QStringLiteral("group"));
    groupButton->setText(GridTexts::text(FilterOperators::groupText(kind)));
    groupButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(groupButton);
    for (FilterGroupKind choice :
         {FilterGroupKind::And, FilterGroupKind::Or, FilterGroupKind::NotAnd, FilterGroupKind::NotOr})
        menu->addAction(GridTexts::text(FilterOperators::groupText(choice)), this,
                        [item, groupButton, choice] {
                            // Both must change together: the item data is what gets collected, the
                            // button text is what the user sees.
                            item->setData(0, groupRole, int(choice));
                            groupButton->setText(GridTexts::text(FilterOperators::groupText(choice)));
                        });
    groupButton->setMenu(menu);
    layout->addWidget(groupButton);
    layout->addWidget(new QLabel(GridTexts::text(GridText::BuilderGroupHint), row));
    layout->addStretch();
    m_tree->setItemWidget(item, 0, row);
    item->setExpanded(true);
    return item;
}

// The object names given to the editors are the link to collect(), which finds them by name;
// renaming one here breaks the reading there.
QTreeWidgetItem* FilterBuilderDialog::addConditionItem(QTreeWidgetItem* parent, const FilterNode& condition)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setData(0, kindRole, ConditionItem);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    auto* fieldBox = new QComboBox(row);
    fieldBox->setObjectName(QStringLiteral("field"));
    for (const FilterField& field : std::as_const(m_fields))
        fieldBox->addItem(field.caption, field.field);
    auto* operatorBox = new QComboBox(row);
    operatorBox->setObjectName(QStringLiteral("operator"));
    // Relies on the enum values running without a gap from Equal to NotContains; an operator
    // outside that range would not be offered.
    for (int op = int(FilterOperator::Equal); op <= int(FilterOperator::NotContains); ++op)
        operatorBox->addItem(GridTexts::text(FilterOperators::text(FilterOperator(op))), op);
    auto* first = new QLineEdit(row);
    first->setObjectName(QStringLiteral("value0"));
    first->setPlaceholderText(GridTexts::text(GridText::BuilderEmptyValue));
    auto* second = new QLineEdit(row);
    second->setObjectName(QStringLiteral("value1"));
    second->setPlaceholderText(GridTexts::text(GridText::BuilderEmptyValue));
    layout->addWidget(fieldBox);
    layout->addWidget(operatorBox);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    // A count of 0 hides both editors and 2 shows both. 1 shows the first alone, and so does a
    // negative count, which means a list typed into one editor.
    const auto showValues = [operatorBox, first, second] {
        const int count = FilterOperators::valueCount(FilterOperator(operatorBox->currentData().toInt()));
        first->setVisible(count != 0);
        second->setVisible(count == 2);
    };
    connect(operatorBox, &QComboBox::currentIndexChanged, row, showValues);

    // MatchFixedString compares whole names without regard to case, as fieldInfo() does. An
    // unknown field gives -1, which qMax turns into 0, the first field; openFile() rejects such
    // filters before they get here.
    const int fieldIndex = fieldBox->findData(condition.field, Qt::UserRole, Qt::MatchFixedString);
    fieldBox->setCurrentIndex(qMax(0, fieldIndex));
    operatorBox->setCurrentIndex(operatorBox->findData(int(condition.op)));
    // A list goes into the first editor joined by a semicolon and a space: the values 1, 2 and 3
    // show as "1; 2; 3". collect() splits at the semicolon and trims the space away.
    if (FilterOperators::valueCount(condition.op) < 0) {
        QStringList items;
        for (int i = 0; i < condition.values.size(); ++i)
            items << operandText(condition, i);
        first->setText(items.join(QStringLiteral("%1 ").arg(listSeparator)));
    } else {
        first->setText(operandText(condition, 0));
        second->setText(operandText(condition, 1));
    }
    // Called directly because the signal stays silent when the index does not change, as with
    // Equal, which is already current at index 0.
    showValues();
    m_tree->setItemWidget(item, 0, row);
    return item;
}

// Climbs from the current row to the nearest group, so a selected condition or hint stands for the
// group it is in. With nothing selected the root is used.
QTreeWidgetItem* FilterBuilderDialog::targetGroup() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    while (item && kindOf(item) != GroupItem)
        item = item->parent();
    return item ? item : m_root;
}

// The new condition becomes current, so the next added row lands beside it in the same group.
// Without fields there is nothing to compare, and the call does nothing.
void FilterBuilderDialog::addCondition()
{
    if (m_fields.isEmpty())
        return;
    QTreeWidgetItem* group = targetGroup();
    QTreeWidgetItem* item =
        addConditionItem(group, FilterNode::condition(m_fields.first().field, FilterOperator::Equal));
    group->setExpanded(true);
    m_tree->setCurrentItem(item);
    updateHints();
}

// The new group becomes current, so the next added row goes inside it; until then updateHints()
// gives it a hint row.
void FilterBuilderDialog::addGroup()
{
    QTreeWidgetItem* group = targetGroup();
    QTreeWidgetItem* item = addGroupItem(group, FilterGroupKind::And);
    group->setExpanded(true);
    m_tree->setCurrentItem(item);
    updateHints();
}

// The root stays because the other methods rely on m_root, and hints are managed by updateHints()
// alone. Deleting an item takes its whole subtree with it, and a group left empty gets its hint
// back.
void FilterBuilderDialog::removeRow()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item == m_root || kindOf(item) == HintItem)
        return;
    delete item;
    updateHints();
}

// Also sets the root's operator back to AND.
void FilterBuilderDialog::clearAll()
{
    setFilter(FilterNode::group(FilterGroupKind::And));
}

void FilterBuilderDialog::updateHints()
{
    // Every empty group shows how to fill it.
    const std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* group) {
        // Old hints go first, so that the count below sees real rows only. The loop runs backwards
        // because taking a child shifts the indexes of those after it.
        for (int i = group->childCount() - 1; i >= 0; --i)
            if (kindOf(group->child(i)) == HintItem)
                delete group->takeChild(i);
        for (int i = 0; i < group->childCount(); ++i)
            if (kindOf(group->child(i)) == GroupItem)
                visit(group->child(i));
        if (group->childCount() == 0) {
            auto* hint = new QTreeWidgetItem(group, {GridTexts::text(GridText::BuilderAddConditionHint)});
            hint->setData(0, kindRole, HintItem);
            hint->setFlags(Qt::ItemIsEnabled);
            hint->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        }
    };
    visit(m_root);
    // An empty subgroup counts as content: the label shows only when the root holds nothing but
    // its hint.
    m_emptyLabel->setVisible(m_root->childCount() == 1 && kindOf(m_root->child(0)) == HintItem);
}

// Returns a group with its children or a single condition. The first value that cannot be read
// shows one message, and the empty result passes up through all levels, so no partial filter comes
// out. Empty groups are kept as groups without children.
std::optional<FilterNode> FilterBuilderDialog::collect(QTreeWidgetItem* item) const
{
    if (kindOf(item) == GroupItem) {
        FilterNode group = FilterNode::group(FilterGroupKind(item->data(0, groupRole).toInt()));
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (kindOf(child) == HintItem)
                continue;
            std::optional<FilterNode> node = collect(child);
            if (!node)
                return std::nullopt;
            group.children.push_back(std::move(*node));
        }
        return group;
    }
    // Only conditions reach this point, since groups returned above and hints are skipped by the
    // caller, so the row widget and its named editors exist.
    QWidget* row = m_tree->itemWidget(item, 0);
    const QString field = row->findChild<QComboBox*>(QStringLiteral("field"))->currentData().toString();
    const auto op =
        FilterOperator(row->findChild<QComboBox*>(QStringLiteral("operator"))->currentData().toInt());
    const FilterField* info = fieldInfo(field);
    const ValueKind kind = info ? info->kind : ValueKind::Text;
    const int count = FilterOperators::valueCount(op);
    QStringList texts;
    // Empty parts of a list are dropped: "1; 2;;3" gives 1, 2 and 3.
    if (count < 0) {
        for (const QString& part :
             row->findChild<QLineEdit*>(QStringLiteral("value0"))->text().split(listSeparator))
            if (!part.trimmed().isEmpty())
                texts << part.trimmed();
    } else {
        // Reads just the editors the operator uses, so text left in a hidden one is ignored.
        for (int i = 0; i < count; ++i)
            texts << row->findChild<QLineEdit*>(QStringLiteral("value%1").arg(i))->text();
    }
    // These operators compare text, so their operand stays as typed even for a field of another
    // kind. The last test depends on the enum order: everything from BeginsWith on counts as
    // textual.
    const bool textual =
        op == FilterOperator::Like || op == FilterOperator::NotLike || op >= FilterOperator::BeginsWith;
    QVariantList values;
    for (const QString& text : std::as_const(texts)) {
        const std::optional<QVariant> value =
            textual ? std::optional<QVariant>(text) : parseFilterValue(text, kind);
        // An empty operand is refused even if the parser would accept it.
        if (!value || text.isEmpty()) {
            Messages().messageBox(GridTexts::text(GridText::InvalidValue),
                                  GridTexts::text(GridText::FilterBuilderCaption),
                                  MessageService::Icon::Error);
            return std::nullopt;
        }
        values << *value;
    }
    // A list such as " ; " leaves no parts, so the loop above had nothing to refuse and the check
    // is made here.
    if (count < 0 && values.isEmpty()) {
        Messages().messageBox(GridTexts::text(GridText::InvalidValue),
                              GridTexts::text(GridText::FilterBuilderCaption), MessageService::Icon::Error);
        return std::nullopt;
    }
    // The typed texts travel with the values, so operandText() can show them again when the filter
    // is loaded back.
    return FilterNode::condition(field, op, values, texts);
}

std::optional<FilterNode> FilterBuilderDialog::filter() const
{
    return collect(m_root);
}

// Sends the filter out and leaves the dialog open; on an unreadable value nothing is sent.
bool FilterBuilderDialog::apply()
{
    const std::optional<FilterNode> current = filter();
    if (!current)
        return false;
    emit applied(*current);
    return true;
}

// Closes only after a successful apply(), so a wrong value keeps the dialog open for correction.
void FilterBuilderDialog::accept()
{
    if (apply())
        QDialog::accept();
}

// The filter is collected before a file name is asked for, so the user does not pick a file for a
// filter that cannot be saved. A cancelled file dialog returns false without a message.
bool FilterBuilderDialog::saveAs()
{
    const std::optional<FilterNode> current = filter();
    if (!current)
        return false;
    const QString path =
        Messages().saveFileName(GridTexts::text(GridText::BuilderFileFilter), QStringLiteral("flt"),
                                GridTexts::text(GridText::BuilderDefaultFileName));
    if (path.isEmpty())
        return false;
    bool saved = false;
    guarded([&] {
        FilterFile::save(path, *current);
        // Set after save() returns, so it stays false when save() throws.
        saved = true;
    });
    return saved;
}

// The tree is left as it is until the file has been loaded and checked. One field unknown to this
// dialog rejects the whole file, since its condition could not be shown.
bool FilterBuilderDialog::openFile()
{
    const QString path =
        Messages().openFileName(GridTexts::text(GridText::BuilderFileFilter), QStringLiteral("flt"));
    if (path.isEmpty())
        return false;
    const std::optional<FilterNode> loaded = FilterFile::load(path);
    bool known = loaded.has_value();
    if (loaded)
        for (const QString& field : loaded->fieldNames())
            known = known && fieldInfo(field) != nullptr;
    if (!known) {
        Messages().messageBox(GridTexts::text(GridText::CannotBuildFilter),
                              GridTexts::text(GridText::FilterBuilderCaption), MessageService::Icon::Error);
        return false;
    }
    // Replaces only the rows in the dialog; the applied() signal waits for Apply or OK.
    setFilter(*loaded);
    return true;
}
