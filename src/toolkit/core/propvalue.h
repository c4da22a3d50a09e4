#pragma once
// One property value of a form description.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "colour/colour.h"
#include "toolkit/core/errors.h"

struct TPropValue {
    enum class Kind { Integer, String, Identifier, Set, List };
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;
    std::string text;                // string or identifier
    std::vector<std::string> items;  // set members (identifiers) or list entries (strings)

    std::int32_t AsInteger() const;
    const std::string& AsString() const;
    const std::string& AsIdentifier() const;
    bool AsBoolean() const;
    TColor AsColor() const;  // an integer or a colour name such as clBlack
    const std::vector<std::string>& AsSet() const;
    const std::vector<std::string>& AsStrings() const;
    // The value an identifier stands for in `names`; another identifier fails as "<what> <identifier>".
    template <class E, std::size_t N>
    E AsEnum(const std::pair<const char*, E> (&names)[N], const std::string& what) const {
        const std::string& ident = AsIdentifier();
        for (const auto& [name, value] : names) {
            if (ident == name) return value;
        }
        throw EComponentError(what + " " + ident);
    }
};
