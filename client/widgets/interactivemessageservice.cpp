/*
 * Shows each message, question or file choice as a modal dialog and returns only when the user has
 * closed it. Every call looks up the active window anew as the parent, so a dialog opened from
 * another dialog lies above it. Nothing is kept between calls.
 */
#include "interactivemessageservice.h"

#include "filedialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* dialogParent()
{
    // Null when no window of the program is active; the dialog then opens as a window without a
    // parent.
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
        // None leaves the switch and gets no icon, as would a value outside the enumeration.
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void InteractiveMessageService::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    dialogParent());
    box.exec();
}

void InteractiveMessageService::messageBox(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

bool InteractiveMessageService::confirm(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    // The buttons exist as soon as the box is constructed with them, so their captions can be
    // replaced before it is shown.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    // Closing the box or pressing Escape counts as No, so only an explicit Yes returns true.
    return box.exec() == QMessageBox::Yes;
}

QString InteractiveMessageService::inputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultText)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel returns the default text, which a caller cannot tell from accepting it unchanged. An
    // emptied line confirmed with OK comes back empty.
    return ok ? answer : defaultText;
}

QString InteractiveMessageService::saveFileName(const QString& filter, const QString& defaultExtension,
                                                const QString& initialName)
{
    return FileDialog::choose(dialogParent(), FileDialog::Purpose::Save, filter, defaultExtension,
                              initialName);
}

void InteractiveMessageService::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    dialogParent());
    box.exec();
}

void InteractiveMessageService::showFailure(const QString& text, const QString& detail)
{
    // The detail stays behind the box's "Ayrıntıları Göster" button, to be read out to the
    // distributor's staff.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    dialogParent());
    // Qt adds the details button only for a text that is not empty, so without detail this looks
    // like showError().
    box.setDetailedText(detail);
    box.exec();
}

QString InteractiveMessageService::openFileName(const QString& filter, const QString& defaultExtension)
{
    return FileDialog::choose(dialogParent(), FileDialog::Purpose::Open, filter, defaultExtension);
}
