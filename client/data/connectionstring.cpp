#include "connectionstring.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

ConnectionString::ConnectionString(const QString& text)
{
    // Values are inserted by the bootstrap as they are, without quoting, so the split is on ';'
    // and the first '=' of each part.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        m_values.insert(part.left(eq).trimmed().toUpper(), part.mid(eq + 1));
    }
}

QString ConnectionString::value(const QString& key) const
{
    return m_values.value(key.toUpper());
}

QString ConnectionString::server() const
{
    QString source = value(QStringLiteral("Data Source")).section(QLatin1Char(','), 0, 0);
    return source.section(QLatin1Char('\\'), 0, 0).trimmed();
}

QString ConnectionString::instance() const
{
    const QString source = value(QStringLiteral("Data Source")).section(QLatin1Char(','), 0, 0);
    return source.contains(QLatin1Char('\\')) ? source.section(QLatin1Char('\\'), 1).trimmed() : QString();
}

int ConnectionString::port() const
{
    const QString source = value(QStringLiteral("Data Source"));
    return source.contains(QLatin1Char(',')) ? source.section(QLatin1Char(','), 1).trimmed().toInt() : 0;
}

namespace {

// ODBC attribute values holding ';', '{' or '}' (a password may) are braced, with '}' doubled.
QString odbcValue(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')) && value.trimmed() == value)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

QString ConnectionString::toOdbc(const EngineRoute& route) const
{
    QStringList parts;
    parts << QStringLiteral("DRIVER={%1}").arg(route.odbcDriver);
    // With a port the instance name is not needed (and a browser look-up would only slow the
    // connect); without one FreeTDS resolves "server\instance" itself.
    if (port() > 0 || instance().isEmpty()) {
        parts << QStringLiteral("SERVER=") + odbcValue(server());
        if (port() > 0)
            parts << QStringLiteral("PORT=%1").arg(port());
    } else {
        parts << QStringLiteral("SERVER=") + odbcValue(server() + QLatin1Char('\\') + instance());
    }
    parts << QStringLiteral("DATABASE=") + odbcValue(catalog());
    parts << QStringLiteral("UID=") + odbcValue(user());
    parts << QStringLiteral("PWD=") + odbcValue(password());
    if (!workstation().isEmpty())
        parts << QStringLiteral("WSID=") + odbcValue(workstation());
    parts << QStringLiteral("APP=B2BClient") << QStringLiteral("TDS_Version=7.4")
          << QStringLiteral("ClientCharset=UTF-8");
    if (!route.odbcAttributes.trimmed().isEmpty())
        parts << route.odbcAttributes.trimmed();
    return parts.join(QLatin1Char(';'));
}

QString ConnectionString::standInFile(const EngineRoute& route) const
{
    const QString name = catalog();
    if (QFileInfo(name).isAbsolute())
        return name;
    return QDir(route.standInFolder).filePath(name + QStringLiteral(".db"));
}
