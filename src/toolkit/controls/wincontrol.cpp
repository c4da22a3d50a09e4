/*
 * Adds child controls, tab order, focus and key events to TControl. UpdateFocusChain sorts the
 * children in controls_ into the order GTK walks with Tab; the setters skip it while a form
 * description is read, Loaded then runs it, and later changes ask the parent to run it again. Keys
 * arrive through the signals that ListenToKeys connects and pass through DoKey to OnKeyDown or
 * OnKeyUp.
 */
#include "toolkit/controls/wincontrol.h"

#include <algorithm>

#include "toolkit/controls/gdkinput.h"
#include "toolkit/forms/application.h"

namespace {

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    return Application->Dispatch([&] { return static_cast<TWinControl*>(self)->DoKey(event, true); });
}

gboolean onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
    return Application->Dispatch([&] { return static_cast<TWinControl*>(self)->DoKey(event, false); });
}

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // The children are not freed here, since that is their owner's task; they only lose the
    // pointer to a parent that is going away.
    for (TControl* child : controls_) child->parent_ = nullptr;
}

TControl* TWinControl::Controls(int index) const {
    CheckListIndex(index, ControlCount());
    return controls_[static_cast<std::size_t>(index)];
}

void TWinControl::SetTabOrder(int order) {
    if (order == tabOrder_) return;
    tabOrder_ = order;
    if (Parent() && !Loading()) Parent()->UpdateFocusChain();
}

void TWinControl::SetTabStop(bool value) {
    if (value == tabStop_) return;
    tabStop_ = value;
    if (Parent() && !Loading()) Parent()->UpdateFocusChain();
}

bool TWinControl::Focused() const {
    GtkWidget* focus = FocusWidget();
    return focus && gtk_widget_is_focus(focus);
}

void TWinControl::SetFocus() {
    if (GtkWidget* focus = FocusWidget()) gtk_widget_grab_focus(focus);
}

void TWinControl::ListenToKeys() {
    // The widget must already be set. Called from a base constructor, the virtual FocusWidget
    // would not reach a subclass's override.
    GtkWidget* focus = FocusWidget();
    gtk_widget_add_events(focus, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    g_signal_connect(focus, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(focus, "key-release-event", G_CALLBACK(onKeyRelease), this);
}

bool TWinControl::DoKey(GdkEventKey* event, bool press) {
    const TKeyEvent& handler = press ? OnKeyDown : OnKeyUp;
    if (!handler) return false;
    Word key = KeyCodeFromKeyval(event->keyval);
    if (key == 0) return false;
    handler(this, key, ShiftStateFromGdk(event->state));
    // The handler gets key by reference and sets it to 0 to swallow the key; returning true then
    // stops GTK's own handling, such as moving the focus on Tab.
    return key == 0;
}

void TWinControl::UpdateFocusChain() {
    GtkFixed* area = ChildArea();
    if (!area) return;
    std::vector<TWinControl*> stops;
    for (TControl* child : controls_) {
        auto* win = dynamic_cast<TWinControl*>(child);
        if (win && win->TabStop()) stops.push_back(win);
    }
    // Stable, so equal orders keep their sequence in controls_: orders 2, 0, 0 give the second
    // child, the third, then the first. The default of -1 sorts ahead of 0.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    GList* chain = nullptr;
    for (TWinControl* win : stops) chain = g_list_append(chain, win->Widget());
    gtk_container_set_focus_chain(GTK_CONTAINER(area), chain);
    g_list_free(chain);
}

void TWinControl::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "TabOrder") {
        SetTabOrder(value.AsInteger());
    } else if (name == "TabStop") {
        SetTabStop(value.AsBoolean());
    } else {
        TControl::SetProperty(name, value);
    }
}

void TWinControl::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnKeyDown") {
        AssignEvent(OnKeyDown, handler, name);
    } else if (name == "OnKeyUp") {
        AssignEvent(OnKeyUp, handler, name);
    } else {
        TControl::SetEvent(name, handler);
    }
}

void TWinControl::AddLoadedChild(TComponent* child) {
    auto* control = dynamic_cast<TControl*>(child);
    // TComponent's version throws, so a child that is no control, or one put in a control without
    // a child area, is refused with EComponentError.
    if (!control || !ChildArea()) {
        TComponent::AddLoadedChild(child);
        return;
    }
    control->SetParent(this);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    UpdateFocusChain();
}
