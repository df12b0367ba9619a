#pragma once

#include "productorigin.h"

#include <QString>
#include <QtGlobal>

class QWidget;

// The screens that the main window embeds or shows on a command.
enum class ShellScreen
{
    Search,
    Campaign,
    Basket,
    Statement,
    MyOrders,
    BankAccounts,
    Messages
};

// What the screens need of the main window and the signed-in session, and nothing more. The
// screens sit below the shell and cannot include it; the main window implements this interface
// and installs itself at start-up. A screen tested on its own gets the default, which does
// nothing and remembers only what a screen hands it.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // The installed services; the do-nothing default when none is installed.
    static ShellServices& current();
    // Installs `services` (not owned) or, with nullptr, goes back to the default.
    static void install(ShellServices* services);

    // Starts the one-shot basket-count refresh of the main window (about one second later).
    virtual void refreshBasketCount() {}
    // The caption of the main window's "Sepetim" command; empty without a main window.
    virtual QString basketCaption() const { return {}; }
    virtual void setBasketCaption(const QString& caption) { Q_UNUSED(caption) }

    // The id of the advertisement the dealer clicked last (the main window's resmid).
    virtual int advertisedProductId() const { return m_advertisedProductId; }
    virtual void setAdvertisedProductId(int id) { m_advertisedProductId = id; }

    // The signed-in user's number, 1 to 5, of the login window's user slot.
    virtual int userNumber() const { return 1; }

    // The main window when it is on screen, to centre dialogs on; nullptr otherwise.
    virtual QWidget* visibleMainWindow() const { return nullptr; }

    // The shared product dialogs, for the current row of the screen named.
    virtual void openProductHistory(ProductOrigin origin) { Q_UNUSED(origin) }
    virtual void openProductImage(ProductOrigin origin) { Q_UNUSED(origin) }

    // Runs the main window's command for a screen, as its toolbar button does.
    virtual void openScreen(ShellScreen screen) { Q_UNUSED(screen) }

private:
    int m_advertisedProductId = 0;
};
