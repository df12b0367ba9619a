#pragma once

// Replaces the grid's built-in English texts with the Turkish texts of the client, for every grid
// and filter dialog of the program for the rest of the run. The main window calls it once when
// it is created, before any screen with a grid is shown. Nothing is undone later; a text that the
// table does not name stays English.
void applyGridTextTable();
