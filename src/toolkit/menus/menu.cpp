/*
 * Puts menu items into a GTK menu shell and opens and closes popup menus. Add and Remove keep
 * three things in step: the list, the item's pointer back to the menu, and the shell, which
 * TMenuItem::AttachTo changes. For a popup, GTK calls back through onPlace for the position and
 * onDeactivate at closing, and both reach the object by way of Application->Dispatch.
 */
#include "toolkit/menus/menu.h"

#include <algorithm>

#include "toolkit/forms/application.h"

namespace {

void onDeactivate(GtkMenuShell*, gpointer self) {
    Application->Dispatch([&] { static_cast<TPopupMenu*>(self)->DoDeactivate(); });
}

void onPlace(GtkMenu*, gint* x, gint* y, gboolean* pushIn, gpointer self) {
    *pushIn = TRUE;
    Application->Dispatch([&] { static_cast<TPopupMenu*>(self)->DoPlace(*x, *y); });
}

}  // namespace

TMenu::TMenu(TComponent* AOwner, GtkWidget* shell) : TComponent(AOwner), shell_(shell) {
    g_object_ref_sink(shell_);
}

TMenu::~TMenu() {
    while (!items_.empty()) Remove(items_.back());
    // The items have left by now; destroying the shell around them would destroy widgets their
    // TMenuItem objects still use.
    gtk_widget_destroy(shell_);
    g_object_unref(shell_);
}

TMenuItem* TMenu::Items(int index) const {
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

void TMenu::Add(TMenuItem* item) {
    // Takes the item out of its former place first, so adding it again to the same menu moves it
    // to the end.
    item->Detach();
    item->menu_ = this;
    items_.push_back(item);
    item->AttachTo(shell_, -1);
}

void TMenu::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->menu_ = nullptr;
    item->AttachTo(nullptr, -1);
}

void TMenu::AddLoadedChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item) return TComponent::AddLoadedChild(child);
    Add(item);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner, gtk_menu_bar_new()) {}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner, gtk_menu_new()) {
    gtk_widget_set_name(Widget(), "tintlifter-menu");
    g_signal_connect(Widget(), "deactivate", G_CALLBACK(onDeactivate), this);
}

void TPopupMenu::Popup() {
    gint x = 0, y = 0;
    gdk_display_get_pointer(gdk_display_get_default(), nullptr, &x, &y, nullptr);
    Popup(x, y);
}

void TPopupMenu::Popup(int X, int Y) {
    // Stored before gtk_menu_popup, which asks for the position through onPlace and DoPlace.
    popupX_ = X;
    popupY_ = Y;
    guint button = 0;
    if (GdkEvent* event = gtk_get_current_event()) {
        // Stays 0 when something other than a button press opens the menu, such as a key.
        if (event->type == GDK_BUTTON_PRESS) button = event->button.button;
        gdk_event_free(event);
    }
    gtk_menu_popup(GTK_MENU(Widget()), nullptr, nullptr, onPlace, this, button, gtk_get_current_event_time());
}

void TPopupMenu::DoPlace(int& x, int& y) {
    x = popupX_;
    y = popupY_;
}

void TPopupMenu::Close() {
    // GTK emits "deactivate" here too, so closing from code also ends in OnClose.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(Widget()));
}

void TPopupMenu::DoDeactivate() {
    if (OnClose) OnClose(this);
}

void TPopupMenu::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnClose") {
        AssignEvent(OnClose, handler, name);
    } else {
        TMenu::SetEvent(name, handler);
    }
}
