#pragma once
// Captions of buttons and menu items: "&" marks the access key.

#include <string>

// "&File" as GTK writes access keys ("_File"); "&&" is a plain "&", and "_" stays a plain "_".
std::string MnemonicText(const std::string& caption);
