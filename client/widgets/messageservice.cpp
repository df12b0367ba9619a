/*
 * Gives callers one current message service and a way to run actions whose exceptions end as
 * messages. instance() returns the service set by setInstance or, while none is set, a built-in
 * one that shows Qt dialogs. guarded runs an action and passes what it throws to showError through
 * Messages().
 */
#include "messageservice.h"

#include "databaseerror.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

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
        // None leaves the switch and shares the NoIcon result below with any value not listed.
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// "Excel Dosyaları|*.xls|PDF|*.pdf" -> "Excel Dosyaları (*.xls);;PDF (*.pdf)". A description that
// already names its patterns ("Filtreler (*.flt)|*.flt") is not given them twice.
QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Steps over description and pattern pairs; the bound on i + 1 drops a last description that
    // has no patterns.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt separates patterns by spaces, so "Excel|*.xls;*.xlsx" becomes "Excel (*.xls *.xlsx)".
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (parts[i].contains(u'(' + patterns + u')'))
            filters << parts[i];
        else
            filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// The default service. It does not override openFileName, so the base class's own dialog answers
// that call.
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
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
        // Compares the standard button, not its label, so the Turkish text has no effect on the
        // result.
        return box.exec() == QMessageBox::Yes;
    }
    QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
        return ok ? answer : defaultText;
    }
    QString saveFileName(const QString& filter, const QString& defaultExtension,
                         const QString& initialName) override
    {
        QFileDialog dialog(dialogParent(), QString(), initialName, qtFileFilter(filter));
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

// The local static is built on first use and lives until the program ends, so the returned
// reference stays valid between calls.
InteractiveMessageService& interactive()
{
    static InteractiveMessageService service;
    return service;
}

// Not owned: nothing here deletes it. Null stands for the interactive service.
MessageService* current = nullptr;

} // namespace

QString MessageService::openFileName(const QString& filter, const QString& defaultExtension)
{
    QFileDialog dialog(dialogParent(), QString(), QString(), qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The pointer is tested on every call, so a replacement takes effect from the next call; a
// reference obtained earlier still points to the former service.
MessageService& MessageService::instance()
{
    return current ? *current : interactive();
}

// Passing null brings back the interactive service. Only the pointer is stored, so the caller must
// keep the object alive while it is set and reset it before destroying it.
void MessageService::setInstance(MessageService* service)
{
    current = service;
}

// An exception abandons the rest of the action, yet guarded then returns normally: the caller gets
// no sign of failure, and work that depends on success belongs inside the action.
void guarded(const std::function<void()>& action)
{
    // Handlers are tried from top to bottom, so the most specific stands first: a DatabaseError is
    // shown by its message() even if it would also match std::exception.
    try {
        action();
    } catch (const DatabaseError& error) {
        Messages().showError(error.message());
    } catch (const std::exception& error) {
        // what() gives bytes, which are read as UTF-8 here.
        Messages().showError(QString::fromUtf8(error.what()));
    } catch (...) {
        // Nothing may cross the event loop; an error without text still stops the action.
        Messages().showError(QStringLiteral("Bilinmeyen hata"));
    }
}
