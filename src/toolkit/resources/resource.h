#pragma once
// The resource list: form descriptions and the picker cursor, as the window units register them.
// Entries point into the program's own embedded data; nothing is copied.

#include <cstddef>
#include <string>

struct TResource {
    std::string Name;
    std::string Type;  // upper case
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

// A later entry of the same name and type replaces the earlier one.
void RegisterResource(const std::string& name, const std::string& type, const unsigned char* data, std::size_t size);
// nullptr when there is none; the type is compared upper-cased.
const TResource* FindResource(const std::string& name, const std::string& type);
// Throws EResNotFound "Resource \"<name>\" not found".
const TResource& GetResource(const std::string& name, const std::string& type);
