#include "connectionfailure.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString CallDistributor = QStringLiteral("Lütfen Velmora Ruv yetkilisi ile iletişime geçiniz.");
const QString CheckNetwork = QStringLiteral(
    "İnternet bağlantınızı kontrol edip yeniden deneyiniz; sorun sürerse Velmora Ruv yetkilisi ile "
    "iletişime geçiniz.");

QStringList sqlStates(const QString& text)
{
    static const QRegularExpression head(QStringLiteral("^([0-9A-Z]{5}): "),
                                         QRegularExpression::MultilineOption);
    QStringList states;
    for (auto match = head.globalMatch(text); match.hasNext();)
        states << match.next().captured(1);
    return states;
}

bool anyStartsWith(const QStringList& states, const QString& prefix)
{
    for (const QString& state : states)
        if (state.startsWith(prefix))
            return true;
    return false;
}

bool mentions(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (text.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    return false;
}

ConnectionFailure::Reason reasonOf(const QString& text)
{
    using Reason = ConnectionFailure::Reason;
    const QStringList states = sqlStates(text);
    // The driver manager's own states (IM002 no such driver, IM003 the driver cannot be loaded)
    // and the words that stand for them where no state is given.
    if (anyStartsWith(states, QStringLiteral("IM")) ||
        mentions(text, {"Can't open lib", "sürücüsü bulunamadı", "kütüphanesi yüklenemedi",
                        "driver for this connection is not installed", "Driver not loaded"}))
        return Reason::DriverMissing;
    // Login failed (SQL Server 18456 comes as 28000), access denied (MySQL 1045).
    if (states.contains(QLatin1String("28000")) || mentions(text, {"Login failed", "Access denied"}))
        return Reason::LoginRefused;
    if (mentions(text, {"SSL", "TLS", "certificate"}))
        return Reason::SecureChannel;
    if (anyStartsWith(states, QStringLiteral("HYT")) || mentions(text, {"timed out", "timeout expired"}))
        return Reason::TimedOut;
    if (anyStartsWith(states, QStringLiteral("08")) ||
        mentions(text,
                 {"Can't connect", "Unable to connect", "Unknown server host", "Unknown MySQL server host",
                  "Lost connection", "Connection refused", "server has gone away"}))
        return Reason::Unreachable;
    return Reason::Other;
}

} // namespace

ConnectionFailure::ConnectionFailure(Server server, Reason reason, const QString& detail)
    : m_server(server), m_reason(reason), m_detail(detail)
{
}

ConnectionFailure ConnectionFailure::fromDriverText(Server server, const QString& text)
{
    return ConnectionFailure(server, reasonOf(text), text.trimmed());
}

QString ConnectionFailure::message() const
{
    const bool directory = m_server == Server::Directory;
    switch (m_reason) {
    case Reason::Unreachable:
        return (directory ? QStringLiteral("Dizin sunucusuna bağlanılamadı. ")
                          : QStringLiteral("ERP veritabanı sunucusuna bağlanılamadı. ")) +
               CheckNetwork;
    case Reason::TimedOut:
        return (directory ? QStringLiteral("Dizin sunucusu zamanında yanıt vermedi. ")
                          : QStringLiteral("ERP veritabanı sunucusu zamanında yanıt vermedi. ")) +
               CheckNetwork;
    case Reason::LoginRefused:
        return (directory
                    ? QStringLiteral("Dizin sunucusu kurulum ayarlarındaki kullanıcı adını veya şifreyi "
                                     "kabul etmedi. ")
                    : QStringLiteral(
                          "ERP veritabanı bağlantı kullanıcı adını veya şifresini kabul etmedi. ")) +
               CallDistributor;
    case Reason::DriverMissing:
        return (directory
                    ? QStringLiteral("Dizin veritabanının sürücüsü bu bilgisayarda kurulu değil. ")
                    : QStringLiteral("ERP veritabanına bağlanmak için gereken ODBC sürücüsü bu bilgisayarda "
                                     "kurulu değil. ")) +
               QStringLiteral(
                   "Programı yeniden kurunuz; sorun sürerse Velmora Ruv yetkilisi ile iletişime geçiniz.");
    case Reason::SecureChannel:
        return (directory
                    ? QStringLiteral("Dizin sunucusuyla güvenli bağlantı kurulamadı: sunucunun sertifikası "
                                     "doğrulanamadı. ")
                    : QStringLiteral("ERP veritabanı sunucusuyla güvenli bağlantı kurulamadı. ")) +
               CallDistributor;
    case Reason::NoDirectoryRow:
        return QStringLiteral(
                   "Dizin sunucusu yanıt verdi, ancak Velmora Ruv için bağlantı kaydı bulunmuyor. ") +
               CallDistributor;
    case Reason::UnusableRow:
        return QStringLiteral("Dizin sunucusundaki Velmora Ruv bağlantı kaydı kullanılamıyor. ") +
               CallDistributor;
    case Reason::Settings:
        return QStringLiteral("Programın kurulum ayarları okunamadı. ") + CallDistributor;
    case Reason::Other:
        break;
    }
    return (directory ? QStringLiteral("Dizin sunucusundan bağlantı bilgileri alınamadı. ")
                      : QStringLiteral("ERP veritabanına bağlanılamadı. ")) +
           CallDistributor;
}
