/*
 * Splits a filter at each '|' and takes the parts in pairs, then splits the second of each pair at
 * ';' into patterns.
 */
#include "toolkit/core/filefilter.h"

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // There is one part more than separators, empty ones included, so even an empty text gives
        // one part; ParseFilter therefore returns early on an empty filter.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::string>>> ParseFilter(const std::string& filter) {
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
    if (filter.empty()) return entries;
    const std::vector<std::string> parts = split(filter, '|');
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        std::vector<std::string> patterns;
        // A last description without patterns is kept with an empty list: "A|*.a;*.b|B" gives A
        // with two patterns and B with none.
        if (i + 1 < parts.size()) {
            for (const std::string& pattern : split(parts[i + 1], ';'))
                if (!pattern.empty()) patterns.push_back(pattern);
        }
        entries.emplace_back(parts[i], patterns);
    }
    return entries;
}
