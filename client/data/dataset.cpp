/*
 * Runs an SQL statement or a stored procedure over a Connection and keeps the whole result in
 * memory behind a cursor. open() fetches, calculates, filters and then signals; Field is a handle
 * of dataset and column that looks up the current row at each access. m_state decides where that
 * access lands: the stored row, the edit buffer or the row being calculated. m_cursor counts
 * visible rows while m_rows holds the fetched ones, so rowIndex() translates between them. edit()
 * copies a row into the buffer and post() writes it to the server before the stored row. A moving
 * master makes its detail close and open again.
 */
#include "dataset.h"

#include "connection.h"
#include "databaseerror.h"
#include "displayformat.h"
#include "sqldialect.h"

namespace {

// Parameter names compare without their marker and case, so ":id", "@ID" and " Id " all become
// "ID". One leading marker is removed, not more.
QString bareName(const QString& name)
{
    QString bare = name.trimmed();
    if (bare.startsWith(u':') || bare.startsWith(u'@'))
        bare.remove(0, 1);
    return bare.toUpper();
}

// An invalid QVariant (no current row, unknown column) and a null from the database count as the
// same thing to the conversions below.
bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// ---- Field ----

QString Field::name() const
{
    return m_dataset->m_columns.value(m_column);
}

// Nothing is cached in the handle: after next() the same Field gives the value of the new row.
QVariant Field::value() const
{
    return m_dataset->currentValue(m_column);
}

bool Field::isNull() const
{
    return isNullValue(value());
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return QString();
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers read without a fraction, as the provider's text conversion does.
        const double d = v.toDouble();
        // Fifteen significant digits hide binary rounding: 12.0 gives "12", and a stored
        // 0.30000000000000004 gives "0.3".
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

// Null reads as 0. Text is trimmed and must be a whole number, so " 42 " gives 42 while "abc"
// throws; other types go through QVariant's own conversion.
int Field::asInteger() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int i = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return i;
    }
    return int(v.toLongLong());
}

// Unlike asInteger, this does not report text that is no number: it gives 0, the same as null.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    return isNullValue(v) ? 0 : v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

QDateTime Field::asDateTime() const
{
    return DisplayFormat::toDateTime(value());
}

QString Field::displayText() const
{
    return DisplayFormat::formatValue(displayFormat(), value());
}

void Field::setValue(const QVariant& value)
{
    Dataset* d = m_dataset;
    if (d->m_state == Dataset::State::CalcFields) {
        // While a row is being calculated, only the columns appended after the fetched ones may be
        // written, and the value goes straight into the stored row, with no buffer and no post.
        if (m_column < d->m_fetchedColumns)
            throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(name()));
        d->m_rows.set(d->m_calcRow, m_column, value);
        return;
    }
    if (d->m_state != Dataset::State::Edit)
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(d->objectName()));
    // The stored row stays as it was until post(). The flag is set even when the new value equals
    // the old one, so the column still goes into the UPDATE.
    d->m_editBuffer[m_column] = value;
    d->m_changed[m_column] = true;
}

void Field::setDisplayFormat(const QString& format)
{
    m_dataset->setDisplayFormat(name(), format);
}

QString Field::displayFormat() const
{
    return m_dataset->displayFormat(name());
}

// ---- Dataset ----

Dataset::Dataset(Connection* connection, const QString& name, Kind kind, QObject* parent)
    : QObject(parent), m_connection(connection), m_kind(kind)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setSql(const QString& text)
{
    m_sql = text;
    // A procedure takes its parameters from its declaration on the server, so the text does not
    // touch the list.
    if (m_kind == Kind::Procedure)
        return;
    // The parameter list follows the statement; values of a previous statement do not carry over.
    m_params.clear();
    for (const QString& name : SqlDialect::parameterNames(m_sql))
        m_params.append({name, QVariant(), false, QString()});
}

// Each added line passes through setSql, which rebuilds the parameter list; parameter values must
// therefore be set after the last line.
void Dataset::addSql(const QString& line)
{
    setSql(m_sql.isEmpty() ? line : m_sql + QStringLiteral("\r\n") + line);
}

