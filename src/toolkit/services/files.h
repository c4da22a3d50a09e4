#pragma once
// The file routines the window code uses by name.

#include <string>

// A file (not a folder) of the name is there; links are followed.
bool FileExists(const std::string& name);
// Removes the name; false when it could not.
bool DeleteFile(const std::string& name);
