#pragma once

#include "filterexpression.h"
#include "resulttable.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Connection;
class Dataset;

// A parameter of a statement (`:NAME`) or of a stored procedure (`@NAME`). Its value stays on
// the dataset object until it is set again, so a call that does not set a parameter passes the
// value of the previous call on the same object.
struct Parameter
{
    QString name;
    QVariant value;
    bool isOutput = false;
    QString type;
    // Set once a value is given (also a null one); a procedure parameter never set is left to
    // the procedure's default where the server has defaults.
    bool assigned = false;

    void setValue(const QVariant& v)
    {
        value = v;
        assigned = true;
    }
    QString asString() const { return value.toString(); }
    int asInteger() const { return value.toInt(); }
};

// A view of one field of the current row. Null numbers read as 0 and null text as "".
class Field
{
public:
    Field(Dataset* dataset, int column) : m_dataset(dataset), m_column(column) {}

    QString name() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    // The value rendered with the field's display format.
    QString displayText() const;

    // Only in edit state, or for a calculated field while the rows are calculated.
    void setValue(const QVariant& value);
    void setDisplayFormat(const QString& format);
    QString displayFormat() const;

private:
    Dataset* m_dataset;
    int m_column;
};

// A static cursor over a statement or a stored procedure on one connection: every row is
// fetched, counted and scrollable. Navigation keeps the classic beginning and end marks: both
// are set right after opening; a step that fails at an end sets that end's mark and leaves the
// cursor where it is.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Query,
        Command,
        Procedure
    };
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        CalcFields
    };

    Dataset(Connection* connection, const QString& name, Kind kind, QObject* parent = nullptr);
    ~Dataset() override;

    Connection* connection() const { return m_connection; }
    Kind kind() const { return m_kind; }

    // Statement text ("query" and "dataset" kinds). Lines are joined with CR LF.
    void setSql(const QString& text);
    void clearSql() { setSql(QString()); }
    void addSql(const QString& line);
    QString sql() const { return m_sql; }
    void setCommandText(const QString& text) { setSql(text); }

    // Stored procedure ("procedure" kind); its parameters come from the declaration of the
    // procedure on the server, position 0 being the return value.
    void setProcedureName(const QString& name);
    QString procedureName() const { return m_procedureName; }

    // Parameters by name (with or without ':' or '@', any case) or by position.
    Parameter& param(const QString& name);
    Parameter& paramAt(int index);
    int paramCount();
    void setParam(const QString& name, const QVariant& value) { param(name).setValue(value); }

    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }

    // Open fetches all rows; closing keeps statement, parameters and field formats.
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    void refresh();
    // Runs the statement or procedure without keeping rows; returns the rows affected.
    int execSql();
    void execProc();

    // Navigation and the marks.
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return isOpen() && !isEmpty() ? m_cursor + 1 : 0; }
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    // Positions on a visible row (0-based) as a grid does; clears both marks.
    void setCurrentRow(int row);
    int currentRow() const { return m_cursor; }
    // Finds the first visible row whose field equals the value (text compared case-insensitively).
    bool locate(const QString& field, const QVariant& value);

    // Fields of the current row.
    int fieldCount() const { return m_columns.size(); }
    QStringList fieldNames() const { return m_columns; }
    int fieldIndex(const QString& name) const;
    Field field(const QString& name);
    Field fieldByName(const QString& name) { return field(name); }
    Field fieldAt(int column);
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Row access for views: visible row, column.
    QVariant valueAt(int row, int column) const;
    QString displayTextAt(int row, int column) const;
    QVariant valueAt(int row, const QString& field) const;

    // Display formats per field name; they survive reopening.
    void setDisplayFormat(const QString& field, const QString& format);
    QString displayFormat(const QString& field) const;

    // Edit and post. The post writes the changed columns to the update table, row found by key.
    State state() const { return m_state; }
    void setUpdateTable(const QString& table, const QString& keyField);
    void edit();
    void post();
    void cancel();
    void setFieldValue(const QString& field, const QVariant& value);
    void setBeforePost(std::function<void(Dataset&)> handler) { m_beforePost = std::move(handler); }

    // Calculated fields, filled by the handler for every row when the rows change.
    void addCalculatedField(const QString& name);
    void setCalcFieldsHandler(std::function<void(Dataset&)> handler) { m_calcFields = std::move(handler); }

    // Master/detail: while linked, opening takes the parameters from the master's current row
    // (master field i -> parameter i), and every change of the master's row refetches.
    void setMaster(Dataset* master, const QStringList& masterFields, const QStringList& parameters = {});
    void clearMaster();
    Dataset* master() const { return m_master; }

    // Local filter expression over the fetched rows.
    void setFilter(const QString& expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void rowChanged(int row);
    void rowsReset();

private:
    friend class Field;
    void fetch();
    ResultTable callProcedure();
    void loadProcedureParameters();
    int rowIndex(int visibleRow) const { return m_visible ? (*m_visible)[visibleRow] : visibleRow; }
    int currentRowIndex() const;
    QVariant currentValue(int column) const;
    void calculateRow(int row);
    void calculateAll();
    void applyFilter();
    void takeMasterParameters();
    void masterMoved();
    void requireOpen() const;
    void requireCurrentRow() const;
    void moveTo(int row);

    Connection* m_connection;
    Kind m_kind;
    QString m_sql;
    QString m_procedureName;
    QVector<Parameter> m_params;
    bool m_procedureParamsLoaded = false;
    int m_commandTimeout = 30;

    State m_state = State::Inactive;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex; // upper-cased name -> column
    ResultTable m_rows;                // all fetched rows as the driver filled them, calculated fields after
    int m_fetchedColumns = 0;
    std::optional<QVector<int>> m_visible; // filtered rows; none = all rows
    int m_cursor = 0;
    bool m_bof = true;
    bool m_eof = true;

    QHash<QString, QString> m_displayFormats; // upper-cased field -> format

    QString m_updateTable, m_keyField;
    QVector<QVariant> m_editBuffer;
    QVector<bool> m_changed;
    std::function<void(Dataset&)> m_beforePost;

    QStringList m_calculatedFields;
    std::function<void(Dataset&)> m_calcFields;
    int m_calcRow = -1;

    QPointer<Dataset> m_master;
    QStringList m_masterFields, m_masterParams;
    QMetaObject::Connection m_masterRowLink, m_masterOpenLink;

    QString m_filterText;
    std::optional<FilterExpression> m_filterExpression;
    bool m_filtered = false;
};
