#include "toolkit/services/clipboard.h"

#include <gtk/gtk.h>

namespace {

GtkClipboard* clipboardSelection() {
    return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

}  // namespace

void TClipboard::SetAsText(const std::string& text) {
    GtkClipboard* clipboard = clipboardSelection();
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    // Every new content forgets what may be stored, so this is said again after each set.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

std::string TClipboard::AsText() const {
    gchar* text = gtk_clipboard_wait_for_text(clipboardSelection());
    if (!text) return {};
    std::string result(text);
    g_free(text);
    return result;
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

void StoreClipboard() {
    gtk_clipboard_store(clipboardSelection());
}
