/*
 * Runs one pointer drag at a time, with its whole state in the file-level `drag`; a non-null
 * `drag.source` is what marks a drag as running. BeginAutoDrag grabs the pointer for an invisible
 * widget, whose motion and release signals then drive dragTo and drop. Each motion finds the
 * control under the pointer, tells it and the one just left through OnDragOver, and sets the
 * cursor from the answer. Whichever way a drag ends, endGrab clears the state and gives the
 * pointer back.
 */
#include "toolkit/graphics/xlib.h"

#include "toolkit/controls/dragdrop.h"

#include <initializer_list>

#include "toolkit/forms/application.h"
#include "toolkit/forms/form.h"

namespace {

struct Drag {
    TControl* source = nullptr;
    TForm* form = nullptr;
    // The form's window as the root window holds it: its own, or the frame a window manager put it in.
    Window topLevel = 0;
    GtkWidget* grabber = nullptr;
    TControl* target = nullptr;
    bool accepted = false;
    TCursor cursor = crDefault;
    guint32 time = GDK_CURRENT_TIME;
};

Drag drag;

const GdkEventMask kGrabEvents =
    static_cast<GdkEventMask>(GDK_POINTER_MOTION_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_PRESS_MASK);

// The cursor theme's drag-and-drop cursors, the ones GTK's own drags show; the core font's where the
// theme has none.
GdkCursor* themedCursor(std::initializer_list<const char*> names, GdkCursorType fallback) {
    // gdk_cursor_new_from_name gives null for a name the theme lacks, so the names are tried in
    // order of preference.
    for (const char* name : names) {
        if (GdkCursor* cursor = gdk_cursor_new_from_name(gdk_display_get_default(), name)) return cursor;
    }
    return gdk_cursor_new(fallback);
}

GdkCursor* cursorFor(TCursor cursor) {
    // Both cursors are made on the first call and kept for good, so callers must not unref them.
    // Any value other than crDrag gets the refusing one.
    static GdkCursor* accepted = themedCursor({"dnd-move", "grabbing"}, GDK_FLEUR);
    static GdkCursor* refused = themedCursor({"dnd-no-drop", "no-drop", "not-allowed"}, GDK_X_CURSOR);
    return cursor == crDrag ? accepted : refused;
}

// Climbs to the outermost parent. The result is null when that is not a form, and BeginAutoDrag
// then starts nothing.
TForm* formOf(TControl* control) {
    TControl* top = control;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<TForm*>(top);
}

TControl* controlAt(TWinControl* container, int x, int y) {
    // Backwards, so that where controls overlap the last-placed one wins.
    for (int i = container->ControlCount() - 1; i >= 0; --i) {
        TControl* child = container->Controls(i);
        if (!child->Visible()) continue;
        // The right and bottom edges are outside: with Left 10 and Width 20, x from 10 to 29 is a
        // hit.
        if (x < child->Left() || y < child->Top() || x >= child->Left() + child->Width() ||
            y >= child->Top() + child->Height()) {
            continue;
        }
        auto* inner = dynamic_cast<TWinControl*>(child);
        // The point becomes relative to the child. The search does not come back to siblings
        // underneath: a container with no child at the point is itself the answer.
        if (inner && inner->ChildArea()) return controlAt(inner, x - child->Left(), y - child->Top());
        return child;
    }
    return container;
}

// The screen point in the form's client coordinates. Asks the X server, so once per event.
TPoint formPointOf(TForm& form, TPoint screen) {
    gint x = 0, y = 0;
    gdk_window_get_origin(form.ClientWindow(), &x, &y);
    return TPoint{screen.X - x, screen.Y - y};
}

// Climbs from the form's own window until the parent is the root. The result is 0 without a native
// window or when a query fails, and formShowsAt then answers no for every point.
Window topLevelOf(TForm& form) {
    GdkWindow* own = gtk_widget_get_window(form.Widget());
    if (!own) return 0;
    Display* dpy = GDK_WINDOW_XDISPLAY(own);
    Window window = GDK_WINDOW_XID(own);
    // A window manager may drop a frame while we walk up through it.
    gdk_error_trap_push();
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        const bool known = XQueryTree(dpy, window, &root, &parent, &children, &count) != 0;
        if (children) XFree(children);
        if (!known || parent == root || parent == 0) {
            if (!known) window = 0;
            break;
        }
        window = parent;
    }
    gdk_error_trap_pop();
    return window;
}

