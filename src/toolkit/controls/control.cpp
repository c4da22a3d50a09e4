/*
 * Ties a control's stored state to a GTK widget. SetWidget adopts the widget and connects its
 * signals; each static handler passes its event through Application->Dispatch to the matching Do
 * method, which calls the user's handlers where they are set. Setters typically skip unchanged
 * values, store new ones and push them with an Apply method, which returns quietly while there is
 * no widget to change. SetParent keeps the parent's child list and its GtkFixed in step, and
 * SetProperty and SetEvent map names onto the same setters and handler fields.
 */
#include "toolkit/controls/control.h"

#include <algorithm>

#include "toolkit/controls/dragdrop.h"
#include "toolkit/controls/gdkinput.h"
#include "toolkit/controls/wincontrol.h"
#include "toolkit/controls/wrapanywhere.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/teardown.h"
#include "toolkit/graphics/gdkcolor.h"
#include "toolkit/graphics/screen.h"

namespace {

gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    return Application->Dispatch([&] { return static_cast<TControl*>(self)->DoButtonPress(event); });
}

gboolean onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
    return Application->Dispatch([&] { return static_cast<TControl*>(self)->DoButtonRelease(event); });
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    return Application->Dispatch([&] { return static_cast<TControl*>(self)->DoMotion(event); });
}

void onRealize(GtkWidget*, gpointer self) {
    Application->Dispatch([&] { static_cast<TControl*>(self)->DoRealized(); });
}

gboolean onQueryTooltip(GtkWidget*, gint, gint, gboolean, GtkTooltip* tooltip, gpointer self) {
    return Application->Dispatch([&] { return static_cast<TControl*>(self)->DoQueryTooltip(tooltip); });
}

// Buttons other than 2 and 3 report as left, but only button 1 can click or start an automatic
// drag.
TMouseButton mouseButton(guint button) {
    switch (button) {
    case 2: return mbMiddle;
    case 3: return mbRight;
    default: return mbLeft;
    }
}

// Top-left corner of the widget on the screen.
TPoint widgetOrigin(GtkWidget* widget) {
    TPoint origin;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) return origin;
    gint x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    // A widget without a window draws in its parent's, and its allocation is relative to that:
    // window origin 100,50 and allocation 10,20 give 110,70.
    if (!gtk_widget_get_has_window(widget)) {
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        x += allocation.x;
        y += allocation.y;
    }
    return TPoint{x, y};
}

TPoint rootPoint(double x, double y) {
    return TPoint{static_cast<int>(x), static_cast<int>(y)};
}

// The event's point in `widget`'s coordinates. An event of the widget's own window carries them;
// for any other the widget's place is asked of the X server, a round trip per event.
template <class Event>
TPoint pointInWidget(GtkWidget* widget, const Event& event) {
    if (gtk_widget_get_has_window(widget) && event.window == gtk_widget_get_window(widget))
        return rootPoint(event.x, event.y);
    // Root point 110,75 with origin 100,50 gives 10,25.
    const TPoint origin = widgetOrigin(widget);
    const TPoint root = rootPoint(event.x_root, event.y_root);
    return TPoint{root.X - origin.X, root.Y - origin.Y};
}

}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // Font setters need no follow-up call: a change reported by font_ restyles the widget here.
    font_.OnChange = [this] { ApplyFont(); };
}

TControl::~TControl() {
    TTeardown teardown;
    DragControlDestroyed(this);
    // Leaves only the parent's list; destroying the widget below also takes it out of its
    // container.
    if (parent_) {
        leaveParentList();
        parent_ = nullptr;
    }
    if (widget_) {
        gtk_widget_destroy(widget_);
        // Gives back the reference SetWidget took.
        g_object_unref(widget_);
    }
    if (tipLabel_) {
        gtk_widget_destroy(tipLabel_);
        g_object_unref(tipLabel_);
    }
}

