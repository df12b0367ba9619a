#include "directoryrow.h"

#include <cmath>
#include <stdexcept>

const QStringList DirectoryRow::Columns{QStringLiteral("SERVER_IP"),   QStringLiteral("SQL_INSTANCE"),
                                        QStringLiteral("SQL_PORT"),    QStringLiteral("SQL_DATA"),
                                        QStringLiteral("SQL_USER"),    QStringLiteral("SQL_PASSWORD"),
                                        QStringLiteral("APP_VERSION"), QStringLiteral("UP_URL")};

namespace {

std::runtime_error unusable(const QString& column)
{
    return std::runtime_error(
        QStringLiteral("Dizin kaydının %1 alanı kullanılamıyor.").arg(column).toStdString());
}

int boundOf(const QString& column)
{
    return column == QLatin1String("UP_URL") ? DirectoryRow::MaxAddress : DirectoryRow::MaxText;
}

QString text(const QVariant& value, const QString& column)
{
    const QString result = value.isNull() ? QString() : value.toString();
    if (result.size() > boundOf(column))
        throw unusable(column);
    // A control character has no place in a host, a name or an address; a NUL would end the
    // value early in the drivers' C strings.
    for (const QChar c : result)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw unusable(column);
    return result;
}

// The server and instance are the parts of the data source "server\instance,port": a separator
// inside one would move the rest into the next part and route the session elsewhere.
QString dataSourcePart(const QVariant& value, const QString& column)
{
    const QString part = text(value, column);
    if (part.contains(QLatin1Char('\\')) || part.contains(QLatin1Char(',')))
        throw unusable(column);
    return part;
}

} // namespace

QString DirectoryRow::statement()
{
    QStringList selected;
    for (const QString& column : Columns) {
        if (column == QLatin1String("SQL_PORT") || column == QLatin1String("APP_VERSION"))
            selected << column;
        else
            selected << QStringLiteral("SUBSTRING(%1, 1, %2) AS %1").arg(column).arg(boundOf(column) + 1);
    }
    return QStringLiteral("SELECT %1 FROM b2b_connections WHERE CUSTOMER='Velmora Ruv' LIMIT 1")
        .arg(selected.join(QStringLiteral(", ")));
}

DirectoryRow DirectoryRow::fromValues(const QVariantList& values)
{
    if (values.size() != Columns.size())
        throw std::runtime_error("Dizin kaydının alanları eksik.");
    DirectoryRow row;
    row.serverIp = dataSourcePart(values[0], Columns[0]);
    row.sqlInstance = dataSourcePart(values[1], Columns[1]);
    bool ok = true;
    const qlonglong port = values[2].isNull() ? 0 : values[2].toString().trimmed().toLongLong(&ok);
    if (!ok || port < 0 || port > 65535)
        throw unusable(Columns[2]);
    row.sqlPort = int(port);
    row.sqlData = text(values[3], Columns[3]);
    row.sqlUser = text(values[4], Columns[4]);
    row.sqlPassword = text(values[5], Columns[5]);
    ok = true;
    const double version = values[6].isNull() ? 0.0 : values[6].toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(version) || version < 0 || version >= 1e6)
        throw unusable(Columns[6]);
    row.appVersion = version;
    row.upUrl = text(values[7], Columns[7]);
    return row;
}

QString DirectoryRow::dataSource() const
{
    return serverIp + QLatin1Char('\\') + sqlInstance + QLatin1Char(',') + QString::number(sqlPort);
}
