#pragma once
// The program's start-up up to its event loop: main() runs it, and so do the tests of the whole
// program in one process.

// Registers the About window's unit and then the main window's, sets the application up and creates
// the main window into FrmMain, then the About window into FrmAbout. Throws when a window cannot be
// built.
void StartUp();
