/*
 * Keeps a process-wide list of data blocks, each identified by name and type together. Types are
 * upper-cased when stored and when looked up, so "cur" finds "CUR", while names must match
 * exactly.
 */
#include "toolkit/resources/resource.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "toolkit/core/errors.h"

namespace {

std::string upperCase(std::string text) {
    // std::toupper is undefined for negative values other than EOF, which bytes above 127 become
    // where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<TResource>& resourceList() {
    static std::vector<TResource> list;
    return list;
}

}  // namespace

void RegisterResource(const std::string& name, const std::string& type, const unsigned char* data, std::size_t size) {
    TResource entry{name, upperCase(type), data, size};
    auto& list = resourceList();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const TResource& r) { return r.Name == entry.Name && r.Type == entry.Type; });
    if (it != list.end()) {
        *it = entry;
    } else {
        list.push_back(entry);
    }
}

const TResource* FindResource(const std::string& name, const std::string& type) {
    const std::string wanted = upperCase(type);
    for (const TResource& r : resourceList()) {
        // The pointer leads into the vector, so a later registration that appends may reallocate
        // and invalidate it.
        if (r.Name == name && r.Type == wanted) return &r;
    }
    return nullptr;
}

const TResource& GetResource(const std::string& name, const std::string& type) {
    if (const TResource* r = FindResource(name, type)) return *r;
    throw EResNotFound("Resource \"" + name + "\" not found");
}
