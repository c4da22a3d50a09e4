#include "toolkit/forms/formloader.h"

#include <cctype>
#include <map>

#include "toolkit/controls/bitbtn.h"
#include "toolkit/controls/trackbar.h"
#include "toolkit/dialogs/commondialog.h"
#include "toolkit/controls/shape.h"
#include "toolkit/forms/form.h"
#include "toolkit/menus/menuitem.h"
#include "toolkit/resources/resource.h"
#include "toolkit/controls/spinedit.h"
#include "toolkit/controls/label.h"

namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    TObjectText parseDocument() {
        skipSpace();
        TObjectText root = parseObject();
        skipSpace();
        if (pos_ < text_.size()) fail("text after the last end");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw EComponentError("line " + std::to_string(line_) + ": " + what);
    }

    void skipSpace() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    bool peek(char c) {
        skipSpace();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    void expectChar(char c) {
        if (!peek(c)) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool identPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string identifier(bool dotted = false) {
        skipSpace();
        if (pos_ >= text_.size() || !identStart(text_[pos_])) fail("expected a name");
        std::size_t start = pos_;
        while (pos_ < text_.size() && (identPart(text_[pos_]) || (dotted && text_[pos_] == '.'))) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    TObjectText parseObject() {
        TObjectText object;
        object.Line = line_;
        if (identifier() != "object") fail("expected object");
        object.Name = identifier();
        expectChar(':');
        object.ClassName = identifier();
        for (;;) {
            skipSpace();
            int line = line_;
            std::string word = identifier(true);
            if (word == "end") break;
            if (word == "object") {
                pos_ -= word.size();
                object.Children.push_back(parseObject());
                continue;
            }
            expectChar('=');
            object.Properties.push_back({word, parseValue(), line});
        }
        return object;
    }

    TPropValue parseValue() {
        skipSpace();
        if (pos_ >= text_.size()) fail("expected a value");
        TPropValue value;
        char c = text_[pos_];
        if (c == '\'' || c == '#') {
            value.kind = TPropValue::Kind::String;
            value.text = stringExpression();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = TPropValue::Kind::Integer;
            value.integer = integer();
        } else if (c == '[') {
            ++pos_;
            value.kind = TPropValue::Kind::Set;
            if (!peek(']')) {
                for (;;) {
                    value.items.push_back(identifier());
                    if (peek(']')) break;
                    expectChar(',');
                }
            }
            expectChar(']');
        } else if (c == '(') {
            ++pos_;
            value.kind = TPropValue::Kind::List;
            while (!peek(')')) {
                if (pos_ >= text_.size()) fail("unterminated list");
                value.items.push_back(stringExpression());
            }
            expectChar(')');
        } else if (identStart(c)) {
            value.kind = TPropValue::Kind::Identifier;
            value.text = identifier();
        } else {
            fail(std::string("unexpected '") + c + "'");
        }
        return value;
    }

    std::int64_t integer() {
        bool negative = false;
        if (text_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) fail("expected digits");
        std::int64_t value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            if (value > (std::int64_t{1} << 40)) fail("number too large");
            ++pos_;
        }
        return negative ? -value : value;
    }

    // 'text' and #NNN pieces side by side, and such expressions joined by +.
    std::string stringExpression() {
        std::string result;
        for (;;) {
            skipSpace();
            bool any = false;
            while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
                any = true;
                if (text_[pos_] == '#') {
                    ++pos_;
                    std::int64_t code = integer();
                    if (code < 0 || code > 255) fail("character code out of range");
                    result += static_cast<char>(code);
                    continue;
                }
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n') fail("unterminated string");
                    if (text_[pos_] == '\'') {
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            result += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    result += text_[pos_++];
                }
            }
            if (!any) fail("expected a string");
            if (!peek('+')) return result;
            ++pos_;
        }
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

template <class T>
TComponentFactory factory() {
    return [](TComponent* owner) -> TComponent* { return new T(owner); };
}

std::map<std::string, TComponentFactory>& classRegistry() {
    static std::map<std::string, TComponentFactory> registry{
        {"TLabel", factory<TLabel>()},           {"TShape", factory<TShape>()},
        {"TPanel", factory<TPanel>()},           {"TButton", factory<TButton>()},
        {"TBitBtn", factory<TBitBtn>()},         {"TEdit", factory<TEdit>()},
        {"TSpinEdit", factory<TSpinEdit>()},     {"TTrackBar", factory<TTrackBar>()},
        {"TMemo", factory<TMemo>()},             {"TImage", factory<TImage>()},
        {"TMainMenu", factory<TMainMenu>()},     {"TPopupMenu", factory<TPopupMenu>()},
        {"TMenuItem", factory<TMenuItem>()},     {"TTimer", factory<TTimer>()},
        {"TColorDialog", factory<TColorDialog>()}, {"TOpenDialog", factory<TOpenDialog>()},
        {"TSaveDialog", factory<TSaveDialog>()},
    };
    return registry;
}

class Loader {
public:
    Loader(TForm& form, const TFormClass& formClass) : form_(form), class_(formClass) {}

    void load(const TObjectText& root) {
        if (root.ClassName != class_.ClassName) {
            fail(root.Line, "the description is of class " + root.ClassName);
        }
        form_.SetName(root.Name);
        form_.SetLoading(true);
        apply(form_, root);
        created_.push_back(&form_);
        for (TComponent* component : created_) {
            try {
                component->Loaded();
            } catch (const EComponentError& e) {
                throw EComponentError(class_.ClassName + ": " + component->Name() + ": " + e.what());
            }
        }
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw EComponentError(class_.ClassName + ": line " + std::to_string(line) + ": " + what);
    }

    void apply(TComponent& component, const TObjectText& object) {
        for (const auto& property : object.Properties) {
            try {
                if (property.Name.rfind("On", 0) == 0) {
                    component.SetEvent(property.Name, handler(property.Value.AsIdentifier()));
                } else {
                    component.SetProperty(property.Name, property.Value);
                }
            } catch (const EComponentError& e) {
                fail(property.Line, object.Name + "." + property.Name + ": " + e.what());
            }
        }
        for (const auto& child : object.Children) {
            TComponent* created = CreateComponentOfClass(child.ClassName, &form_);
            if (!created) fail(child.Line, "unknown class " + child.ClassName);
            created->SetName(child.Name);
            created->SetLoading(true);
            created_.push_back(created);
            try {
                assignField(child.Name, created);
                component.AddLoadedChild(created);
            } catch (const EComponentError& e) {
                fail(child.Line, child.Name + ": " + e.what());
            }
            apply(*created, child);
        }
    }

    void assignField(const std::string& name, TComponent* component) {
        for (const auto& field : class_.Fields) {
            if (field.Name == name) return field.Assign(form_, component);
        }
        throw EComponentError("no field of that name in " + class_.ClassName);
    }

    TEventHandler handler(const std::string& name) {
        for (const auto& entry : class_.Handlers) {
            if (entry.Name == name) return entry.Make(form_);
        }
        throw EComponentError("no handler " + name + " in " + class_.ClassName);
    }

    TForm& form_;
    const TFormClass& class_;
    std::vector<TComponent*> created_;
};

}  // namespace

TObjectText ParseFormText(const std::string& text) {
    return Parser(text).parseDocument();
}

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
    classRegistry()[className] = std::move(factory);
}

TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner) {
    auto it = classRegistry().find(className);
    return it == classRegistry().end() ? nullptr : it->second(owner);
}

void LoadFormDescription(TForm& form, const TFormClass& formClass) {
    const TResource* resource = FindResource(formClass.ClassName, "FORMDATA");
    if (!resource) throw EComponentError(formClass.ClassName + ": no form description registered");
    std::string text(reinterpret_cast<const char*>(resource->Data), resource->Size);
    TObjectText root;
    try {
        root = ParseFormText(text);
    } catch (const EComponentError& e) {
        throw EComponentError(formClass.ClassName + ": " + e.what());
    }
    Loader(form, formClass).load(root);
}
