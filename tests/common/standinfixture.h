#pragma once

#include "connection.h"
#include "dataset.h"

#include <QTemporaryDir>
#include <memory>

// A stand-in ERP database in a temporary folder: the stand-in's own schema with the rows a test
// writes, opened through the client's connection like the real one.
class StandInFixture
{
public:
    StandInFixture();
    ~StandInFixture();

    // Runs statements on the fixture's own connection (arranging rows, reading back what the grid posted).
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);

    Connection& connection() { return *m_connection; }
    // A query dataset on the fixture's connection, open.
    Dataset* open(const QString& sql, QObject* owner = nullptr);
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Connection> m_connection;
};
