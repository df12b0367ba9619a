#pragma once

// The shared controls the main window takes from the widgets library at creation.
namespace ShellWidgets {

// The grid text table with the Turkish texts, for every grid of the run.
void applyGridTexts();

} // namespace ShellWidgets
