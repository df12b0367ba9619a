#pragma once

class QCoreApplication;

// Qt's own windows (file, print and page set-up dialogs, the standard buttons of message boxes)
// speak Turkish like the rest of the program: Qt's Turkish catalogue is installed at start.
// False when the catalogue is missing; the program then goes on with Qt's English texts.
bool installQtTranslations(QCoreApplication& application);
