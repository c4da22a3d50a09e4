/*
 * Turns a parsed form property into the C++ type a setter wants, or throws EComponentError when it
 * has another kind. The kind tag decides which member counts: text serves both strings and
 * identifiers, items both sets and lists. So the accessors check the tag through expect before
 * they hand out a member, and booleans and colour names go through AsIdentifier for the same
 * check.
 */
#include "toolkit/core/propvalue.h"

#include "toolkit/core/colornames.h"

namespace {

const char* kindName(TPropValue::Kind kind) {
    switch (kind) {
    case TPropValue::Kind::Integer: return "an integer";
    case TPropValue::Kind::String: return "a string";
    case TPropValue::Kind::Identifier: return "an identifier";
    case TPropValue::Kind::Set: return "a set";
    case TPropValue::Kind::List: return "a list";
    }
    return "a value";
}

void expect(const TPropValue& value, TPropValue::Kind kind) {
    if (value.kind != kind) {
        throw EComponentError(std::string("expected ") + kindName(kind) + ", found " + kindName(value.kind));
    }
}

}  // namespace

std::int32_t TPropValue::AsInteger() const {
    expect(*this, Kind::Integer);
    // The stored number has 64 bits, so 4294967295 is refused here instead of wrapping to -1.
    if (integer < INT32_MIN || integer > INT32_MAX) throw EComponentError("integer out of range");
    return static_cast<std::int32_t>(integer);
}

const std::string& TPropValue::AsString() const {
    expect(*this, Kind::String);
    return text;
}

const std::string& TPropValue::AsIdentifier() const {
    expect(*this, Kind::Identifier);
    return text;
}

bool TPropValue::AsBoolean() const {
    const std::string& ident = AsIdentifier();
    if (ident == "True") return true;
    if (ident == "False") return false;
    throw EComponentError("expected True or False, found " + ident);
}

TColor TPropValue::AsColor() const {
    // A numeric colour passes the same range check as other integers; other kinds end in the error
    // of AsIdentifier.
    if (kind == Kind::Integer) return AsInteger();
    if (auto color = IdentToColor(AsIdentifier())) return *color;
    throw EComponentError("unknown colour " + text);
}

const std::vector<std::string>& TPropValue::AsSet() const {
    expect(*this, Kind::Set);
    return items;
}

const std::vector<std::string>& TPropValue::AsStrings() const {
    expect(*this, Kind::List);
    return items;
}
