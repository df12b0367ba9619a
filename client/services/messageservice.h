#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

// Every message box, confirmation, prompt, save dialog and the application's default error box
// goes through one service, so that tests can replace it with a scripted one. The client installs
// the interactive service of the widgets library at start-up; a program without windows that
// installs none gets the unattended one, which writes every text to the error output and answers
// every question with No or Cancel.
class MessageService
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error,
        Question
    };

    virtual ~MessageService() = default;

    // A plain message box with an OK button, captioned with the application title.
    virtual void showMessage(const QString& text) = 0;
    // A message box with its own caption and icon.
    virtual void messageBox(const QString& text, const QString& caption, Icon icon) = 0;
    // A Yes/No box; true for Yes.
    virtual bool confirm(const QString& text, const QString& caption, Icon icon) = 0;
    // An input prompt pre-filled with defaultText; cancel answers defaultText.
    virtual QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) = 0;
    // A save dialog; filter in the product's form ("Excel Dosyaları|*.xls"); empty when cancelled.
    virtual QString saveFileName(const QString& filter, const QString& defaultExtension,
                                 const QString& initialName = QString()) = 0;
    // The application's default error box for an error no handler caught.
    virtual void showError(const QString& text) = 0;
    // The error box with the dealer's text and, for the distributor's staff, the detail under it
    // (the driver's own words). A service without a place for the detail shows it after the text.
    virtual void showFailure(const QString& text, const QString& detail);
    // An open dialog (filter as for saveFileName); empty when cancelled.
    virtual QString openFileName(const QString& filter, const QString& defaultExtension = QString()) = 0;

    static MessageService& instance();
    // Takes no ownership; nullptr restores the unattended service.
    static void setInstance(MessageService* service);
};

// A filter in the product's form ("Excel Dosyaları|*.xls") as a Qt file dialog filter.
QString qtFileFilter(const QString& filter);

inline MessageService& Messages()
{
    return MessageService::instance();
}

// Runs an event handler's action; an error it does not catch is shown in the default error box,
// the action stops there and the program goes on. Qt does not let exceptions cross its event loop,
// so every handler that can fail runs its work through this guard.
void guarded(const std::function<void()>& action);
