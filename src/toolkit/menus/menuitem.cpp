/*
 * Stores a menu item's properties and mirrors them in a GTK widget that can be replaced and filled
 * again from the fields. The caption decides the kind of widget, so rebuild runs in the
 * constructor and whenever the caption turns into or out of a separator; other changes go to the
 * live widget. Add, Remove and Detach maintain the tree of items, and AttachTo moves the widget
 * between GTK shells. The item holds its own references to its widget and submenu, so both survive
 * leaving a shell.
 */
#include "toolkit/menus/menuitem.h"

#include <algorithm>

#include "toolkit/core/mnemonictext.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/teardown.h"
#include "toolkit/menus/menu.h"
#include "toolkit/resources/pictures.h"

namespace {

void onActivate(GtkMenuItem*, gpointer self) {
    Application->Dispatch([&] { static_cast<TMenuItem*>(self)->Click(); });
}

void insertInto(GtkWidget* shell, GtkWidget* widget, int position) {
    gtk_menu_shell_insert(GTK_MENU_SHELL(shell), widget, position);
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
    // The caption is still empty, so the first widget is an ordinary item, not a separator.
    rebuild();
}

TMenuItem::~TMenuItem() {
    TTeardown teardown;
    while (!items_.empty()) Remove(items_.back());
    // The holder drops its pointer to this item, and the widget leaves the shell while still
    // intact.
    Detach();
    if (widget_) {
        gtk_widget_destroy(widget_);
        g_object_unref(widget_);
    }
    // Separate from the widget's release, because a separator's submenu was never attached to the
    // widget.
    if (submenu_) g_object_unref(submenu_);
}

// A separator is another kind of GTK item, so the widget is replaced when the caption turns into "-".
void TMenuItem::rebuild() {
    GtkWidget* old = widget_;
    // -1 appends. For an item already in a shell the old index is looked up: the second of three
    // has index 1, and once the old widget is destroyed the new one goes in at 1.
    int position = -1;
    if (old && shell_) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(shell_));
        position = g_list_index(children, old);
        g_list_free(children);
    }
    if (IsLine()) {
        widget_ = gtk_separator_menu_item_new();
    } else {
        widget_ = gtk_image_menu_item_new_with_mnemonic("");
        gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget_), TRUE);
        g_signal_connect(widget_, "activate", G_CALLBACK(onActivate), this);
    }
    g_object_ref_sink(widget_);
    if (old) {
        // GTK destroys an item's submenu together with the item, so the submenu is taken off first
        // to be kept for the new widget.
        if (submenu_) gtk_menu_item_set_submenu(GTK_MENU_ITEM(old), nullptr);
        gtk_widget_destroy(old);
        g_object_unref(old);
    }
    if (shell_) insertInto(shell_, widget_, position);
    // A separator shows none of these, but the fields keep them, so they return when the caption
    // stops being "-".
    if (!IsLine()) {
        applyLabel();
        if (!bitmap_.empty()) SetBitmap(bitmap_);
        if (submenu_) gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), submenu_);
    }
    gtk_widget_set_sensitive(widget_, enabled_);
    // New GTK widgets start hidden, so a visible item has to be shown explicitly.
    if (visible_) gtk_widget_show(widget_);
}

void TMenuItem::applyLabel() {
    gtk_menu_item_set_use_underline(GTK_MENU_ITEM(widget_), TRUE);
    gtk_menu_item_set_label(GTK_MENU_ITEM(widget_), MnemonicText(caption_).c_str());
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget_));
    if (!GTK_IS_LABEL(label)) return;
    // A fresh list replaces the old one at each call, so an empty list is what takes the bold away
    // again.
    PangoAttrList* attributes = pango_attr_list_new();
    if (default_) pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    // The label holds its own reference to the list.
    pango_attr_list_unref(attributes);
}

void TMenuItem::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    bool wasLine = IsLine();
    caption_ = caption;
    // From "-" to "Open" needs another widget; from "Open" to "Close" only a new label.
    if (wasLine != IsLine()) {
        rebuild();
    } else if (!IsLine()) {
        applyLabel();
    }
}

void TMenuItem::SetBitmap(const std::string& pictureName) {
    // Kept even for a separator, for a later rebuild. That method passes bitmap_ itself, a
    // self-assignment std::string allows.
    bitmap_ = pictureName;
    if (IsLine()) return;
    GtkWidget* image = nullptr;
    if (!bitmap_.empty()) image = gtk_image_new_from_pixbuf(LoadPicture(bitmap_));
    // A null image removes the picture shown before.
    gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(widget_), image);
}

void TMenuItem::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (visible_) {
        gtk_widget_show(widget_);
    } else {
        gtk_widget_hide(widget_);
    }
}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    gtk_widget_set_sensitive(widget_, enabled_);
}

void TMenuItem::SetDefault(bool value) {
    if (value == default_) return;
    default_ = value;
    if (!IsLine()) applyLabel();
}

TMenuItem* TMenuItem::Items(int index) const {
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
}

// Makes the submenu when the first child is added. Under a separator it stays unattached until
// rebuild makes an ordinary item.
GtkWidget* TMenuItem::ensureSubmenu() {
    if (!submenu_) {
        submenu_ = gtk_menu_new();
        gtk_widget_set_name(submenu_, "tintlifter-menu");
        g_object_ref_sink(submenu_);
        if (!IsLine()) gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), submenu_);
    }
    return submenu_;
}

// At most one of the two holders is set, since both Add methods detach the item first. Each Remove
// clears its own pointer, so a second call does nothing.
void TMenuItem::Detach() {
    if (parent_) parent_->Remove(this);
    if (menu_) menu_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) {
    item->Detach();
    item->parent_ = this;
    items_.push_back(item);
    item->AttachTo(ensureSubmenu(), -1);
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // An item held elsewhere is left alone, and its parent_ stays as it is.
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    item->AttachTo(nullptr, -1);
}

void TMenuItem::AttachTo(GtkWidget* shell, int position) {
    // The shell drops its reference here; the one taken in rebuild keeps the widget alive. A null
    // shell leaves the item outside any menu.
    if (shell_) gtk_container_remove(GTK_CONTAINER(shell_), widget_);
    shell_ = shell;
    if (shell_) insertInto(shell_, widget_, position);
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

void TMenuItem::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else if (name == "Bitmap") {
        SetBitmap(value.AsString());
    } else if (name == "Visible") {
        SetVisible(value.AsBoolean());
    } else if (name == "Enabled") {
        SetEnabled(value.AsBoolean());
    } else if (name == "Default") {
        SetDefault(value.AsBoolean());
    } else {
        TComponent::SetProperty(name, value);
    }
}

void TMenuItem::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnClick") {
        AssignEvent(OnClick, handler, name);
    } else {
        TComponent::SetEvent(name, handler);
    }
}

void TMenuItem::AddLoadedChild(TComponent* child) {
    auto* item = dynamic_cast<TMenuItem*>(child);
    // Children that are not menu items are left to the base class.
    if (!item) return TComponent::AddLoadedChild(child);
    Add(item);
}
