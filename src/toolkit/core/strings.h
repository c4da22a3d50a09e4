#pragma once
// A list of strings with a change notification for the control that shows it.

#include <functional>
#include <string>
#include <vector>

class TStrings {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Throws EListError "List index (%d) out of bounds" for a bad index.
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& text);
    // The value part of a "name=value" line: the text after the first "=", or the whole line.
    std::string ValueFromIndex(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void Add(const std::string& text);
    void Clear();
    void Assign(const std::vector<std::string>& items);
    const std::vector<std::string>& Items() const { return items_; }
    // Lines joined by line ends, each line ended.
    std::string Text() const;
    void SetText(const std::string& text);

    std::function<void()> OnChange;

private:
    void changed();
    std::vector<std::string> items_;
};
