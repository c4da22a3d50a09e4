#pragma once
// What a window class tells the form description loader: its fields (filled with the components of
// the same name) and its handlers (bound to events by name). One table per window class.
//
// A window class writes each field and handler once, in two lists:
//     #define TFRMX_FIELDS(FIELD) FIELD(TButton, BtnGo) FIELD(TTimer, Timer1)
//     #define TFRMX_HANDLERS(HANDLER) HANDLER(TNotifyEvent, BtnGoClick)
// FORM_FIELDS(TFRMX_FIELDS) and FORM_HANDLERS(TFRMX_HANDLERS) in the class declare them (a field is
// a pointer, nullptr until the description fills it; a handler is a method with the event's
// parameters), and FORM_CLASS(TFrmX, TFRMX_FIELDS, TFRMX_HANDLERS) is the class's table.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/component.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/events.h"

class TForm;

struct TFormClass {
    std::string ClassName;
    struct Field {
        std::string Name;
        std::function<void(TForm& form, TComponent* component)> Assign;  // throws when the kind differs
    };
    struct Handler {
        std::string Name;
        std::function<TEventHandler(TForm& form)> Make;
    };
    std::vector<Field> Fields;
    std::vector<Handler> Handlers;
};

template <class F, class C>
TFormClass::Field FormField(const std::string& name, C* F::*member) {
    return {name, [name, member](TForm& form, TComponent* component) {
                auto* typed = dynamic_cast<C*>(component);
                if (!typed) throw EComponentError("field " + name + " does not fit the component's class");
                static_cast<F&>(form).*member = typed;
            }};
}

template <class F, class... A>
TFormClass::Handler FormHandler(const std::string& name, void (F::*method)(A...)) {
    return {name, [method](TForm& form) -> TEventHandler {
                F* self = &static_cast<F&>(form);
                return std::function<void(A...)>([self, method](A... args) { (self->*method)(args...); });
            }};
}

// The function type of a handler of `Event`: THandler<TNotifyEvent> is void(TObject* Sender).
template <class Event>
struct THandlerOf;
template <class... A>
struct THandlerOf<std::function<void(A...)>> {
    using type = void(A...);
};
template <class Event>
using THandler = typename THandlerOf<Event>::type;

#define FORM_FIELDS(LIST) LIST(FORM_DECLARE_FIELD_)
#define FORM_HANDLERS(LIST) LIST(FORM_DECLARE_HANDLER_)
#define FORM_CLASS(Form, FIELDS, HANDLERS)                                                      \
    [] {                                                                                        \
        using FormClassSelf_ = Form;                                                            \
        return TFormClass{#Form, {FIELDS(FORM_FIELD_ENTRY_)}, {HANDLERS(FORM_HANDLER_ENTRY_)}}; \
    }()

#define FORM_DECLARE_FIELD_(Class, Name) Class* Name = nullptr;
#define FORM_DECLARE_HANDLER_(Event, Name) THandler<Event> Name;
#define FORM_FIELD_ENTRY_(Class, Name) FormField(#Name, &FormClassSelf_::Name),
#define FORM_HANDLER_ENTRY_(Event, Name) FormHandler(#Name, &FormClassSelf_::Name),
