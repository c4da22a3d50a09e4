#pragma once
// What handlers receive: modifier keys and mouse buttons, drag states, close actions, and the
// signature of every event a form description can bind.

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>

#include "toolkit/core/errors.h"
#include "toolkit/core/keycodes.h"

class TObject;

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

// Takes `handler` into `target` when it has the event's signature; otherwise fails loudly.
template <class Event>
void AssignEvent(Event& target, const TEventHandler& handler, const std::string& event) {
    if (const auto* fitting = std::get_if<Event>(&handler)) {
        target = *fitting;
        return;
    }
    throw EComponentError("the handler does not fit event " + event);
}
