#include "toolkit/controls/control.h"

#include <algorithm>

#include <gdk/gdkkeysyms.h>

#include "toolkit/forms/form.h"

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

Word KeyCodeFromKeyval(guint keyval) {
    if (keyval >= GDK_a && keyval <= GDK_z) return static_cast<Word>('A' + (keyval - GDK_a));
    if (keyval >= GDK_A && keyval <= GDK_Z) return static_cast<Word>(keyval);
    if (keyval >= GDK_0 && keyval <= GDK_9) return static_cast<Word>(keyval);
    if (keyval >= GDK_KP_0 && keyval <= GDK_KP_9) return static_cast<Word>(VK_NUMPAD0 + (keyval - GDK_KP_0));
    if (keyval >= GDK_F1 && keyval <= GDK_F12) return static_cast<Word>(VK_F1 + (keyval - GDK_F1));
    switch (keyval) {
    case GDK_Return:
    case GDK_KP_Enter: return VK_RETURN;
    case GDK_Escape: return VK_ESCAPE;
    case GDK_Tab:
    case GDK_ISO_Left_Tab: return VK_TAB;
    case GDK_BackSpace: return VK_BACK;
    case GDK_Delete:
    case GDK_KP_Delete: return VK_DELETE;
    case GDK_space: return VK_SPACE;
    case GDK_Left:
    case GDK_KP_Left: return VK_LEFT;
    case GDK_Up:
    case GDK_KP_Up: return VK_UP;
    case GDK_Right:
    case GDK_KP_Right: return VK_RIGHT;
    case GDK_Down:
    case GDK_KP_Down: return VK_DOWN;
    case GDK_Page_Up: return VK_PRIOR;
    case GDK_Page_Down: return VK_NEXT;
    case GDK_End: return VK_END;
    case GDK_Home: return VK_HOME;
    case GDK_Insert: return VK_INSERT;
    case GDK_Shift_L:
    case GDK_Shift_R: return VK_SHIFT;
    case GDK_Control_L:
    case GDK_Control_R: return VK_CONTROL;
    case GDK_Alt_L:
    case GDK_Alt_R: return VK_MENU;
    default: return 0;
    }
}

TShiftState ShiftStateFromGdk(guint state) {
    TShiftState shift;
    if (state & GDK_SHIFT_MASK) shift.Include(TShiftStateEnum::ssShift);
    if (state & GDK_CONTROL_MASK) shift.Include(TShiftStateEnum::ssCtrl);
    if (state & GDK_MOD1_MASK) shift.Include(TShiftStateEnum::ssAlt);
    if (state & GDK_BUTTON1_MASK) shift.Include(TShiftStateEnum::ssLeft);
    if (state & GDK_BUTTON2_MASK) shift.Include(TShiftStateEnum::ssMiddle);
    if (state & GDK_BUTTON3_MASK) shift.Include(TShiftStateEnum::ssRight);
    return shift;
}
