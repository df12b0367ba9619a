/*
 * Presents the rows of a dataset to a Qt view under the grid's column definitions. Two
 * translations run through the code: column to dataset field, resolved on each reset, and view row
 * to dataset row, taken from an optional arranger callback that returns the dataset rows to show
 * in order. Reads go through both translations to the dataset, and nothing but the row order and
 * the derived lookups is cached here. Edits come in through setData, are converted to the field's
 * kind and posted to the dataset at once. A dataset reset rebuilds the whole model, while a change
 * of one row just repaints it.
 */
#include "datasetmodel.h"

#include "databaseerror.h"
#include "dataset.h"
#include "displayformat.h"
#include "messageservice.h"
#include "numericvalue.h"

#include <QLocale>

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The links to the previous dataset are dropped before the new ones are made, so a dataset no
// longer shown can't reset this model. Setting the same dataset again does nothing; use rearrange
// to force a rebuild.
void DatasetModel::setDataset(Dataset* dataset)
{
    if (dataset == m_dataset)
        return;
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_dataset = dataset;
    if (dataset) {
        m_links << connect(dataset, &Dataset::rowsReset, this, &DatasetModel::datasetReset);
        m_links << connect(dataset, &Dataset::rowChanged, this, &DatasetModel::datasetRowUpdated);
        m_links << connect(dataset, &Dataset::currentRowChanged, this,
                           &DatasetModel::datasetCurrentRowChanged);
        m_links << connect(dataset, &QObject::destroyed, this, [this] { setDataset(nullptr); });
    }
    datasetReset();
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Must run inside the reset, because the field and kind lists are indexed by column and have
    // to match m_columns before views read again. The row order is kept, as it doesn't depend on
    // the columns held here.
    resolveFields();
    endResetModel();
}

// Ignores case; with duplicate keys the first column wins, and -1 means no match.
int DatasetModel::columnOfKey(const QString& key) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].keyName().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::columnOfField(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].isBoundToField() && m_columns[i].field().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DatasetModel::resolveFields()
{
    // In both lists -1 means "not known": no field for the column, or a value kind not worked out
    // yet. With a closed dataset every entry stays that way, so cells read as empty.
    m_fieldColumns.fill(-1, m_columns.size());
    m_kinds.fill(-1, m_columns.size());
    if (!m_dataset || !m_dataset->isOpen())
        return;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].isBoundToField())
            m_fieldColumns[i] = m_dataset->fieldIndex(m_columns[i].field());
}

void DatasetModel::datasetReset()
{
    beginResetModel();
    resolveFields();
    // No value in m_rows means plain dataset order, which differs from an empty list, meaning that
    // no row is shown. Fields are resolved first so that an arranger reading through this model
    // gets current field positions.
    m_rows = m_arranger && m_dataset && m_dataset->isOpen() ? m_arranger() : std::nullopt;
    m_inverse.reset();
    endResetModel();
    // Sent after the reset has ended, so listeners already see the new row count and order.
    emit rowsRearranged();
}

void DatasetModel::rearrange()
{
    datasetReset();
}

// The arranger isn't run again here: an edited row keeps its place, even if its new value would
// sort or filter differently, until the next reset. A row that isn't shown is ignored.
void DatasetModel::datasetRowUpdated(int datasetRow)
{
    const int row = viewRow(datasetRow);
    if (row < 0)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit datasetRowChanged(row);
}

// With m_rows {4, 0, 2}, view row 0 is dataset row 4 and view row 3 gives -1.
int DatasetModel::datasetRow(int viewRow) const
{
    if (viewRow < 0)
        return -1;
    if (m_rows)
        return viewRow < m_rows->size() ? (*m_rows)[viewRow] : -1;
    return viewRow < rowCount() ? viewRow : -1;
}

int DatasetModel::viewRow(int datasetRow) const
{
    if (!m_rows)
        return datasetRow >= 0 && datasetRow < rowCount() ? datasetRow : -1;
    // Built on first use after a reset and kept until the next one. For m_rows {4, 0, 2} and five
    // records it becomes {1, -1, 2, -1, 0}, where -1 marks a dataset row that isn't shown.
    if (!m_inverse) {
        QVector<int> inverse(m_dataset ? m_dataset->recordCount() : 0, -1);
        for (int i = 0; i < m_rows->size(); ++i)
            if ((*m_rows)[i] < inverse.size())
                inverse[(*m_rows)[i]] = i;
        m_inverse = std::move(inverse);
    }
    return datasetRow >= 0 && datasetRow < m_inverse->size() ? (*m_inverse)[datasetRow] : -1;
}

QVariant DatasetModel::value(int viewRow, int column) const
{
    const int field = fieldColumn(column);
    if (field < 0 || !m_dataset)
        return QVariant();
    return m_dataset->valueAt(datasetRow(viewRow), field);
}

QString DatasetModel::displayText(int viewRow, int column) const
{
    return datasetDisplayText(datasetRow(viewRow), column);
}

// Takes a dataset row, not a view row, so it also works for rows that are filtered out. The
// column's own format comes first, then the date default, then the dataset's text.
QString DatasetModel::datasetDisplayText(int row, int column) const
{
    const int field = fieldColumn(column);
    if (field < 0 || !m_dataset || row < 0)
        return QString();
    const GridColumn& c = m_columns[column];
    if (!c.displayFormat().isEmpty())
        return DisplayFormat::formatValue(c.displayFormat(), m_dataset->valueAt(row, field));
    if (c.kind() == ColumnKind::Date && m_dataset->displayFormat(c.field()).isEmpty()) {
        const QDateTime at = DisplayFormat::toDateTime(m_dataset->valueAt(row, field));
        if (!at.isValid())
            return m_dataset->displayTextAt(row, field);
        // A time of exactly midnight counts as a plain date and is shown without a time part.
        return DisplayFormat::formatDateTime(at.time() == QTime(0, 0) ? QStringLiteral("dd.mm.yyyy")
                                                                      : QStringLiteral("dd.mm.yyyy hh:nn:ss"),
                                             at);
    }
    return m_dataset->displayTextAt(row, field);
}