void TControl::SetWidget(GtkWidget* widget, GtkWidget* eventWidget) {
    widget_ = widget;
    // Turns the floating reference into ours, so the widget outlives its removal from a container
    // when SetParent moves it.
    g_object_ref_sink(widget_);
    eventWidget_ = eventWidget ? eventWidget : widget;
    gtk_widget_add_events(eventWidget_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(eventWidget_, "button-press-event", G_CALLBACK(onButtonPress), this);
    g_signal_connect(eventWidget_, "button-release-event", G_CALLBACK(onButtonRelease), this);
    g_signal_connect(eventWidget_, "motion-notify-event", G_CALLBACK(onMotion), this);
    // After the default handler, because that is what creates the window DoRealized sets the
    // cursor on.
    g_signal_connect_after(eventWidget_, "realize", G_CALLBACK(onRealize), this);
    g_signal_connect(widget_, "query-tooltip", G_CALLBACK(onQueryTooltip), this);
}

// Catches up on a cursor chosen before the window existed, when ApplyCursor could only return.
void TControl::DoRealized() {
    if (cursor_ != crDefault) ApplyCursor();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyBounds();
}

// Only records the numbers, without ApplyBounds, so nothing is asked of the widget.
void TControl::StoreBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::ApplyBounds() {
    if (!widget_) return;
    // GTK takes -1 as "use the natural size", so a width_ of -1 must go out as 0; the field itself
    // keeps -1.
    gtk_widget_set_size_request(widget_, std::max(width_, 0), std::max(height_, 0));
    if (parent_ && parent_->ChildArea()) gtk_fixed_move(parent_->ChildArea(), widget_, left_, top_);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    // Checked before anything changes, so a refused parent leaves the control where it was.
    if (parent && !parent->ChildArea()) throw EComponentError(Name() + " cannot be placed on " + parent->Name());
    if (parent_) {
        leaveParentList();
        // gtk_fixed_put below needs a widget without a parent.
        if (widget_ && parent_->ChildArea()) gtk_container_remove(GTK_CONTAINER(parent_->ChildArea()), widget_);
    }
    parent_ = parent;
    if (!parent_) return;
    parent_->controls_.push_back(this);
    // The first parent sets the tab order to the child's index, so a third child gets 2; a value
    // already set is kept on later moves.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && self->tabOrder_ < 0) {
        self->tabOrder_ = static_cast<int>(parent_->controls_.size()) - 1;
    }
    if (widget_) {
        gtk_fixed_put(parent_->ChildArea(), widget_, left_, top_);
        ApplyBounds();
        ApplyVisible();
    }
    // A control added to a parent that already has its handle gets its own at once.
    if (parent_->HandleAllocated()) CreateHandle();
}

// The caller must still reset parent_ and deal with the widget.
void TControl::leaveParentList() {
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    ApplyVisible();
}

void TControl::ApplyVisible() {
    if (!widget_) return;
    if (visible_) {
        gtk_widget_show(widget_);
    } else {
        gtk_widget_hide(widget_);
    }
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (widget_) gtk_widget_set_sensitive(widget_, enabled_);
}

void TControl::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    applyHint();
}

void TControl::SetShowHint(bool show) {
    if (show == showHint_) return;
    showHint_ = show;
    applyHint();
}

void TControl::applyHint() {
    if (!widget_) return;
    if (showHint_ && !hint_.empty()) {
        // Setting a text also switches has-tooltip on, which makes GTK emit query-tooltip and so
        // reach DoQueryTooltip; null switches it off.
        gtk_widget_set_tooltip_text(widget_, hint_.c_str());
    } else {
        gtk_widget_set_tooltip_text(widget_, nullptr);
    }
}

// A long hint wraps, inside words too, instead of running off the screen; GTK's own tooltip label
// breaks only between words.
bool TControl::DoQueryTooltip(GtkTooltip* tooltip) {
    if (!showHint_ || hint_.empty()) return false;
    // Created on first use and kept; our own reference lets it outlive each tooltip it is shown
    // in.
    if (!tipLabel_) {
        tipLabel_ = gtk_label_new(nullptr);
        g_object_ref_sink(tipLabel_);
    }
    // Queries repeat as the pointer moves, so the text is replaced only when the hint differs.
    if (hint_ != gtk_label_get_text(GTK_LABEL(tipLabel_))) gtk_label_set_text(GTK_LABEL(tipLabel_), hint_.c_str());
    GdkScreen* screen = gtk_widget_get_screen(widget_);
    // The width limit is half the screen: 960 on a screen 1920 wide.
    WrapAnywhere(GTK_LABEL(tipLabel_), hint_, gdk_screen_get_width(screen) / 2);
    gtk_tooltip_set_custom(tooltip, tipLabel_);
    return true;
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    ApplyCursor();
}

