#include "toolkit/core/component.h"

#include <algorithm>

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

void CheckListIndex(int index, int count) {
    if (index < 0 || index >= count) throw EListError("List index (" + std::to_string(index) + ") out of bounds");
}

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_) owner_->insertComponent(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) owner_->removeComponent(this);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::Components(int index) const {
    CheckListIndex(index, ComponentCount());
    return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (TComponent* component : components_) {
        if (component->Name() == name) return component;
    }
    return nullptr;
}

void TComponent::SetProperty(const std::string& name, const TPropValue&) {
    throw EComponentError("unknown property " + name);
}

void TComponent::SetEvent(const std::string& name, const TEventHandler&) {
    throw EComponentError("unknown event " + name);
}

void TComponent::AddLoadedChild(TComponent* child) {
    throw EComponentError(child->Name() + " cannot be placed inside " + Name());
}

void TComponent::Loaded() {
    loading_ = false;
}

void TComponent::insertComponent(TComponent* component) {
    components_.push_back(component);
}

void TComponent::removeComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
}

const std::string& TStrings::Strings(int index) const {
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TStrings::SetStrings(int index, const std::string& text) {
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
        start = end + 1;
    }
    changed();
}

void TStrings::changed() {
    if (OnChange) OnChange();
}

std::string MnemonicText(const std::string& caption) {
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        char c = caption[i];
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                result += '&';
                ++i;
            } else {
                result += '_';
            }
        } else if (c == '_') {
            result += "__";
        } else {
            result += c;
        }
    }
    return result;
}
