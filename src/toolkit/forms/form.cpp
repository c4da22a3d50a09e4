/*
 * Ties a form to its GTK window: a vertical box with an optional menu bar above a fixed client
 * area that holds the controls. GTK signals reach the Do... methods through Application->Dispatch,
 * so exceptions never enter GTK. Settings made before the native window exists are stored and
 * applied again on realize. Size flows from SetBounds into clientHeight_ and from there to GTK
 * through the client area's size request. A form is loaded by InitForm, shown by ApplyVisible or
 * RunModal, and freed by Release from an idle callback.
 */
#include "toolkit/forms/form.h"

#include "toolkit/forms/application.h"
#include "toolkit/forms/formloader.h"
#include "toolkit/forms/teardown.h"
#include "toolkit/graphics/canvas.h"
#include "toolkit/menus/menu.h"
#include "toolkit/resources/pictures.h"
#include "toolkit/services/seams.h"

namespace {

// GTK never destroys a window by itself: closing is the form's decision, even when its handler fails.
gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoDeleteEvent(); });
    return TRUE;
}

// The native window was destroyed by another client; GTK destroys the widget after this.
gboolean onDestroyEvent(GtkWidget*, GdkEvent*, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoDestroyEvent(); });
    return FALSE;
}

// FALSE lets GTK go on with its own handling of the new size and position.
gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoConfigure(); });
    return FALSE;
}

void onRealize(GtkWidget*, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoRealize(); });
}

void onClientSizeRequest(GtkWidget*, GtkRequisition* requisition, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoClientSizeRequest(requisition); });
}

void onRealizedBackground(GtkWidget*, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoBackgroundSet(); });
}

void onStyleBackground(GtkWidget*, GtkStyle*, gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoBackgroundSet(); });
}

// FALSE removes the idle source after this single run. The form may be gone by then, so self must
// not be used after Dispatch.
gboolean onRelease(gpointer self) {
    Application->Dispatch([&] { static_cast<TForm*>(self)->DoRelease(); });
    return FALSE;
}

// The layouts are laid out in pixels for this font; with the theme's larger one the captions would not
// fit their designed boxes. Fonts still follow the screen's resolution.
void useDesignFont() {
    // A static initialised by a call, so the style is parsed once per process, when the first form
    // is built.
    static const bool parsed = [] {
        gtk_rc_parse_string(
            "style \"tintlifter-design-font\" { font_name = \"Sans 8\" }\n"
            "widget \"tintlifter-form*\" style \"tintlifter-design-font\"\n"
            "widget \"*.tintlifter-menu*\" style \"tintlifter-design-font\"\n");
        return true;
    }();
    (void)parsed;
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    build();
}

// Builds the widget tree and connects the signals. Nothing is realized here, so the native window
// comes later, from HandleNeeded.
void TForm::build() {
    useDesignFont();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Must keep matching the widget pattern in useDesignFont, or the form loses its design font.
    gtk_widget_set_name(window, "tintlifter-form");
    box_ = gtk_vbox_new(FALSE, 0);
    client_ = gtk_fixed_new();
    // Gives the client area a GdkWindow of its own, which ClientWindow returns and the canvas
    // draws on.
    gtk_fixed_set_has_window(GTK_FIXED(client_), TRUE);
    // Packed from the end, while SetMenu packs the menu bar from the start, so the bar lands on
    // top although it is added later.
    gtk_box_pack_end(GTK_BOX(box_), client_, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box_);
    gtk_widget_show(client_);
    gtk_widget_show(box_);
    // Connected after GTK's own handler, so DoClientSizeRequest overwrites the size computed from
    // the children.
    g_signal_connect_after(client_, "size-request", G_CALLBACK(onClientSizeRequest), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDeleteEvent), this);
    g_signal_connect(window, "destroy-event", G_CALLBACK(onDestroyEvent), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(onConfigure), this);
    g_signal_connect_after(window, "realize", G_CALLBACK(onRealize), this);
    SetWidget(window, client_);
    SetVisible(false);
    ListenToKeys();
    // There is no native window yet, so this sets only the resizable and decorated flags;
    // DoRealize repeats the call for the rest.
    applyHints();
}

