/*
 * Edits a column's filter as two rows of operator and value, loaded from the current filter and
 * turned back into a FilterNode on OK. The operator boxes steer the rest: chosenOperator reads the
 * operator from the item data, updateValueBoxes enables the value boxes by it, and accept skips
 * rows without one. The result is assigned only in accept, so callers read it after the dialog was
 * accepted.
 */
#include "customfilterdialog.h"

#include "filtervalueparser.h"
#include "gridtexts.h"
#include "messageservice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CustomFilterDialog::CustomFilterDialog(const QString& field, const QString& caption, ValueKind kind,
                                       const QList<FilterValue>& values, const FilterNode& current,
                                       QWidget* parent)
    : QDialog(parent), m_field(field), m_kind(kind), m_known(values)
{
    setWindowTitle(GridTexts::text(GridText::CustomFilterCaption));
    // The order here is the order in the operator boxes, and setCondition computes box positions
    // from it, so both must be filled from this same list.
    m_offered = {FilterOperator::Equal,      FilterOperator::NotEqual,    FilterOperator::Less,
                 FilterOperator::LessEqual,  FilterOperator::Greater,     FilterOperator::GreaterEqual,
                 FilterOperator::Like,       FilterOperator::NotLike,     FilterOperator::Blank,
                 FilterOperator::NonBlank,   FilterOperator::BeginsWith,  FilterOperator::NotBeginsWith,
                 FilterOperator::EndsWith,   FilterOperator::NotEndsWith, FilterOperator::Contains,
                 FilterOperator::NotContains};
    // Date columns also get the operators from Yesterday to NextYear; the loop counts through
    // their numbers, so these enumerators have to stay consecutive.
    if (kind == ValueKind::Date)
        for (int op = int(FilterOperator::Yesterday); op <= int(FilterOperator::NextYear); ++op)
            m_offered << FilterOperator(op);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GridTexts::text(GridText::CustomFilterShowRowsWhere), this));
    auto* columnLabel = new QLabel(caption, this);
    QFont bold = columnLabel->font();
    bold.setBold(true);
    columnLabel->setFont(bold);
    layout->addWidget(columnLabel);

    auto* grid = new QGridLayout;
    for (int row = 0; row < 2; ++row) {
        m_operators[row] = new QComboBox(this);
        // The blank first entry carries no data and stands for an unused row. It also shifts each
        // operator by one place against m_offered.
        m_operators[row]->addItem(QString());
        for (FilterOperator op : std::as_const(m_offered))
            m_operators[row]->addItem(GridTexts::text(FilterOperators::text(op)), int(op));
        m_values[row] = new QComboBox(this);
        m_values[row]->setEditable(true);
        // Pressing Enter in the box must not add the typed text to the list of the column's
        // values.
        m_values[row]->setInsertPolicy(QComboBox::NoInsert);
        m_values[row]->setMinimumWidth(180);
        // Only the first 1000 values are listed, but m_known keeps them all for parsing what is
        // typed.
        for (const FilterValue& value : values.mid(0, 1000))
            m_values[row]->addItem(value.text);
        // The first item added to a combo box becomes current, so the selection and the text are
        // cleared again.
        m_values[row]->setCurrentIndex(-1);
        m_values[row]->setEditText(QString());
        // Connected after the box is filled: the first addItem changes the current index, and
        // updateValueBoxes touches both rows, while the second row's boxes don't exist yet during
        // the first pass.
        connect(m_operators[row], &QComboBox::currentIndexChanged, this,
                &CustomFilterDialog::updateValueBoxes);
    }
    grid->addWidget(m_operators[0], 0, 0);
    grid->addWidget(m_values[0], 0, 1);
    auto* joiners = new QHBoxLayout;
    m_and = new QRadioButton(GridTexts::text(GridText::CustomFilterAnd), this);
    m_or = new QRadioButton(GridTexts::text(GridText::CustomFilterOr), this);
    m_and->setChecked(true);
    joiners->addSpacing(20);
    joiners->addWidget(m_and);
    joiners->addWidget(m_or);
    joiners->addStretch();
    grid->addLayout(joiners, 1, 0, 1, 2);
    grid->addWidget(m_operators[1], 2, 0);
    grid->addWidget(m_values[1], 2, 1);
    layout->addLayout(grid);

    const QString use = GridTexts::text(GridText::CustomFilterUse);
    layout->addWidget(new QLabel(
        use + QStringLiteral(" _ ") + GridTexts::text(GridText::CustomFilterSingleCharacter), this));
    layout->addWidget(
        new QLabel(use + QStringLiteral(" % ") + GridTexts::text(GridText::CustomFilterAnyCharacters), this));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(GridTexts::text(GridText::ButtonOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(GridTexts::text(GridText::ButtonCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CustomFilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CustomFilterDialog::reject);
    layout->addWidget(buttons);

    // Start from the column's filter when it is one or two conditions.
    std::vector<FilterNode> conditions;
    if (!current.isGroup)
        conditions.push_back(current);
    else if (current.children.size() <= 2) {
        // A larger group doesn't fit into two rows and leaves the list empty, so the dialog then
        // starts as it does without a filter.
        conditions = current.children;
        m_or->setChecked(current.groupKind == FilterGroupKind::Or);
    }
    // A nested group leaves its row blank. The stored text is preferred over the value's own
    // string form, so the user sees again what was typed or picked.
    for (int row = 0; row < int(conditions.size()) && row < 2; ++row)
        if (!conditions[row].isGroup)
            setCondition(row, conditions[row].op,
                         conditions[row].values.isEmpty() ? QString()
                                                          : (conditions[row].valueTexts.value(0).isEmpty()
                                                                 ? conditions[row].values[0].toString()
                                                                 : conditions[row].valueTexts[0]));
    if (conditions.empty())
        m_operators[0]->setCurrentIndex(1 + int(m_offered.indexOf(FilterOperator::Equal)));
    // A row still at its blank entry has sent no index change, so its value box would stay enabled
    // without this call.
    updateValueBoxes();
}

void CustomFilterDialog::setCondition(int row, FilterOperator op, const QString& valueText)
{
    // GreaterEqual is at place 5 of the offered list and so at index 6 of the box. An operator
    // that isn't offered gives -1 + 1 = 0, the blank entry.
    m_operators[row]->setCurrentIndex(1 + int(m_offered.indexOf(op)));
    m_values[row]->setEditText(valueText);
}

std::optional<FilterOperator> CustomFilterDialog::chosenOperator(int row) const
{
    const QVariant data = m_operators[row]->currentData();
    if (!data.isValid())
        return std::nullopt;
    return FilterOperator(data.toInt());
}

void CustomFilterDialog::updateValueBoxes()
{
    for (int row = 0; row < 2; ++row) {
        const std::optional<FilterOperator> op = chosenOperator(row);
        // The box is enabled for operators that take exactly one value, and disabled for the blank
        // entry.
        m_values[row]->setEnabled(op && FilterOperators::valueCount(*op) == 1);
    }
}

// Checks both rows before closing. A bad value returns before QDialog::accept, so the dialog stays
// open with the cursor in the faulty box and m_result is unchanged.
void CustomFilterDialog::accept()
{
    std::vector<FilterNode> conditions;
    for (int row = 0; row < 2; ++row) {
        const std::optional<FilterOperator> op = chosenOperator(row);
        if (!op)
            continue;
        // An operator that takes no value ignores whatever text is left in the disabled box.
        if (FilterOperators::valueCount(*op) == 0) {
            conditions.push_back(FilterNode::condition(m_field, *op));
            continue;
        }
        const QString text = m_values[row]->currentText();
        // Only the six comparisons have their text parsed to the column's kind.
        const bool pattern = *op != FilterOperator::Equal && *op != FilterOperator::NotEqual &&
                             *op != FilterOperator::Less && *op != FilterOperator::LessEqual &&
                             *op != FilterOperator::Greater && *op != FilterOperator::GreaterEqual;
        // Patterns and parts of texts are texts whatever the column holds.
        const std::optional<QVariant> value =
            pattern ? std::optional<QVariant>(text) : parseFilterValue(text, m_kind, m_known);
        // The test for empty text is needed on its own, because a pattern's value is set even when
        // nothing was typed.
        if (!value || text.isEmpty()) {
            Messages().messageBox(GridTexts::text(GridText::InvalidValue),
                                  GridTexts::text(GridText::CustomFilterCaption),
                                  MessageService::Icon::Error);
            m_values[row]->setFocus();
            return;
        }
        // The text is kept beside the value because the constructor shows it when the filter is
        // edited again.
        conditions.push_back(FilterNode::condition(m_field, *op, {*value}, {text}));
    }
    // One condition is stored bare and two as a group. With both rows blank the group is empty,
    // which stands for no filter on the column.
    if (conditions.size() == 1)
        m_result = conditions.front();
    else
        m_result = FilterNode::group(m_or->isChecked() ? FilterGroupKind::Or : FilterGroupKind::And,
                                     std::move(conditions));
    QDialog::accept();
}
