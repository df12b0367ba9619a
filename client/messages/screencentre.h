#pragma once

class QWidget;

// Moves a window to the centre of the screen it is on (its work area, without the taskbar).
void centreOnScreen(QWidget* window);
