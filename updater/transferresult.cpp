#include "transferresult.h"

namespace {
QString seconds(qint64 ms)
{
    return QString::number((ms + 999) / 1000);
}
} // namespace

QString TransferResult::networkErrorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("sunucu bağlantıyı reddetti");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("sunucu bağlantıyı beklenmedik biçimde kapattı");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("sunucunun adı bulunamadı");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("sunucu zamanında yanıt vermedi");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("bağlantı yarıda kesildi");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("güvenli bağlantı kurulamadı");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("ağ bağlantısı kesildi");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("sunucu çok fazla yönlendirme yaptı");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("sunucu güvenli olmayan bir adrese yönlendirdi");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("vekil sunucuya (proxy) ulaşılamadı");
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
        return QStringLiteral("sunucu dosyaya erişim izni vermedi");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("dosya sunucuda bulunamadı");
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("sunucunun yanıtı anlaşılamadı");
    default:
        return QStringLiteral("ağ hatası %1").arg(static_cast<int>(error));
    }
}

QString TransferResult::detail() const
{
    QString text;
    switch (kind) {
    case Kind::Complete:
        return {};
    case Kind::HttpStatus:
        text = QStringLiteral("sunucu HTTP %1 yanıtı verdi").arg(httpStatus);
        break;
    case Kind::NetworkError:
        text = networkErrorText(networkError);
        break;
    case Kind::Truncated:
        text = expected >= 0 ? QStringLiteral("bağlantı %1 bayttan %2 bayt alındıktan sonra kesildi")
                                   .arg(expected)
                                   .arg(received)
                             : QStringLiteral("bağlantı %1 bayt alındıktan sonra kesildi").arg(received);
        break;
    case Kind::TooLarge:
        text = QStringLiteral("sunucunun yanıtı %1 bayttan büyük").arg(limit);
        break;
    case Kind::Stalled:
        text = QStringLiteral("sunucu %1 saniyedir veri göndermiyor").arg(seconds(limit));
        break;
    case Kind::DeadlinePassed:
        text = QStringLiteral("bu aşama %1 saniyede tamamlanamadı").arg(seconds(limit));
        break;
    case Kind::WriteFailed:
        text = QStringLiteral("indirilen dosya diske yazılamadı");
        break;
    case Kind::Cancelled:
        text = QStringLiteral("güncelleştirme iptal edildi");
        break;
    }
    return url.isEmpty() ? text : text + QStringLiteral(" (") + url + QLatin1Char(')');
}
