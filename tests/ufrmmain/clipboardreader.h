#pragma once
// Reads the CLIPBOARD selection as another X client does, while this process's GTK loop runs to
// answer for the text it owns.

#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

// The selection converted to `target` ("UTF8_STRING", "TARGETS"...): the bytes of the answer, or
// nullopt when the owner refuses or nobody owns it.
std::optional<std::string> readSelection(Display* display, const std::string& target);
// The target names the owner offers.
std::vector<std::string> selectionTargets(Display* display);