TForm::~TForm() {
    // Lives to the end of the destructor, so signals from dying widgets don't reach handlers of a
    // half-destroyed form.
    TTeardown teardown;
    // The controls go first: their widgets live inside the window.
    DestroyComponents();
    // A release still waiting in the idle queue would otherwise run with a pointer to a deleted
    // form.
    if (releaseSource_) g_source_remove(releaseSource_);
    // Application is null once the application object is gone. For the main form this call also
    // ends the event loop.
    if (Application) Application->formDestroyed(this);
}

// An error in the description leaves this method as an exception. One thrown by OnCreate is shown
// in the error dialog instead, and the caller carries on with the loaded form.
void TForm::InitForm(const TFormClass& formClass) {
    LoadFormDescription(*this, formClass);
    Application->Dispatch([&] {
        if (OnCreate) OnCreate(this);
    });
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    gtk_window_set_title(WindowWidget(), caption_.c_str());
}

void TForm::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    applyHints();
}

void TForm::SetBorderIcons(const TBorderIcons& icons) {
    borderIcons_ = icons;
    applyHints();
}

void TForm::SetFormStyle(TFormStyle style) {
    formStyle_ = style;
    gtk_window_set_keep_above(WindowWidget(), style == fsStayOnTop || style == fsSystemStayOnTop);
}

void TForm::SetOverrideRedirect(bool value) {
    overrideRedirect_ = value;
    // Before the window is realized the value is only stored, and DoRealize passes it on.
    if (GdkWindow* native = gtk_widget_get_window(Widget())) gdk_window_set_override_redirect(native, value);
}

// Translates border style and icons into window manager hints. It starts from both stored fields
// each time, so the setters may come in any order. A bsDialog form with only the system menu can
// be moved and closed, but not resized, minimized or maximized.
void TForm::applyHints() {
    GtkWindow* window = WindowWidget();
    bool sizeable = borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin;
    gtk_window_set_resizable(window, sizeable);
    gtk_window_set_decorated(window, borderStyle_ != bsNone);
    GdkWindow* native = gtk_widget_get_window(Widget());
    // Functions and decorations are properties of the native window. For bsNone they are left
    // alone, as setting decorations would bring back the frame just switched off.
    if (!native || borderStyle_ == bsNone) return;
    int functions = GDK_FUNC_MOVE;
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
    if (borderIcons_.SystemMenu) {
        functions |= GDK_FUNC_CLOSE;
        decorations |= GDK_DECOR_MENU;
    }
    if (borderIcons_.Minimize) {
        functions |= GDK_FUNC_MINIMIZE;
        decorations |= GDK_DECOR_MINIMIZE;
    }
    // Maximizing changes the size, so the icon has an effect only on a sizeable border.
    if (borderIcons_.Maximize && sizeable) {
        functions |= GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_MAXIMIZE;
    }
    if (sizeable) {
        functions |= GDK_FUNC_RESIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    gdk_window_set_functions(native, static_cast<GdkWMFunction>(functions));
    gdk_window_set_decorations(native, static_cast<GdkWMDecoration>(decorations));
}

void TForm::SetClientHeight(int value) {
    // Height includes the menu bar at its designed height, which SetBounds takes off again: 300
    // comes back out as a clientHeight_ of 300, with or without a menu.
    SetBounds(Left(), Top(), Width(), value + (menu_ ? kDesignedMenuHeight : 0));
}

// Takes the outer height in design terms. Whether a menu is set must be settled before the call,
// because it decides how much of the height is left for the client area.
void TForm::SetBounds(int left, int top, int width, int height) {
    clientHeight_ = height - (menu_ ? kDesignedMenuHeight : 0);
    StoreBounds(left, top, width, height);
    ApplyBounds();
}

// Height() counts the menu bar as designed; this asks GTK for the bar's real height, which can
// differ with font and theme. placeOnShow centres with it.
int TForm::ActualHeight() const {
    if (!menu_) return clientHeight_;
    // A fixed-size window gives the menu bar what it asks for.
    GtkRequisition menu{};
    gtk_widget_size_request(menu_->Widget(), &menu);
    return clientHeight_ + menu.height;
}

void TForm::ApplyBounds() {
    gtk_window_move(WindowWidget(), Left(), Top());
    // The size isn't handed to the window. The queued resize makes GTK ask the client area again,
    // and DoClientSizeRequest answers with the new values.
    gtk_widget_queue_resize(client_);
}

// Keeps the client height and lets the outer height change. A form loaded with ClientHeight 300
// has Height 300 until its menu is set; then Height is 300 + kDesignedMenuHeight and the client
// area still has 300.
void TForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) return;
    int client = clientHeight_;
    if (menu_) gtk_container_remove(GTK_CONTAINER(box_), menu_->Widget());
    menu_ = menu;
    if (menu_) {
        gtk_box_pack_start(GTK_BOX(box_), menu_->Widget(), FALSE, FALSE, 0);
        gtk_widget_show(menu_->Widget());
    }
    SetBounds(Left(), Top(), Width(), client + (menu_ ? kDesignedMenuHeight : 0));
}