// Setting the same name again, in whatever case, keeps the loaded parameters and their values.
// Another name drops them, and the new declaration is read when a parameter is next needed.
void Dataset::setProcedureName(const QString& name)
{
    if (name.compare(m_procedureName, Qt::CaseInsensitive) == 0)
        return;
    m_procedureName = name;
    m_params.clear();
    m_procedureParamsLoaded = false;
}

void Dataset::loadProcedureParameters()
{
    if (m_kind != Kind::Procedure || m_procedureParamsLoaded)
        return;
    m_params.clear();
    // The return value takes index 0, so the first declared parameter is found at paramAt(1).
    m_params.append({QStringLiteral("@RETURN_VALUE"), QVariant(), true, QStringLiteral("INTEGER")});
    for (const ProcedureDeclaration& declared : m_connection->driver().procedureDeclaration(m_procedureName))
        m_params.append({declared.name, QVariant(), declared.isOutput, declared.type});
    // Set only once the driver has answered: if the look-up throws, the next access starts again
    // from an empty list.
    m_procedureParamsLoaded = true;
}

// The reference points into m_params and must not be kept across setSql or setProcedureName, which
// rebuild that list.
Parameter& Dataset::param(const QString& name)
{
    loadProcedureParameters();
    const QString wanted = bareName(name);
    for (Parameter& p : m_params)
        if (bareName(p.name) == wanted)
            return p;
    throw DatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(objectName(), name));
}

Parameter& Dataset::paramAt(int index)
{
    loadProcedureParameters();
    if (index < 0 || index >= m_params.size())
        throw DatabaseError(QStringLiteral("%1: List index out of bounds (%2)").arg(objectName()).arg(index));
    return m_params[index];
}

int Dataset::paramCount()
{
    loadProcedureParameters();
    return m_params.size();
}

// Copies the master's current values into the parameters of the same position in the link, just
// before the fetch. A master that is closed, empty or without the field gives an invalid value,
// which replaces whatever the parameter held before.
void Dataset::takeMasterParameters()
{
    if (!m_master)
        return;
    for (int i = 0; i < m_masterFields.size(); ++i) {
        const QString target = bareName(i < m_masterParams.size() ? m_masterParams[i] : m_masterFields[i]);
        // A statement replaced by a screen may not use the link's parameter; it then sets its own.
        auto p = std::find_if(m_params.begin(), m_params.end(),
                              [&](const Parameter& x) { return bareName(x.name) == target; });
        if (p == m_params.end())
            continue;
        QVariant value;
        if (m_master->isOpen() && !m_master->isEmpty() && m_master->hasField(m_masterFields[i]))
            value = m_master->field(m_masterFields[i]).value();
        p->setValue(value);
    }
}

void Dataset::fetch()
{
    loadProcedureParameters();
    takeMasterParameters();
    ResultTable table;
    if (m_kind == Kind::Procedure) {
        table = callProcedure();
    } else {
        if (m_sql.trimmed().isEmpty())
            throw DatabaseError(
                QStringLiteral("%1: Command text was not set for the command object.").arg(objectName()));
        QVector<NamedValue> values;
        values.reserve(m_params.size());
        for (const Parameter& p : std::as_const(m_params))
            values.append({p.name, p.value});
        table = m_connection->driver().execute(m_sql, values, m_commandTimeout);
    }

    // Counted before the calculated columns are appended, this is the border between the two
    // kinds: with three fetched columns and one calculated, columns 0 to 2 go to the server in
    // post() and column 3 never does.
    m_fetchedColumns = table.columns.size();
    for (const QString& name : std::as_const(m_calculatedFields))
        table.addColumn(name);
    m_columns = table.columns;
    m_columnIndex.clear();
    // Running backwards lets a lower index overwrite a higher one: for ID, NAME, ID the entry for
    // ID is first 2 and ends as 0. A calculated field named like a fetched column is likewise
    // hidden behind it.
    for (int i = m_columns.size() - 1; i >= 0; --i)
        m_columnIndex.insert(m_columns[i].toUpper(), i); // the first of equal names wins
    m_rows = std::move(table);
}

