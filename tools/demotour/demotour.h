#pragma once

#include "scriptedmessageservice.h"
#include "shellservices.h"

#include <QHash>
#include <QString>
#include <functional>

class QDialog;
class ScreenCapture;
class TStokIncele;

// The entries the demo dealer types into the login window.
struct DealerLogin
{
    QString code;
    QString password;
};

// The demo dealer's walk through a started client, on its real windows: the login, the banner, a
// search with results, the inspection dialog putting a product into the basket, the product's
// history and picture, a quick order from a pasted list, the basket with its lines, the statement of
// the last twelve months, every other toolbar screen and the preferences, each photographed while it is up.
// The client is reached only through its typed interfaces (ShellServices, the registry references and the
// screens' own controls).
//
// The client's messages are recorded instead of shown: a message in the walk means that a step
// went wrong, and the tour stops with its text rather than wait for somebody to press OK.
class DemoTour
{
public:
    DemoTour(ScreenCapture& capture, const DealerLogin& dealer);
    ~DemoTour();

    // Throws std::runtime_error with the reason when a step does not reach its screen.
    void run();

private:
    void signIn();
    void closeBanner();
    void searchProducts();
    void inspectProducts();
    bool inspect(int row, const std::function<bool(TStokIncele&)>& act);
    void quickOrder();
    // Notes (and prints) a product the walk put into the basket, with the step that did.
    void putIntoBasket(const QString& code, const QString& step);
    void showBasket();
    void showStatement();
    void showScreen(ShellScreen screen, const QString& name);
    void photograph(const QString& name, const std::function<void()>& command);

    bool runCommand(const std::function<void()>& command, const std::function<void(QDialog&)>& whileOpen);
    void capture(const QString& name);
    void checkClient(const QString& step);

    ScreenCapture& m_capture;
    DealerLogin m_dealer;
    ScriptedMessageService m_messages;
    bool m_endRequested = false;
    int m_basketLines = 0;
    QHash<QString, QString> m_putIntoBasket; // product code: the step that put it into the basket
};
