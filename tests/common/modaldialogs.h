#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Acting inside a modal dialog: the dialog's own event loop runs while the test waits in exec(),
// so the action is posted before and polls until the dialog is up.

// Runs the action on the next modal window once it is open.
inline void onModal(const std::function<void(QWidget*)>& action)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

// Runs the action on the modal dialog of type T once it is open; a dialog that the action left
// open is rejected, so that a failed check does not leave the test waiting.
template <typename T> void onDialog(const std::function<void(T*)>& action)
{
    onModal([action](QWidget* modal) {
        auto* dialog = qobject_cast<T*>(modal);
        if (!dialog)
            return;
        action(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