void TForm::SetActiveControl(TWinControl* control) {
    activeControl_ = control;
    // On a hidden form the control is only remembered; ApplyVisible focuses it at the first show.
    if (control && Visible()) control->SetFocus();
}

void TForm::SetIcon(const std::string& pictureName) {
    // With null the window has no icon of its own and falls back to the default one set by
    // TApplication::Initialize.
    gtk_window_set_icon(WindowWidget(), pictureName.empty() ? nullptr : LoadPicture(pictureName));
}

void TForm::HandleNeeded() {
    if (handleCreated_) return;
    // Set before realizing, because handlers run from there may ask for the handle again and must
    // find this method done.
    handleCreated_ = true;
    gtk_widget_realize(Widget());
    createHandles(this);
}

// Goes depth first and creates a parent's handle before those of its children. Controls that are
// no TWinControl have no children to descend into.
void TForm::createHandles(TWinControl* control) {
    control->CreateHandle();
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        if (auto* win = dynamic_cast<TWinControl*>(child)) {
            createHandles(win);
        } else {
            child->CreateHandle();
        }
    }
}

GdkWindow* TForm::ClientWindow() {
    HandleNeeded();
    // Realizing the toplevel does not realize its children, so the client area needs its own call
    // before it has a window.
    gtk_widget_realize(client_);
    return gtk_widget_get_window(client_);
}

// Created on first use, which forces the native windows into being even while the form is hidden.
TCanvas& TForm::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(ClientWindow());
    return *canvas_;
}

// The client area is exactly the form's client size, whatever its children ask for.
void TForm::DoClientSizeRequest(GtkRequisition* requisition) {
    requisition->width = ClientWidth();
    requisition->height = ClientHeight();
}

void TForm::DoRealize() {
    applyHints();
    if (overrideRedirect_) gdk_window_set_override_redirect(gtk_widget_get_window(Widget()), TRUE);
}

void TForm::DoConfigure() {
    gint x = 0, y = 0;
    gtk_window_get_position(WindowWidget(), &x, &y);
    // Only the position is taken over. StoreBounds records it without ApplyBounds, so a move by
    // the user isn't answered with another move request.
    StoreBounds(x, y, Width(), Height());
}

void TForm::DoDeleteEvent() {
    Close();
}

// Nothing is left to show: the main window's end is the program's, a modal run ends as if closed.
void TForm::DoDestroyEvent() {
    if (Application->MainForm() == this) {
        Application->Terminate();
    } else if (modal_) {
        modalResult_ = mrCancel;
    }
}

// Works out the position for each show. With the main form at left 100 and 800 wide, a form 300
// wide goes to 100 + 250 = 350. The main form can't be centred on itself and takes the screen
// instead. A position not handled here keeps the stored Left and Top.
void TForm::placeOnShow() {
    TForm* main = Application->MainForm();
    int left = Left(), top = Top();
    if (position_ == poMainFormCenter && main && main != this) {
        // The formula over the heights the windows really have on the screen.
        left = main->Left() + (main->Width() - Width()) / 2;
        top = main->Top() + (main->ActualHeight() - ActualHeight()) / 2;
    } else if (position_ == poScreenCenter || position_ == poDesktopCenter ||
               (position_ == poMainFormCenter && (!main || main == this))) {
        GdkScreen* screen = gtk_window_get_screen(WindowWidget());
        left = (gdk_screen_get_width(screen) - Width()) / 2;
        top = (gdk_screen_get_height(screen) - Height()) / 2;
    }
    // Calls the base version by name, so clientHeight_ is not worked out anew from the outer
    // height.
    TControl::SetBounds(left, top, Width(), Height());
    gtk_window_move(WindowWidget(), left, top);
}

