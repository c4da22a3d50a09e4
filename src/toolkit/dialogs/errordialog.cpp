#include "toolkit/dialogs/errordialog.h"

#include <gtk/gtk.h>

#include "toolkit/controls/wrapanywhere.h"
#include "toolkit/forms/application.h"

namespace {

// The monitor the dialog will stand on: its parent's, or the first where it has none.
GdkRectangle dialogMonitor(GtkWindow* dialog, GtkWindow* parent) {
    GdkScreen* screen = gtk_window_get_screen(dialog);
    GdkWindow* over = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
    GdkRectangle monitor{};
    gdk_screen_get_monitor_geometry(screen, over ? gdk_screen_get_monitor_at_window(screen, over) : 0, &monitor);
    return monitor;
}

// However long the message, OK and Cancel stay on the screen: it wraps inside words too (no wider
// than half the screen, as GTK wraps labels), and what would not fit in half the monitor's height
// scrolls.
void fitMessage(GtkMessageDialog* dialog, GtkWindow* parent, const std::string& text) {
    GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    GtkWidget* label = children && GTK_IS_LABEL(children->data) ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    if (!label) return;
    const GdkRectangle monitor = dialogMonitor(GTK_WINDOW(dialog), parent);
    WrapAnywhere(GTK_LABEL(label), text, monitor.width / 2);
    GtkRequisition size{};
    gtk_widget_size_request(label, &size);
    const int room = monitor.height / 2;
    if (size.height <= room) return;
    g_object_ref(label);
    gtk_container_remove(GTK_CONTAINER(area), label);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scroller), label);
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(gtk_bin_get_child(GTK_BIN(scroller))), GTK_SHADOW_NONE);
    g_object_unref(label);
    gtk_widget_set_size_request(scroller, -1, room);
    gtk_box_pack_start(GTK_BOX(area), scroller, TRUE, TRUE, 0);
    gtk_box_reorder_child(GTK_BOX(area), scroller, 0);
    gtk_widget_show_all(scroller);
}

}  // namespace

bool RunErrorDialog(const std::string& caption, const std::string& text) {
    GtkWindow* parent = Application->DialogParent();
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK_CANCEL, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    fitMessage(GTK_MESSAGE_DIALOG(dialog), parent, text);
    // Before the main window shows there is nothing to centre on, and the screen's corner is no place for it.
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return response == GTK_RESPONSE_OK;
}
