/*
 * Keeps lines in items_ and calls OnChange after edits, so a control can follow the list. Indexed
 * access goes through Strings, whose check guards the vector.
 */
#include "toolkit/core/strings.h"

#include "toolkit/core/errors.h"

const std::string& TStrings::Strings(int index) const {
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TStrings::SetStrings(int index, const std::string& text) {
    // Called for its index check alone; a bad index throws before anything changes.
    Strings(index);
    items_[static_cast<std::size_t>(index)] = text;
    changed();
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string& line = Strings(index);
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? line : line.substr(equals + 1);
}

void TStrings::Add(const std::string& text) {
    items_.push_back(text);
    changed();
}

void TStrings::Clear() {
    // Clearing an empty list sends no notification.
    if (items_.empty()) return;
    items_.clear();
    changed();
}

void TStrings::Assign(const std::vector<std::string>& items) {
    items_ = items;
    changed();
}

std::string TStrings::Text() const {
    std::string text;
    for (const auto& line : items_) {
        text += line;
        text += '\n';
    }
    return text;
}

void TStrings::SetText(const std::string& text) {
    items_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        items_.push_back(line);
        // Steps over the line end: "a\r\nb" gives "a" and "b", "a\n\n" gives "a" and an empty
        // line, and a final line end adds no further entry.
        start = end + 1;
    }
    changed();
}

void TStrings::changed() {
    if (OnChange) OnChange();
}