void TForm::ApplyVisible() {
    if (!Visible()) {
        gtk_widget_hide(Widget());
        return;
    }
    // Handles come first, then the place, then the focus, and only then is the window shown, so it
    // appears where it belongs with the right control active. OnShow runs last, at every show.
    HandleNeeded();
    placeOnShow();
    if (!shownOnce_) {
        shownOnce_ = true;
        if (activeControl_) activeControl_->SetFocus();
    }
    gtk_widget_show(Widget());
    if (OnShow) OnShow(this);
}

TModalResult TForm::ShowModal() {
    // A form already on the screen, or already in a modal run, is refused before the seam is
    // called.
    if (modal_ || Visible()) throw EInvalidOperation("Cannot make a visible window modal");
    return Seams().ShowModal(*this);
}

// Runs a nested event loop until modalResult_ is set and OnClose agrees. Other windows keep
// painting meanwhile, since HandleMessage serves the whole program. The form is hidden at the end
// but not freed, so the caller can still read its controls.
TModalResult TForm::RunModal() {
    TForm* main = Application->MainForm();
    if (main && main != this) gtk_window_set_transient_for(WindowWidget(), main->WindowWidget());
    gtk_window_set_modal(WindowWidget(), TRUE);
    modal_ = true;
    // Reset before Show, because an OnShow handler may already close the form, and that result has
    // to survive.
    modalResult_ = mrNone;
    Show();
    // painted now, ahead of what the grab has the other windows redraw (their spin boxes, for one)
    gdk_window_process_updates(gtk_widget_get_window(Widget()), TRUE);
    for (;;) {
        // The end of the program closes the modal run too, or the outer loop would never get to
        // see it.
        if (Application->Terminated()) modalResult_ = mrCancel;
        if (modalResult_ == mrNone) {
            Application->HandleMessage();
            continue;
        }
        TCloseAction action = caHide;
        // Gives false when OnClose throws, since Dispatch then returns an empty value. That counts
        // as a refusal, like caNone.
        bool closed = Application->Dispatch([&] {
            if (OnClose) OnClose(this, action);
            return true;
        });
        if (!closed || action == caNone) {
            // A refusal clears the result and the loop waits on: Close sets mrCancel, OnClose
            // answers caNone, and the form stays open. Once the program is terminating, the
            // refusal is ignored.
            if (!Application->Terminated()) modalResult_ = mrNone;
        }
        if (modalResult_ != mrNone) break;
    }
    // From here on Close takes the ordinary path again.
    modal_ = false;
    gtk_window_set_modal(WindowWidget(), FALSE);
    Hide();
    return modalResult_;
}

void TForm::Close() {
    // During a modal run this only records the wish to close; RunModal then asks OnClose, so the
    // handler isn't called twice.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    bool isMain = Application->MainForm() == this;
    // The handler gets this as its default and may change it. For the main form any answer but
    // caNone ends the program; other forms are hidden unless the handler says otherwise.
    TCloseAction action = isMain ? caFree : caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (isMain) {
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        gtk_window_iconify(WindowWidget());
    } else {
        Release();
    }
}

// Freed once the handler that asked for it has returned.
void TForm::Release() {
    Hide();
    // The check keeps a second call from queuing a second delete.
    if (!releaseSource_) releaseSource_ = g_idle_add(onRelease, this);
}

void TForm::DoRelease() {
    // Cleared first, because the destructor would otherwise try to remove the very source that is
    // running now.
    releaseSource_ = 0;
    delete this;
}