QString DatasetModel::editText(int viewRow, int column) const
{
    const QVariant v = value(viewRow, column);
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        QLocale locale;
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 is offered as 0.3.
        // The text uses the default locale, the same one convertForField parses with, and setData
        // compares against it.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

// Number, check box and date columns fix the kind themselves; pictures and buttons count as text;
// other columns are judged by their data. The answer is kept until the fields are resolved again.
ValueKind DatasetModel::valueKind(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return ValueKind::Text;
    if (m_kinds.value(column, -1) >= 0)
        return ValueKind(m_kinds[column]);
    ValueKind kind = ValueKind::Text;
    switch (m_columns[column].kind()) {
    case ColumnKind::Number:
    case ColumnKind::CheckBox:
        kind = ValueKind::Number;
        break;
    case ColumnKind::Date:
        kind = ValueKind::Date;
        break;
    case ColumnKind::Picture:
    case ColumnKind::Button:
        break;
    default:
        kind = valueKindOfField(m_columns[column].field());
    }
    if (column < m_kinds.size())
        m_kinds[column] = int(kind);
    return kind;
}

ValueKind DatasetModel::valueKindOfField(const QString& field) const
{
    if (!m_dataset || !m_dataset->isOpen())
        return ValueKind::Text;
    const int index = m_dataset->fieldIndex(field);
    if (index < 0)
        return ValueKind::Text;
    // The first non-null values tell the field's type.
    const int rows = m_dataset->recordCount();
    // The first non-null value decides, and the search stops after 64 rows: a field that is null
    // in all of them counts as text.
    for (int row = 0; row < rows && row < 64; ++row) {
        const QVariant v = m_dataset->valueAt(row, index);
        if (v.isNull())
            continue;
        if (isNumericValue(v))
            return ValueKind::Number;
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return ValueKind::Date;
        return ValueKind::Text;
    }
    return ValueKind::Text;
}

// Only strings are converted. For a numeric column blank text becomes a null value, and text that
// isn't a number in the default locale throws, so call this where DatabaseError is handled.
QVariant DatasetModel::convertForField(int column, const QVariant& value) const
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    const bool numeric =
        m_columns[column].kind() == ColumnKind::Number || valueKind(column) == ValueKind::Number;
    if (!numeric)
        return text;
    if (text.trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double number = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return number;
}

// Returns true only once the post has gone through; posted is set last, so a failure at any step
// leaves it false.
bool DatasetModel::postValue(int viewRow, int column, const QVariant& value)
{
    if (!m_dataset || column < 0 || column >= m_columns.size() || fieldColumn(column) < 0)
        return false;
    const int row = datasetRow(viewRow);
    if (row < 0)
        return false;
    bool posted = false;
    guarded([&] {
        // Converted before the dataset is touched, so bad input neither moves the current row nor
        // cancels anything.
        const QVariant converted = convertForField(column, value);
        try {
            // The row is also set when the number already matches but the dataset reports bof or
            // eof.
            if (m_dataset->currentRow() != row || m_dataset->bof() || m_dataset->eof())
                m_dataset->setCurrentRow(row);
            m_dataset->edit();
            m_dataset->setFieldValue(m_columns[column].field(), converted);
            m_dataset->post();
        } catch (...) {
            // Takes the dataset out of the half-finished edit before the error goes on to guarded.
            m_dataset->cancel();
            throw;
        }
        posted = true;
    });
    return posted;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isOpen())
        return 0;
    return m_rows ? m_rows->size() : m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const GridColumn& column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // These kinds have no text; they are drawn from the check state or decoration role
        // instead.
        switch (column.kind()) {
        case ColumnKind::CheckBox:
        case ColumnKind::Picture:
        case ColumnKind::Button:
            return QVariant();
        default:
            return displayText(index.row(), index.column());
        }
    case Qt::EditRole:
        return editText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (column.kind() != ColumnKind::CheckBox)
            return QVariant();
        // Exactly 1 is checked; null, 0 and 2 are all unchecked.
        return value(index.row(), index.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (column.kind() == ColumnKind::Picture)
            return column.pictureFor(value(index.row(), index.column()).toString());
        if (column.kind() == ColumnKind::Button)
            return column.glyphIcon();
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(column.alignment());
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].captionText();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& column = m_columns[index.column()];
    // A check box is made checkable rather than editable, so a click toggles it without opening a
    // text editor. setData tests these same flags, which makes this the one place that decides
    // whether a cell can be changed.
    if (m_editingAllowed && column.isEditor() && fieldColumn(index.column()) >= 0) {
        if (column.kind() == ColumnKind::CheckBox)
            flags |= Qt::ItemIsUserCheckable;
        else
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    // Qt::Checked has the value 2, so it is mapped to the 1 or 0 that the field holds.
    if (role == Qt::CheckStateRole)
        return postValue(index.row(), index.column(), value.toInt() == Qt::Checked ? 1 : 0);
    if (role == Qt::EditRole) {
        // Comparing texts rather than values keeps a stored 0.30000000000000004 intact when its
        // editor, showing 0.3, is left untouched. A null field and empty text also count as equal.
        if (value.toString() == editText(index.row(), index.column()))
            return true; // unchanged: nothing to post
        return postValue(index.row(), index.column(), value);
    }
    return false;
}
