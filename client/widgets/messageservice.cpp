#include "messageservice.h"

#include "databaseerror.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

QMessageBox::Icon toQt(MessageService::Icon icon)
{
    switch (icon) {
    case MessageService::Icon::Information:
        return QMessageBox::Information;
    case MessageService::Icon::Warning:
        return QMessageBox::Warning;
    case MessageService::Icon::Error:
        return QMessageBox::Critical;
    case MessageService::Icon::Question:
        return QMessageBox::Question;
    case MessageService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Excel Dosyaları|*.xls|PDF|*.pdf" -> "Excel Dosyaları (*.xls);;PDF (*.pdf)"
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return filters.join(QStringLiteral(";;"));
}

class InteractiveMessageService : public MessageService
{
public:
    void showMessage(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        dialogParent());
        box.exec();
    }
    void messageBox(const QString& text, const QString& caption, Icon icon) override
    {
        QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, dialogParent());
        box.exec();
    }
    bool confirm(const QString& text, const QString& caption, Icon icon) override
    {
        QMessageBox box(toQt(icon), caption, text, QMessageBox::Yes | QMessageBox::No, dialogParent());
        box.setButtonText(QMessageBox::Yes, QStringLiteral("Evet"));
        box.setButtonText(QMessageBox::No, QStringLiteral("Hayır"));
        return box.exec() == QMessageBox::Yes;
    }
    QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
        return ok ? answer : defaultText;
    }
    QString saveFileName(const QString& filter, const QString& defaultExtension, const QString& initialName) override
    {
        QFileDialog dialog(dialogParent(), QString(), initialName, qtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultExtension);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
    void showError(const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        dialogParent());
        box.exec();
    }
};

InteractiveMessageService& interactive()
{
    static InteractiveMessageService service;
    return service;
}

MessageService* current = nullptr;

} // namespace

MessageService& MessageService::instance()
{
    return current ? *current : interactive();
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
    }
}