// Whether the form is what the screen shows at the point, not another window lying over it there.
bool formShowsAt(Window topLevel, TPoint screen) {
    if (!topLevel) return false;
    Display* dpy = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Window root = GDK_ROOT_WINDOW();
    int x = 0, y = 0;
    Window shown = 0;
    // Root to root leaves the point unchanged; the call is made for `shown`, the direct child of
    // the root at that point. With a reparenting window manager that is the frame, hence the
    // comparison with `topLevel` and not the form's own window.
    if (!XTranslateCoordinates(dpy, root, root, screen.X, screen.Y, &x, &y, &shown)) return false;
    return shown == topLevel;
}

TControl* targetAt(TForm& form, TPoint formPoint) {
    if (formPoint.X < 0 || formPoint.Y < 0 || formPoint.X >= form.ClientWidth() || formPoint.Y >= form.ClientHeight())
        return nullptr;
    return controlAt(&form, formPoint.X, formPoint.Y);
}

// The point in `control`'s own coordinates, from the form's client coordinates.
TPoint pointIn(TControl* control, TPoint formPoint) {
    // Stops at the form, whose own Left and Top are not subtracted. For a control at (10, 5) in a
    // panel at (100, 50), the form point (120, 60) becomes (10, 5).
    for (TControl* c = control; c && c->Parent(); c = c->Parent()) {
        formPoint.X -= c->Left();
        formPoint.Y -= c->Top();
    }
    return formPoint;
}

void showCursor(TCursor cursor) {
    // Grabbing again from the same client replaces the cursor of the running grab; the test saves
    // that request on motions that change nothing.
    if (cursor == drag.cursor) return;
    drag.cursor = cursor;
    gdk_pointer_grab(gtk_widget_get_window(drag.grabber), FALSE, kGrabEvents, nullptr, cursorFor(cursor), drag.time);
}

bool askDragOver(TControl* target, TPoint at, TDragState state) {
    if (!target->OnDragOver) return false;
    bool accept = true;
    target->OnDragOver(target, drag.source, at.X, at.Y, state, accept);
    return accept;
}

// Asks the control under the pointer and shows the answer; where another window covers the form
// no control is under it.
void dragTo(TPoint screen) {
    const TPoint formPoint = formPointOf(*drag.form, screen);
    TControl* target = formShowsAt(drag.topLevel, screen) ? targetAt(*drag.form, formPoint) : nullptr;
    // The old target hears the leave before the new one hears the enter, and its answer is
    // ignored.
    if (target != drag.target && drag.target) askDragOver(drag.target, pointIn(drag.target, formPoint), dsDragLeave);
    TDragState state = target == drag.target ? dsDragMove : dsDragEnter;
    // Stored before the handler runs, so that if it throws, CancelDrag sends the leave to this
    // control.
    drag.target = target;
    drag.accepted = target && askDragOver(target, pointIn(target, formPoint), state);
    showCursor(drag.accepted ? crDrag : crNoDrop);
}

void endGrab() {
    GtkWidget* grabber = drag.grabber;
    // Cleared before the teardown, so a CancelDrag reached from a signal on the way finds no
    // source and returns.
    drag = Drag{};
    if (!grabber) return;
    gtk_grab_remove(grabber);
    gdk_pointer_ungrab(GDK_CURRENT_TIME);
    gtk_widget_destroy(grabber);
}

void drop(TPoint screen) {
    // Asks once more at the release point, so the answer belongs to that point and not to the last
    // motion.
    dragTo(screen);
    const TPoint formPoint = formPointOf(*drag.form, screen);
    // Copied out because endGrab resets `drag`.
    TControl* target = drag.target;
    TControl* source = drag.source;
    bool accepted = drag.accepted;
    TPoint at = target ? pointIn(target, formPoint) : TPoint{};
    if (target) askDragOver(target, at, dsDragLeave);
    // The grab ends before OnDragDrop runs, so that handler has the pointer free and Dragging() is
    // already false in it.
    endGrab();
    // `accepted` is only true with a target, so the pointer needs no test of its own.
    if (accepted && target->OnDragDrop) target->OnDragDrop(target, source, at.X, at.Y);
}

