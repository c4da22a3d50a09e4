#pragma once
// The error dialog that reports an exception escaping a handler.

#include <string>

// The real dialog behind the seam: a modal message box with OK and Cancel over the main window, its
// message wrapped and, where it is too long, scrolled, so both buttons stay on the screen. True for OK.
bool RunErrorDialog(const std::string& caption, const std::string& text);