void TControl::ApplyCursor() {
    GdkWindow* window = eventWidget_ ? gtk_widget_get_window(eventWidget_) : nullptr;
    if (!window) return;
    // indexes above 0 are the program's own cursors, held by the screen's table
    if (cursor_ > 0) {
        gdk_window_set_cursor(window, Screen ? Screen->Cursors(cursor_) : nullptr);
        return;
    }
    // Stays null for the other values, which makes the window use its parent's cursor.
    GdkCursor* native = nullptr;
    if (cursor_ == crCross) native = gdk_cursor_new(GDK_CROSSHAIR);
    if (cursor_ == crHandPoint) native = gdk_cursor_new(GDK_HAND2);
    if (cursor_ == crNone) native = gdk_cursor_new(GDK_BLANK_CURSOR);
    gdk_window_set_cursor(window, native);
    // The window holds its own reference to the cursor.
    if (native) gdk_cursor_unref(native);
}

void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    ApplyColor();
}

void TControl::ApplyColor() {
    GtkWidget* target = ColorWidget();
    if (!target) return;
    if (color_ == clDefault || color_ == clNone) {
        // Null drops the override and brings back the theme's colour.
        gtk_widget_modify_bg(target, GTK_STATE_NORMAL, nullptr);
    } else {
        GdkColor color = ToGdkColor(color_);
        gtk_widget_modify_bg(target, GTK_STATE_NORMAL, &color);
    }
}

void TControl::ApplyFont() {
    GtkWidget* target = FontWidget();
    if (!target) return;
    if (font_.Color() == clDefault) {
        // Labels draw with the fg colour and entries with the text colour, so both are kept equal.
        gtk_widget_modify_fg(target, GTK_STATE_NORMAL, nullptr);
        gtk_widget_modify_text(target, GTK_STATE_NORMAL, nullptr);
    } else {
        GdkColor color = ToGdkColor(font_.Color());
        gtk_widget_modify_fg(target, GTK_STATE_NORMAL, &color);
        gtk_widget_modify_text(target, GTK_STATE_NORMAL, &color);
    }
    ApplyFontFace();
}

void TControl::ApplyFontFace() {
    GtkWidget* target = FontWidget();
    if (!target) return;
    if (!font_.Bold() && font_.Size() == 0 && font_.Name().empty()) {
        // Nothing is set, so the theme's font returns.
        gtk_widget_modify_font(target, nullptr);
        return;
    }
    PangoFontDescription* description = pango_font_description_new();
    // Fields left unset in the description come from the theme, so bold alone keeps its family and
    // size.
    if (!font_.Name().empty()) pango_font_description_set_family(description, font_.Name().c_str());
    if (font_.Bold()) pango_font_description_set_weight(description, PANGO_WEIGHT_BOLD);
    // Pango counts size in units of PANGO_SCALE, 1024 to the point: size 9 becomes 9216.
    if (font_.Size() > 0) pango_font_description_set_size(description, font_.Size() * PANGO_SCALE);
    gtk_widget_modify_font(target, description);
    pango_font_description_free(description);
}

