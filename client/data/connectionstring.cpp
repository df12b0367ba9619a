#include "connectionstring.h"

#include "databaseerror.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

ConnectionString::ConnectionString(const QString& text)
{
    // "key=value" parts split at ';'. A value in double or single quotes may hold ';' (the quote
    // itself doubled), as the provider reads it; any other value is taken as it is.
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), at);
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), at);
        // In "abc;Key=v" the ';' at 3 comes before the '=' at 7, so reading goes on at 4 and "abc"
        // is dropped. With no '=' left, the remaining parts are skipped in the same way.
        if (eq < 0 || (semicolon >= 0 && semicolon < eq)) { // a part without a value
            at = semicolon < 0 ? text.size() : semicolon + 1;
            continue;
        }
        // Keys are stored in upper case, and value() raises its argument likewise, so "data
        // source" and "Data Source" are the same key.
        const QString key = text.mid(at, eq - at).trimmed().toUpper();
        qsizetype start = eq + 1;
        // Blanks are skipped only to find an opening quote; an unquoted value is cut from just
        // after the '=' and keeps them.
        while (start < text.size() && text[start] == QLatin1Char(' '))
            ++start;
        QString value;
        const QChar quote = start < text.size() ? text[start] : QChar();
        qsizetype end = start;
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            for (end = start + 1; end < text.size(); ++end) {
                if (text[end] != quote) {
                    value += text[end];
                } else if (end + 1 < text.size() && text[end + 1] == quote) {
                    value += quote;
                    ++end;
                } else {
                    break;
                }
            }
            // Whatever stands between the closing quote and the next ';' is ignored. A quote that
            // is never closed takes the rest of the text as its value and ends the loop.
            end = text.indexOf(QLatin1Char(';'), end);
        } else {
            end = text.indexOf(QLatin1Char(';'), eq + 1);
            value = text.mid(eq + 1, (end < 0 ? text.size() : end) - eq - 1);
        }
        if (!key.isEmpty())
            m_values.insert(key, value);
        at = end < 0 ? text.size() : end + 1;
    }
}

// The counterpart of the constructor's reading: a;b"c becomes "a;b""c" and is read back unchanged.
// A quote further inside, as in ab"c, needs no quoting, because the constructor looks for one only
// at the start of a value.
QString ConnectionString::quoted(const QString& value)
{
    if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('"')) &&
        !value.startsWith(QLatin1Char('\'')) && !value.startsWith(QLatin1Char(' ')))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ConnectionString::value(const QString& key) const
{
    return m_values.value(key.toUpper());
}

// "Data Source" has the form host\instance,port. For host\A,1500 the port is cut off first and
// then the instance, which leaves host.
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

// 0 stands for no port, also when the text after the comma is not a number.
int ConnectionString::port() const
{
    const QString source = value(QStringLiteral("Data Source"));
    return source.contains(QLatin1Char(',')) ? source.section(QLatin1Char(','), 1).trimmed().toInt() : 0;
}

