#include "messageservice.h"

#include "databaseerror.h"

#include <QtDebug>

// "Excel Dosyaları|*.xls|PDF|*.pdf" -> "Excel Dosyaları (*.xls);;PDF (*.pdf)". A description that
// already names its patterns ("Filtreler (*.flt)|*.flt") is not given them twice.
QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (parts[i].contains(u'(' + patterns + u')'))
            filters << parts[i];
        else
            filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// Nobody is there to answer: every text goes to the error output, every question is refused.
class UnattendedMessageService : public MessageService
{
public:
    void showMessage(const QString& text) override { qWarning().noquote() << text; }
    void messageBox(const QString& text, const QString& caption, Icon) override
    {
        qWarning().noquote() << caption << text;
    }
    bool confirm(const QString& text, const QString& caption, Icon) override
    {
        qWarning().noquote() << caption << text << "-> Hayır";
        return false;
    }
    QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        qWarning().noquote() << caption << prompt << "->" << defaultText;
        return defaultText;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString openFileName(const QString&, const QString&) override { return QString(); }
    void showError(const QString& text) override { qWarning().noquote() << text; }
};

MessageService* current = nullptr;

} // namespace

void MessageService::showFailure(const QString& text, const QString& detail)
{
    showError(detail.isEmpty() ? text : text + QStringLiteral("\n\nAyrıntı: ") + detail);
}

MessageService& MessageService::instance()
{
    static UnattendedMessageService unattended;
    return current ? *current : unattended;
}

void MessageService::setInstance(MessageService* service)
{
    current = service;
}

void guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DatabaseError& error) {
        Messages().showError(error.message());
    } catch (const std::exception& error) {
        Messages().showError(QString::fromUtf8(error.what()));
    } catch (...) {
        // Nothing may cross the event loop; an error without text still stops the action.
        Messages().showError(QStringLiteral("Bilinmeyen hata"));
    }
}
