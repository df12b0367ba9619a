/*
 * Reaches windows of the running application by object name and reads or changes a few of their
 * children and properties. Each call searches the top-level widgets again and keeps no pointer, so
 * a window may come or go between calls. When the search finds nothing, setters leave the windows
 * alone and getters return a default; only the advertisement id has a store of its own to fall
 * back on.
 */
#include "shelllink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QTimer>
#include <QWidget>

namespace ShellLink {

namespace {

QWidget* topLevel(const QString& name)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->objectName() == name)
            return window;
    return nullptr;
}

QAbstractButton* basketCommand()
{
    QWidget* main = mainWindow();
    return main ? main->findChild<QAbstractButton*>(QStringLiteral("SepetimButton")) : nullptr;
}

// Without a main window the last id is kept here, so that the dialog opened next still finds it.
int& ownAdvertisementId()
{
    static int id = 0;
    return id;
}

} // namespace

QWidget* mainWindow()
{
    return topLevel(QStringLiteral("B2BMain"));
}

void startBasketCountRefresh()
{
    if (QWidget* main = mainWindow())
        if (auto* timer = main->findChild<QTimer*>(QStringLiteral("Timer1")))
            timer->start();
}

QString basketCaption()
{
    QAbstractButton* button = basketCommand();
    return button ? button->text() : QString();
}

void setBasketCaption(const QString& caption)
{
    if (QAbstractButton* button = basketCommand())
        button->setText(caption);
}

void setAdvertisementId(int id)
{
    ownAdvertisementId() = id;
    // A main window that declares resmid as a property receives it in its field.
    if (QWidget* main = mainWindow())
        main->setProperty("resmid", id);
}

int advertisementId()
{
    if (QWidget* main = mainWindow()) {
        // The property is invalid only while the window neither declares resmid nor has been given
        // one by setProperty, which adds it dynamically.
        const QVariant id = main->property("resmid");
        if (id.isValid())
            return id.toInt();
    }
    return ownAdvertisementId();
}

int userNumber()
{
    QWidget* login = topLevel(QStringLiteral("LoginForm"));
    auto* group = login ? login->findChild<QGroupBox*>(QStringLiteral("UserSlotGroup")) : nullptr;
    if (!group)
        return 1;
    // The number is the checked button's position in findChildren order plus one, so adding or
    // reordering buttons in the group changes users' numbers.
    const QList<QAbstractButton*> choices = group->findChildren<QAbstractButton*>();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i]->isChecked())
            return i + 1;
    return 1;
}

} // namespace ShellLink
