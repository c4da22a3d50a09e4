#pragma once
// A modal dialog asking for one line of text.

#include <string>

// Through the input box seam: the field's text when OK is pressed, `defaultText` on Cancel,
// Escape or closing the dialog.
std::string InputBox(const std::string& title, const std::string& prompt, const std::string& defaultText);

// The real GTK dialog behind the seam.
std::string RunInputBox(const std::string& title, const std::string& prompt, const std::string& defaultText);
