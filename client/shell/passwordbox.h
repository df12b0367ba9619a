#pragma once

class QLineEdit;

// A password box that shows every character as "*", as the dealer knows it from the login.
void makePasswordBox(QLineEdit* box);