void Dataset::open()
{
    if (isOpen())
        return;
    // The state changes only after the fetch, so a failing statement leaves the dataset closed.
    fetch();
    m_state = State::Browse;
    // Calculation comes before the filter because the filter expression may name calculated
    // columns.
    calculateAll();
    applyFilter();
    m_cursor = 0;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit rowsReset();
    emit opened();
    emit currentRowChanged(m_cursor);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // The state goes first, so a detail that reacts to rowsReset sees a closed master and takes
    // null parameters. An edit in progress is dropped here, not posted.
    m_state = State::Inactive;
    m_rows = ResultTable();
    m_visible.reset();
    m_cursor = 0;
    m_bof = m_eof = true;
    emit rowsReset();
    emit closed();
}

void Dataset::refresh()
{
    close();
    open();
}

// Leaves the rows of an open dataset alone and gives the affected row count; a procedure has none
// to give and returns -1.
int Dataset::execSql()
{
    if (m_kind == Kind::Procedure) {
        execProc();
        return -1;
    }
    QVector<NamedValue> values;
    for (const Parameter& p : std::as_const(m_params))
        values.append({p.name, p.value});
    return m_connection->driver().execute(m_sql, values, m_commandTimeout).rowsAffected;
}

void Dataset::execProc()
{
    if (m_kind != Kind::Procedure) {
        execSql();
        return;
    }
    loadProcedureParameters();
    callProcedure();
}

ResultTable Dataset::callProcedure()
{
    // The return value travels with the others, so that it is read back like them once every
    // result of the call has been read.
    QVector<ProcedureParameter> call;
    call.reserve(m_params.size());
    for (const Parameter& p : std::as_const(m_params))
        call.append({p.name, p.value, p.isOutput, p.assigned});
    ResultTable table = m_connection->driver().callProcedure(m_procedureName, call, m_commandTimeout);
    // The driver's answers are matched by position, so both lists must keep the same order. Input
    // parameters keep the caller's values.
    for (int i = 0; i < m_params.size(); ++i)
        if (m_params[i].isOutput)
            m_params[i].value = call[i].value;
    return table;
}

