#pragma once

#include <QString>

class QWidget;

// What the catalogue and basket screens need of the main window and the login window. The
// screens sit below the shell, so they find those windows at run time by their object names
// ("B2BMain", "LoginForm") instead of including the shell; without them (a screen tested on its
// own) every call does nothing and the readers give their defaults.
namespace ShellLink {

QWidget* mainWindow();

// Starts the main window's one-shot basket-count refresh (its Timer1, about one second).
void startBasketCountRefresh();

// The caption of the main window's "Sepetim" command; empty without a main window.
QString basketCaption();
void setBasketCaption(const QString& caption);

// The id of the advertisement last clicked on the search screen (the main window's resmid).
void setAdvertisementId(int id);
int advertisementId();

// The signed-in user's number, 1 to 5: the checked choice of the login window's user slot group;
// 1 when there is none.
int userNumber();

} // namespace ShellLink
