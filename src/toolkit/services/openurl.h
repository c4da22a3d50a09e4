#pragma once

#include <string>

// Starts the desktop's web browser on `address` without waiting for it. The browser is looked up on
// PATH (the desktop's opener first, then the usual browser commands) and given the address as one
// argument of an argument vector: no shell ever sees it. Returns whether a browser was started.
bool OpenURL(const std::string& address);
