#pragma once
// Components, ownership, event types and the values a form description gives to properties.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "colour/colour.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using Word = std::uint16_t;

enum class TShiftStateEnum { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A set of modifier keys and mouse buttons.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(std::initializer_list<TShiftStateEnum> items) {
        for (auto item : items) Include(item);
    }
    bool Contains(TShiftStateEnum item) const { return (bits_ & bit(item)) != 0; }
    void Include(TShiftStateEnum item) { bits_ |= bit(item); }
    bool Empty() const { return bits_ == 0; }
    bool operator==(const TShiftState&) const = default;

private:
    static unsigned bit(TShiftStateEnum item) { return 1u << static_cast<unsigned>(item); }
    unsigned bits_ = 0;
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOK = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

// Key codes of key events (letters and digits are their upper-case ASCII codes).
inline constexpr Word VK_BACK = 8;
inline constexpr Word VK_TAB = 9;
inline constexpr Word VK_RETURN = 13;
inline constexpr Word VK_SHIFT = 16;
inline constexpr Word VK_CONTROL = 17;
inline constexpr Word VK_MENU = 18;
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_SPACE = 32;
inline constexpr Word VK_PRIOR = 33;
inline constexpr Word VK_NEXT = 34;
inline constexpr Word VK_END = 35;
inline constexpr Word VK_HOME = 36;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_INSERT = 45;
inline constexpr Word VK_DELETE = 46;
inline constexpr Word VK_NUMPAD0 = 96;
inline constexpr Word VK_F1 = 112;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& CloseAction)>;

// A handler as bound by a form description; each event accepts exactly one of these.
using TEventHandler =
    std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent, TKeyEvent, TDragOverEvent, TDragDropEvent, TCloseEvent>;

// A component, property, event or form description that does not fit; raised while a window is built.
class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EInvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// List index out of bounds and the like.
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EListError "List index (%d) out of bounds" unless 0 <= index < count.
void CheckListIndex(int index, int count);

// One property value of a form description.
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

// Takes `handler` into `target` when it has the event's signature; otherwise fails loudly.
template <class Event>
void AssignEvent(Event& target, const TEventHandler& handler, const std::string& event) {
    if (const auto* fitting = std::get_if<Event>(&handler)) {
        target = *fitting;
        return;
    }
    throw EComponentError("the handler does not fit event " + event);
}

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    // Frees every component it owns, the last created first.
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    TComponent* Owner() const { return owner_; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(const std::string& name) const;

    // True while a form description is being read into this component.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

    // Form description: each class takes the properties and events it knows and fails on others.
    virtual void SetProperty(const std::string& name, const TPropValue& value);
    virtual void SetEvent(const std::string& name, const TEventHandler& handler);
    // An object written inside this one's block (a control on a form, an item in a menu).
    virtual void AddLoadedChild(TComponent* child);
    // After the whole description has been read.
    virtual void Loaded();

protected:
    // Frees the owned components now (for owners whose own teardown must follow theirs).
    void DestroyComponents();

private:
    void insertComponent(TComponent* component);
    void removeComponent(TComponent* component);

    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};

// A list of strings with a change notification for the control that shows it.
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

// "&File" as GTK writes access keys ("_File"); "&&" is a plain "&", and "_" stays a plain "_".
std::string MnemonicText(const std::string& caption);
