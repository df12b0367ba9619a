#pragma once

#include "messageservice.h"

// The message service of the client on screen: Qt's message boxes, input dialog and file
// dialogs over the active window, with Turkish buttons.
class InteractiveMessageService : public MessageService
{
public:
    void showMessage(const QString& text) override;
    void messageBox(const QString& text, const QString& caption, Icon icon) override;
    bool confirm(const QString& text, const QString& caption, Icon icon) override;
    QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override;
    QString saveFileName(const QString& filter, const QString& defaultExtension,
                         const QString& initialName) override;
    void showError(const QString& text) override;
    void showFailure(const QString& text, const QString& detail) override;
    QString openFileName(const QString& filter, const QString& defaultExtension) override;
};
