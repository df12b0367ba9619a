#pragma once

#include <QFile>
#include <QString>
#include <stdexcept>

// The statement that creates the directory table b2b_connections, as the demo uses it. With a
// column type, APP_VERSION gets that type instead (the release checks vary it).
inline QString directorySchema(const QString& versionType = QString())
{
    QFile file(QStringLiteral(B2B_SOURCE_DIR "/directory/b2b_connections.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the directory schema");
    QString sql = QString::fromUtf8(file.readAll());
    if (!versionType.isEmpty())
        sql.replace(QStringLiteral("APP_VERSION  DOUBLE"), QStringLiteral("APP_VERSION  ") + versionType);
    return sql;
}
