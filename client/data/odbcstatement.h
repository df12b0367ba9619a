#pragma once

#include "odbcparameters.h"
#include "resulttable.h"

#include <QString>

// One statement handle of an ODBC session, freed with the object. Every failure throws
// OdbcError with the driver's diagnostics.
class OdbcStatement
{
public:
    explicit OdbcStatement(void* connection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    void* handle() const { return m_handle; }
    // Frees the handle now, before its session is closed; the object is then spent.
    void free();
    // The parameters bound to this statement; they live as long as the statement.
    OdbcParameters& parameters() { return m_parameters; }

    // Runs the text and reads every result it produces, so that output parameters are in place
    // afterwards: the first result that has columns gives the rows (a row count the server sends
    // before them is not mistaken for them), row counts add up in rowsAffected.
    // With `last`, the last of the further results that have columns is kept there (the row a
    // batch selects after a call, say); it stays empty when there is none.
    ResultTable run(const QString& text, ResultTable* last = nullptr);

    // For the catalogue functions: reads the open result of the statement, every row.
    ResultTable readOpenResult();

private:
    void readRows(ResultTable& table);

    void* m_handle = nullptr;
    OdbcParameters m_parameters;
};
