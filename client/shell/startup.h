#pragma once

class QApplication;

// Names the application as the dealer sees it and lets it end only on request; every program
// that runs the client's windows prepares the application this way.
void prepareApplication(QApplication& application);

// From process start to the end of the message loop: the screens in their order, the main
// window hidden, the login shown modally, then the loop until the program is asked to end.
int runClient(QApplication& application);
