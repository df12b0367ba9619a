#pragma once

#include "databaseerror.h"
#include "sqlhelpers.h"
#include "sqlitedriver.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <stdexcept>

// A stand-in database for the tests, opened through the stand-in's driver: an empty file in a
// temporary folder, or an existing stand-in.
class TestDatabase
{
public:
    TestDatabase() : TestDatabase(QString()) {}
    explicit TestDatabase(const QString& path)
    {
        QString file = path;
        if (file.isEmpty()) {
            file = m_folder.filePath(QStringLiteral("test.db"));
            QFile empty(file);
            if (!empty.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot create a test database");
        }
        driver.openFile(file);
        db = driver.handle();
        // A throwaway file: nothing to keep safe from a crash, and every test writes many rows.
        exec(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY"));
    }

    void exec(const QString& sql, const QVariantMap& parameters = {}) { Sql::exec(driver, sql, parameters); }
    QVector<QVector<QVariant>> rows(const QString& sql, const QVariantMap& parameters = {},
                                    QStringList* columns = nullptr)
    {
        return Sql::rows(driver, sql, parameters, columns);
    }
    QVariant value(const QString& sql, const QVariantMap& parameters = {})
    {
        return Sql::scalar(driver, sql, parameters);
    }

    ResultTable call(const QString& procedure, QVector<ProcedureParameter>& parameters)
    {
        return driver.callProcedure(procedure, parameters, 0);
    }
    ResultTable call(const QString& procedure, const QVariantMap& parameters)
    {
        QVector<ProcedureParameter> list;
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            list.append({QLatin1Char('@') + it.key(), it.value(), false});
        return call(procedure, list);
    }

private:
    QTemporaryDir m_folder;

public:
    SqliteDriver driver;
    sqlite3* db = nullptr;
};

// Value of a named column in row `row` of a procedure result.
inline QVariant cell(const ResultTable& result, int row, const QString& column)
{
    const int index = result.columns.indexOf(column);
    if (index < 0 || row >= result.rowCount)
        return QVariant(QStringLiteral("<missing %1>").arg(column));
    return result.at(row, index);
}