// Applies one property of the form description. Menu and ActiveControl name other components that
// may not be loaded yet, so only the names are kept until Loaded.
void TForm::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else if (name == "ClientWidth") {
        SetClientWidth(value.AsInteger());
    } else if (name == "ClientHeight") {
        SetClientHeight(value.AsInteger());
    } else if (name == "BorderStyle") {
        static const std::pair<const char*, TBorderStyle> styles[] = {
            {"bsNone", bsNone},     {"bsSingle", bsSingle},         {"bsSizeable", bsSizeable},
            {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
        SetBorderStyle(value.AsEnum(styles, "unknown border style"));
    } else if (name == "BorderIcons") {
        // Starts with every icon off, as the set lists the ones wanted: a set with only
        // biSystemMenu switches minimize and maximize off.
        TBorderIcons icons{false, false, false, false};
        for (const auto& icon : value.AsSet()) {
            if (icon == "biSystemMenu")
                icons.SystemMenu = true;
            else if (icon == "biMinimize")
                icons.Minimize = true;
            else if (icon == "biMaximize")
                icons.Maximize = true;
            else if (icon == "biHelp")
                icons.Help = true;
            else
                throw EComponentError("unknown border icon " + icon);
        }
        // Reached only when all names were known, so a bad one leaves the form's icons as they
        // were.
        SetBorderIcons(icons);
    } else if (name == "Position") {
        static const std::pair<const char*, TPosition> positions[] = {{"poDesigned", poDesigned},
                                                                      {"poDefault", poDefault},
                                                                      {"poScreenCenter", poScreenCenter},
                                                                      {"poDesktopCenter", poDesktopCenter},
                                                                      {"poMainFormCenter", poMainFormCenter},
                                                                      {"poOwnerFormCenter", poOwnerFormCenter}};
        SetPosition(value.AsEnum(positions, "unknown position"));
    } else if (name == "FormStyle") {
        // fsSystemStayOnTop has no entry, so it can be set from code but fails in a description.
        static const std::pair<const char*, TFormStyle> styles[] = {{"fsNormal", fsNormal},
                                                                    {"fsStayOnTop", fsStayOnTop}};
        SetFormStyle(value.AsEnum(styles, "unsupported form style"));
    } else if (name == "Menu") {
        pendingMenu_ = value.AsIdentifier();
    } else if (name == "ActiveControl") {
        pendingActiveControl_ = value.AsIdentifier();
    } else if (name == "Icon") {
        SetIcon(value.AsString());
    } else {
        TWinControl::SetProperty(name, value);
    }
}

// Binds the form's own three events; other names go on to TWinControl.
void TForm::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnCreate") {
        AssignEvent(OnCreate, handler, name);
    } else if (name == "OnClose") {
        AssignEvent(OnClose, handler, name);
    } else if (name == "OnShow") {
        AssignEvent(OnShow, handler, name);
    } else {
        TWinControl::SetEvent(name, handler);
    }
}

void TForm::AddLoadedChild(TComponent* child) {
    // Menus, dialogs, timers: owned by the form, not placed on it.
    if (!dynamic_cast<TControl*>(child)) return;
    TWinControl::AddLoadedChild(child);
}

// Resolves the names kept by SetProperty, now that the components they refer to exist. A component
// of the wrong type is reported like a missing one. A name is cleared only after it was applied.
void TForm::Loaded() {
    if (!pendingMenu_.empty()) {
        auto* menu = dynamic_cast<TMainMenu*>(FindComponent(pendingMenu_));
        if (!menu) throw EComponentError("Menu: no main menu named " + pendingMenu_);
        SetMenu(menu);
        pendingMenu_.clear();
    }
    if (!pendingActiveControl_.empty()) {
        auto* control = dynamic_cast<TWinControl*>(FindComponent(pendingActiveControl_));
        if (!control) throw EComponentError("ActiveControl: no control named " + pendingActiveControl_);
        SetActiveControl(control);
        pendingActiveControl_.clear();
    }
    TWinControl::Loaded();
}

void TForm::SetEraseBackground(bool value) {
    if (value == eraseBackground_) return;
    eraseBackground_ = value;
    if (!backgroundWatched_) {
        // The handlers are connected at the first change and stay. They look at the current flag
        // when they run, so switching back and forth needs no disconnecting and never stacks them.
        backgroundWatched_ = true;
        // GTK gives the window its style's background when it is realized and when its style changes
        g_signal_connect_after(Widget(), "realize", G_CALLBACK(onRealizedBackground), this);
        g_signal_connect_after(Widget(), "style-set", G_CALLBACK(onStyleBackground), this);
    }
    // Takes effect at once on a realized window; otherwise the realize handler does it later.
    DoBackgroundSet();
}

// With erasing off the window gets no background at all, so the X server leaves the old pixels in
// place when an area is exposed. GTK sets the style's background again on realize and on a style
// change, which is why this runs after both.
void TForm::DoBackgroundSet() {
    GtkWidget* window = Widget();
    if (!gtk_widget_get_realized(window)) return;
    if (eraseBackground_)
        gtk_style_set_background(gtk_widget_get_style(window), gtk_widget_get_window(window), GTK_STATE_NORMAL);
    else
        gdk_window_set_back_pixmap(gtk_widget_get_window(window), nullptr, FALSE);
}