namespace {

// Whether a value must go in braces. FreeTDS reads an unbraced value up to the next ';' whatever
// it holds (a brace counts only at its start); other drivers get braces for any brace as well.
bool needsBraces(OdbcDriverFamily family, const QString& value)
{
    if (value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{')) || value.trimmed() != value)
        return true;
    return family != OdbcDriverFamily::FreeTds &&
           (value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}')));
}

// ODBC attribute values that need braces get them, with '}' doubled.
QString odbcValue(OdbcDriverFamily family, const QString& value)
{
    if (!needsBraces(family, value))
        return value;
    QString escaped = value;
    escaped.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

// The text may be a driver's registered name or its library file, hence the two kinds of pattern.
// A driver called just "SQL Server" matches neither family and is Other, which toOdbc treats like
// FreeTDS.
OdbcDriverFamily ConnectionString::driverFamily(const QString& odbcDriver)
{
    if (odbcDriver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) ||
        odbcDriver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive))
        return OdbcDriverFamily::FreeTds;
    if (odbcDriver.contains(QLatin1String("msodbcsql"), Qt::CaseInsensitive) ||
        (odbcDriver.contains(QLatin1String("ODBC Driver"), Qt::CaseInsensitive) &&
         odbcDriver.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive)))
        return OdbcDriverFamily::Microsoft;
    return OdbcDriverFamily::Other;
}

QString ConnectionString::unusablePassword(const QString& odbcDriver, const QString& password)
{
    if (driverFamily(odbcDriver) == OdbcDriverFamily::FreeTds && password.contains(QLatin1Char('}')) &&
        needsBraces(OdbcDriverFamily::FreeTds, password))
        return QStringLiteral("ERP şifresi '}' karakterini ';' ile, başta '{' ile ya da baştaki veya sondaki "
                              "boşlukla birlikte içeriyor; FreeTDS 1.3 böyle bir şifreyi sunucuya doğru "
                              "iletemez. Veritabanı kullanıcısına '}' içermeyen bir şifre verin.");
    return QString();
}

QString ConnectionString::toOdbc(const EngineRoute& route) const
{
    if (const QString problem = unusablePassword(route.odbcDriver, password()); !problem.isEmpty())
        throw DatabaseError(problem);
    const OdbcDriverFamily family = driverFamily(route.odbcDriver);
    QStringList parts;
    parts << QStringLiteral("DRIVER={%1}").arg(route.odbcDriver);
    if (family == OdbcDriverFamily::Microsoft) {
        // Microsoft's driver has no port keyword: "host\instance,port" in SERVER, as the data
        // source writes it.
        QString source = server();
        if (!instance().isEmpty())
            source += QLatin1Char('\\') + instance();
        if (port() > 0)
            source += QStringLiteral(",%1").arg(port());
        parts << QStringLiteral("SERVER=") + odbcValue(family, source);
    } else if (port() > 0 || instance().isEmpty()) {
        // With a port the instance name is not needed (and a browser look-up would only slow the
        // connect); without one FreeTDS resolves "server\instance" itself. A server named alone
        // is on SQL Server's own port, which FreeTDS 1.3 does not assume ("invalid port number").
        parts << QStringLiteral("SERVER=") + odbcValue(family, server());
        parts << QStringLiteral("PORT=%1").arg(port() > 0 ? port() : 1433);
    } else {
        parts << QStringLiteral("SERVER=") + odbcValue(family, server() + QLatin1Char('\\') + instance());
    }
    parts << QStringLiteral("DATABASE=") + odbcValue(family, catalog());
    parts << QStringLiteral("UID=") + odbcValue(family, user());
    parts << QStringLiteral("PWD=") + odbcValue(family, password());
    if (!workstation().isEmpty())
        parts << QStringLiteral("WSID=") + odbcValue(family, workstation());
    parts << QStringLiteral("APP=B2BClient");
    // Microsoft's driver speaks its own protocol version and hands text to the client as UTF-16.
    if (family != OdbcDriverFamily::Microsoft)
        parts << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    if (route.requireEncryption) {
        if (family == OdbcDriverFamily::Microsoft)
            parts << QStringLiteral("Encrypt=yes") << QStringLiteral("TrustServerCertificate=no");
        else if (family == OdbcDriverFamily::FreeTds)
            parts << QStringLiteral("Encryption=require");
        else
            throw DatabaseError(QStringLiteral("Şifreli bağlantı istendi, ancak %1 sürücüsü için nasıl "
                                               "isteneceği bilinmiyor; ODBC özniteliklerinde verin.")
                                    .arg(route.odbcDriver));
    }
    if (!route.odbcAttributes.trimmed().isEmpty())
        parts << route.odbcAttributes.trimmed();
    return parts.join(QLatin1Char(';'));
}

// An absolute catalogue name is the file itself. Any other is looked for in the route's folder
// with ".db" added, so shop becomes shop.db there.
QString ConnectionString::standInFile(const EngineRoute& route) const
{
    const QString name = catalog();
    if (QFileInfo(name).isAbsolute())
        return name;
    return QDir(route.standInFolder).filePath(name + QStringLiteral(".db"));
}