int Dataset::recordCount() const
{
    if (!isOpen())
        return 0;
    return m_visible ? m_visible->size() : m_rows.rowCount;
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void Dataset::moveTo(int row)
{
    // post() finds its row through m_cursor, so it has to run before the cursor changes. If it
    // throws, the cursor stays on the edited row.
    if (m_state == State::Edit)
        post();
    const bool moved = row != m_cursor;
    m_cursor = row;
    if (moved)
        emit currentRowChanged(m_cursor);
}

void Dataset::first()
{
    requireOpen();
    moveTo(0);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void Dataset::last()
{
    requireOpen();
    moveTo(qMax(0, recordCount() - 1));
    m_eof = true;
    m_bof = recordCount() == 0;
}

// With three rows, two calls move from 0 to 2 and the third only sets m_eof, leaving the cursor on
// row 2. A loop that runs until m_eof thus handles the last row too.
void Dataset::next()
{
    requireOpen();
    if (m_eof)
        return;
    m_bof = false;
    if (m_cursor + 1 < recordCount())
        moveTo(m_cursor + 1);
    else
        m_eof = true;
}

void Dataset::prior()
{
    requireOpen();
    if (m_bof)
        return;
    m_eof = false;
    if (m_cursor > 0)
        moveTo(m_cursor - 1);
    else
        m_bof = true;
}

void Dataset::setCurrentRow(int row)
{
    requireOpen();
    if (row < 0 || row >= recordCount())
        return;
    m_bof = m_eof = false;
    moveTo(row);
}

bool Dataset::locate(const QString& fieldName, const QVariant& value)
{
    requireOpen();
    const int column = fieldIndex(fieldName);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), fieldName));
    for (int row = 0; row < recordCount(); ++row) {
        const QVariant v = valueAt(row, column);
        // Text matches as a whole without regard to case. Other values match when equal as
        // variants or as numbers, so an integer 5 finds a stored 5.0.
        const bool equal = value.typeId() == QMetaType::QString
                               ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                               : v == value || (!isNullValue(v) && v.toDouble() == value.toDouble());
        if (equal) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

int Dataset::fieldIndex(const QString& name) const
{
    return m_columnIndex.value(name.toUpper(), -1);
}

Field Dataset::field(const QString& name)
{
    requireOpen();
    const int column = fieldIndex(name);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return Field(this, column);
}

Field Dataset::fieldAt(int column)
{
    requireOpen();
    if (column < 0 || column >= m_columns.size())
        throw DatabaseError(
            QStringLiteral("%1: List index out of bounds (%2)").arg(objectName()).arg(column));
    return Field(this, column);
}

int Dataset::currentRowIndex() const
{
    // During calculation the cursor has no say, since rows are calculated that it does not stand
    // on or that the filter hides.
    if (m_state == State::CalcFields)
        return m_calcRow;
    if (recordCount() == 0)
        return -1;
    return rowIndex(m_cursor);
}

QVariant Dataset::currentValue(int column) const
{
    if (m_state == State::Edit)
        return m_editBuffer.value(column);
    const int row = currentRowIndex();
    if (row < 0)
        return QVariant();
    return m_rows.at(row, column);
}

// The row is a position among the visible rows. The row being edited shows its unposted values,
// and a position or column out of range gives an invalid value instead of an error.
QVariant Dataset::valueAt(int row, int column) const
{
    if (!isOpen() || row < 0 || row >= recordCount() || column < 0 || column >= m_columns.size())
        return QVariant();
    if (m_state == State::Edit && row == m_cursor)
        return m_editBuffer.value(column);
    return m_rows.at(rowIndex(row), column);
}

QVariant Dataset::valueAt(int row, const QString& fieldName) const
{
    return valueAt(row, fieldIndex(fieldName));
}

QString Dataset::displayTextAt(int row, int column) const
{
    return DisplayFormat::formatValue(m_displayFormats.value(m_columns.value(column).toUpper()),
                                      valueAt(row, column));
}

void Dataset::setDisplayFormat(const QString& fieldName, const QString& format)
{
    m_displayFormats.insert(fieldName.toUpper(), format);
}

QString Dataset::displayFormat(const QString& fieldName) const
{
    return m_displayFormats.value(fieldName.toUpper());
}

void Dataset::setUpdateTable(const QString& table, const QString& keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

void Dataset::requireCurrentRow() const
{
    requireOpen();
    if (recordCount() == 0)
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
}

void Dataset::edit()
{
    if (m_state == State::Edit)
        return;
    requireCurrentRow();
    const int row = rowIndex(m_cursor);
    m_editBuffer.clear();
    for (int column = 0; column < m_columns.size(); ++column)
        m_editBuffer.append(m_rows.at(row, column));
    m_changed = QVector<bool>(m_columns.size(), false);
    m_state = State::Edit;
}

void Dataset::setFieldValue(const QString& fieldName, const QVariant& value)
{
    if (m_state != State::Edit)
        edit();
    field(fieldName).setValue(value);
}

void Dataset::post()
{
    if (m_state != State::Edit)
        return;
    // Runs while the state is still Edit, so the handler can set further fields and they join the
    // UPDATE. An exception from it leaves the edit open.
    if (m_beforePost)
        m_beforePost(*this);

    QStringList assignments;
    QVector<NamedValue> values;
    for (int column = 0; column < m_fetchedColumns; ++column) {
        if (!m_changed[column])
            continue;
        // Parameters are named by column index: changes in columns 1 and 3 give "B=:P1,D=:P3".
        // With no fetched column changed, no statement is sent.
        const QString parameter = QStringLiteral("P%1").arg(column);
        assignments << m_columns[column] + QLatin1Char('=') + QLatin1Char(':') + parameter;
        values.append({parameter, m_editBuffer[column]});
    }
    if (!assignments.isEmpty()) {
        if (m_updateTable.isEmpty())
            throw DatabaseError(
                QStringLiteral("%1: Insufficient key column information for updating or refreshing.")
                    .arg(objectName()));
        const int key = fieldIndex(m_keyField);
        // The key comes from the stored row, not the buffer, so the row is found even when the
        // edit changes the key itself.
        values.append({QStringLiteral("KEYVALUE"), m_rows.at(rowIndex(m_cursor), key)});
        // Column names come from the result set of our own statement, never from the user.
        const QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3=:KEYVALUE")
                                      .arg(m_updateTable, assignments.join(QLatin1Char(',')), m_keyField);
        const ResultTable result = m_connection->driver().execute(statement, values, m_commandTimeout);
        // This is thrown before anything local changes: the buffer survives, and the caller may
        // post again or cancel.
        if (result.rowsAffected == 0)
            throw DatabaseError(QStringLiteral("Row cannot be located for updating. Some values may have "
                                               "been changed since it was last read."));
    }
    const int row = rowIndex(m_cursor);
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_changed[column])
            m_rows.set(row, column, m_editBuffer[column]);
    // Editing must end before calculateRow, which restores the state it found and reads stored
    // values only outside Edit. The filter is not applied again, so the row stays visible even if
    // it no longer matches.
    m_state = State::Browse;
    m_editBuffer.clear();
    calculateRow(row);
    emit rowChanged(m_cursor);
}

void Dataset::cancel()
{
    if (m_state != State::Edit)
        return;
    // The stored row was never touched, so dropping the buffer is enough; the signal lets
    // listeners replace the unposted values they may be showing.
    m_state = State::Browse;
    m_editBuffer.clear();
    emit rowChanged(m_cursor);
}

// The column appears with the next fetch; rows already loaded do not gain it.
void Dataset::addCalculatedField(const QString& name)
{
    if (!m_calculatedFields.contains(name, Qt::CaseInsensitive))
        m_calculatedFields << name;
}

void Dataset::calculateRow(int row)
{
    if (!m_calcFields || m_calculatedFields.isEmpty())
        return;
    const State saved = m_state;
    // This state makes Field read and write m_calcRow. It is put back on an exception as well, or
    // later reads would keep going to that row.
    m_state = State::CalcFields;
    m_calcRow = row;
    try {
        m_calcFields(*this);
    } catch (...) {
        m_state = saved;
        throw;
    }
    m_state = saved;
    m_calcRow = -1;
}

void Dataset::calculateAll()
{
    for (int row = 0; row < m_rows.rowCount; ++row)
        calculateRow(row);
}

void Dataset::setFilter(const QString& expression)
{
    m_filterExpression.reset();
    m_filterText = expression;
    if (!expression.trimmed().isEmpty())
        m_filterExpression.emplace(expression);
    if (isOpen() && m_filtered) {
        applyFilter();
        first();
        emit rowsReset();
        // Sent explicitly because moveTo is silent when the cursor was already at 0, although
        // position 0 may now be a different stored row.
        emit currentRowChanged(m_cursor);
    }
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (isOpen()) {
        applyFilter();
        first();
        emit rowsReset();
        emit currentRowChanged(m_cursor);
    }
}

// Builds the list of stored row numbers that match: if rows 2 and 5 do, m_visible is {2, 5} and
// recordCount() is 2. Without a list all rows are visible, which differs from an empty list, where
// none are.
void Dataset::applyFilter()
{
    m_visible.reset();
    if (!m_filtered || !m_filterExpression)
        return;
    QVector<int> rows;
    for (int row = 0; row < m_rows.rowCount; ++row) {
        const bool keep = m_filterExpression->matches([&](const QString& name) {
            const int column = fieldIndex(name);
            if (column < 0)
                throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
            return m_rows.at(row, column);
        });
        if (keep)
            rows.append(row);
    }
    m_visible = std::move(rows);
}

// The old link is removed first, so the detail never listens to two masters. Nothing is reloaded
// here; the link acts at the next fetch or master signal.
void Dataset::setMaster(Dataset* master, const QStringList& masterFields, const QStringList& parameters)
{
    clearMaster();
    m_master = master;
    m_masterFields = masterFields;
    m_masterParams = parameters.isEmpty() ? masterFields : parameters;
    m_masterRowLink = connect(master, &Dataset::currentRowChanged, this, &Dataset::masterMoved);
    m_masterOpenLink = connect(master, &Dataset::rowsReset, this, &Dataset::masterMoved);
}

void Dataset::clearMaster()
{
    disconnect(m_masterRowLink);
    disconnect(m_masterOpenLink);
    m_master = nullptr;
}

void Dataset::masterMoved()
{
    // A closed or empty master gives null parameters, so the detail shows no rows.
    if (!isOpen() || !m_master)
        return;
    // open() returns at once on an open dataset, so close() must come first. Both emit rowsReset,
    // which carries the reload on to details of this dataset.
    close();
    open();
}