TPoint TControl::ClientToScreen(TPoint point) const {
    TPoint origin = widgetOrigin(widget_);
    return TPoint{point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
    TPoint origin = widgetOrigin(widget_);
    return TPoint{point.X - origin.X, point.Y - origin.Y};
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::CreateHandle() {
    if (handleAllocated_) return;
    // Set before HandleCreated, so a nested call returns at once.
    handleAllocated_ = true;
    HandleCreated();
}

bool TControl::DoButtonPress(GdkEventButton* event) {
    // GDK sends double and triple presses as extra events after the ordinary ones; skipping them
    // gives OnMouseDown one call per press.
    if (event->type != GDK_BUTTON_PRESS) return false;
    pressed_ = true;
    TPoint at = pointInWidget(widget_, *event);
    TShiftState shift = ShiftStateFromGdk(event->state);
    if (OnMouseDown) OnMouseDown(this, mouseButton(event->button), shift, at.X, at.Y);
    if (dragMode_ == dmAutomatic && event->button == 1) {
        // The drag takes the pointer, so the release goes to it, not to this control.
        pressed_ = false;
        BeginAutoDrag(this, rootPoint(event->x_root, event->y_root), event->time);
    }
    // False lets GTK go on with its own handling, such as pressing a native button.
    return false;
}

bool TControl::DoButtonRelease(GdkEventButton* event) {
    TPoint at = pointInWidget(widget_, *event);
    // Decided before OnMouseUp runs, and only for a press that began here. The far edges are
    // outside: at width 75, x 74 clicks and 75 does not. NativeClick controls get Click from their
    // own signal instead.
    bool click =
        pressed_ && event->button == 1 && !NativeClick() && at.X >= 0 && at.Y >= 0 && at.X < width_ && at.Y < height_;
    pressed_ = false;
    if (OnMouseUp) OnMouseUp(this, mouseButton(event->button), ShiftStateFromGdk(event->state), at.X, at.Y);
    if (click) Click();
    return false;
}

bool TControl::DoMotion(GdkEventMotion* event) {
    // Leaves first without a handler: pointInWidget may cost a trip to the X server for each
    // motion.
    if (!OnMouseMove) return false;
    TPoint at = pointInWidget(widget_, *event);
    OnMouseMove(this, ShiftStateFromGdk(event->state), at.X, at.Y);
    return false;
}

// Goes through the setters, so values given by name reach the widget as assigned ones do; names
// not known here pass to TComponent.
void TControl::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Left") {
        SetLeft(value.AsInteger());
    } else if (name == "Top") {
        SetTop(value.AsInteger());
    } else if (name == "Width") {
        SetWidth(value.AsInteger());
    } else if (name == "Height") {
        SetHeight(value.AsInteger());
    } else if (name == "Visible") {
        SetVisible(value.AsBoolean());
    } else if (name == "Enabled") {
        SetEnabled(value.AsBoolean());
    } else if (name == "Hint") {
        SetHint(value.AsString());
    } else if (name == "ShowHint") {
        SetShowHint(value.AsBoolean());
    } else if (name == "ParentShowHint") {
        SetParentShowHint(value.AsBoolean());
    } else if (name == "DragMode") {
        static const std::pair<const char*, TDragMode> modes[] = {{"dmManual", dmManual}, {"dmAutomatic", dmAutomatic}};
        SetDragMode(value.AsEnum(modes, "unknown drag mode"));
    } else if (name == "Color") {
        SetColor(value.AsColor());
    } else if (name == "ParentFont") {
        SetParentFont(value.AsBoolean());
    } else if (name == "Font.Color") {
        font_.SetColor(value.AsColor());
    } else if (name == "Font.Size") {
        font_.SetSize(value.AsInteger());
    } else if (name == "Font.Name") {
        font_.SetName(value.AsString());
    } else if (name == "Font.Style") {
        bool bold = false;
        for (const auto& style : value.AsSet()) {
            // Thrown before SetBold, so the font stays as it was. An empty set means not bold.
            if (style != "fsBold") throw EComponentError("unsupported font style " + style);
            bold = true;
        }
        font_.SetBold(bold);
    } else {
        TComponent::SetProperty(name, value);
    }
}

// Matches the name to one of the handler fields; other names go to TComponent::SetEvent.
void TControl::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnClick") {
        AssignEvent(OnClick, handler, name);
    } else if (name == "OnMouseDown") {
        AssignEvent(OnMouseDown, handler, name);
    } else if (name == "OnMouseUp") {
        AssignEvent(OnMouseUp, handler, name);
    } else if (name == "OnMouseMove") {
        AssignEvent(OnMouseMove, handler, name);
    } else if (name == "OnDragOver") {
        AssignEvent(OnDragOver, handler, name);
    } else if (name == "OnDragDrop") {
        AssignEvent(OnDragDrop, handler, name);
    } else {
        TComponent::SetEvent(name, handler);
    }
}