TPoint rootPoint(double x, double y) {
    return TPoint{static_cast<int>(x), static_cast<int>(y)};
}

// A handler that throws ends the drag first: the error dialog needs the pointer.
template <class Fn>
void cancellingOnError(Fn&& fn) {
    try {
        fn();
    } catch (...) {
        CancelDrag();
        throw;
    }
}

void dragMoved(const GdkEventMotion& event) {
    if (!drag.source) return;
    // Kept for the grabs in showCursor: X refuses one whose time is earlier than the last grab's.
    drag.time = event.time;
    cancellingOnError([&] { dragTo(rootPoint(event.x_root, event.y_root)); });
}

void dragReleased(const GdkEventButton& event) {
    // Releasing another button leaves the drag running.
    if (!drag.source || event.button != 1) return;
    drag.time = event.time;
    cancellingOnError([&] { drop(rootPoint(event.x_root, event.y_root)); });
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer) {
    Application->Dispatch([&] { dragMoved(*event); });
    return TRUE;
}

gboolean onRelease(GtkWidget*, GdkEventButton* event, gpointer) {
    Application->Dispatch([&] { dragReleased(*event); });
    return TRUE;
}

// Once the grab is lost no release can be counted on to end the drag, so it is cancelled here.
gboolean onGrabBroken(GtkWidget*, GdkEvent*, gpointer) {
    Application->Dispatch([] { CancelDrag(); });
    return TRUE;
}

}  // namespace

void BeginAutoDrag(TControl* source, TPoint screen, guint32 time) {
    // An earlier drag must end before its fields are overwritten, or its target would miss the
    // leave and its grabber would never be destroyed.
    CancelDrag();
    TForm* form = formOf(source);
    if (!form) return;
    drag.source = source;
    drag.form = form;
    drag.topLevel = topLevelOf(*form);
    drag.time = time;
    // GTK holds the invisible window's reference until gtk_widget_destroy.
    drag.grabber = gtk_invisible_new();
    gtk_widget_add_events(drag.grabber, kGrabEvents);
    g_signal_connect(drag.grabber, "motion-notify-event", G_CALLBACK(onMotion), nullptr);
    g_signal_connect(drag.grabber, "button-release-event", G_CALLBACK(onRelease), nullptr);
    g_signal_connect(drag.grabber, "grab-broken-event", G_CALLBACK(onGrabBroken), nullptr);
    // Showing the widget realizes it, which gives it the window the pointer grab needs.
    gtk_widget_show(drag.grabber);
    gtk_grab_add(drag.grabber);
    // Matches the cursor the grab starts with, so showCursor grabs again only if the first answer
    // is a refusal.
    drag.cursor = crDrag;
    GdkGrabStatus status =
        gdk_pointer_grab(gtk_widget_get_window(drag.grabber), FALSE, kGrabEvents, nullptr, cursorFor(crDrag), time);
    // Without the grab the motions and the release might go elsewhere, so the drag is dropped
    // before any control is asked.
    if (status != GDK_GRAB_SUCCESS) {
        endGrab();
        return;
    }
    // The drag starts at once: the pressed control is asked first.
    dragTo(screen);
}

bool Dragging() {
    return drag.source != nullptr;
}

TControl* DragSource() {
    return drag.source;
}

TControl* DragTarget() {
    return drag.target;
}

TCursor DragCursor() {
    return drag.source ? drag.cursor : crDefault;
}

void CancelDrag() {
    if (!drag.source) return;
    TControl* target = drag.target;
    TPoint at{};
    // No pointer position is known here, so the target gets the leave at (0, 0).
    if (target) askDragOver(target, at, dsDragLeave);
    endGrab();
}

void DragControlDestroyed(TControl* control) {
    if (!drag.source) return;
    // A dying target is forgotten without a leave event. If it was neither source nor form, the
    // drag goes on and the next motion looks for a new target.
    if (control == drag.target) drag.target = nullptr;
    if (control == drag.source || control == drag.form) endGrab();
}

TControl* FindDragTarget(TForm& form, TPoint screen) {
    // Needs no running drag, so it looks up the top-level window on each call instead of using
    // `drag.topLevel`.
    return formShowsAt(topLevelOf(form), screen) ? targetAt(form, formPointOf(form, screen)) : nullptr;
}
