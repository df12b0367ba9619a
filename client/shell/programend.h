#pragma once

#include <functional>

// Ending the program: the login's "İptal" and close, the main window's "Çıkış" and close, and
// the bootstrap (updater started, updater missing, directory unreadable) ask the application to
// terminate. The request is remembered, so that start-up does not enter the message loop after
// a login that ended the program.
namespace ProgramEnd {

void request();
bool requested();

// Tests watch the request instead of leaving the event loops; empty restores the default.
void setHandler(std::function<void()> handler);
void reset();

} // namespace ProgramEnd
