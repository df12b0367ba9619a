#pragma once

class QApplication;

// From process start to the end of the message loop: the screens in their order, the main
// window hidden, the login shown modally, then the loop until the program is asked to end.
int runClient(QApplication& application);
