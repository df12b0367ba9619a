#include "startup.h"

#include "b2bmain.h"
#include "interactivemessageservice.h"
#include "loginform.h"
#include "programend.h"
#include "qttranslations.h"
#include "screenregistry.h"

#include <QApplication>

void prepareApplication(QApplication& application)
{
    application.setApplicationName(QStringLiteral("B2BClient"));
    application.setApplicationDisplayName(QStringLiteral("Velmora Ruv B2B"));
    // The program ends on request (login, "Çıkış", bootstrap), not when a window happens to be
    // the last one closed.
    application.setQuitOnLastWindowClosed(false);
    installQtTranslations(application);
}

int runClient(QApplication& application)
{
    prepareApplication(application);
    InteractiveMessageService messages;
    MessageService::setInstance(&messages);
    ScreenRegistry::createScreens();
    B2BMain->hide();

    // A login that fails after the login window was hidden and before the main window showed
    // brings the login back instead of leaving the program without a window.
    while (!ProgramEnd::requested() && !LoginForm->signedIn())
        LoginForm->exec();

    int code = 0;
    if (!ProgramEnd::requested())
        code = application.exec();
    ScreenRegistry::destroyScreens();
    MessageService::setInstance(nullptr);
    return code;
}
