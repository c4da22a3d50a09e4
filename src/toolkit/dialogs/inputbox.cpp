/*
 * Asks for one line of text in a modal dialog and returns it. InputBox is what callers use and
 * only forwards to the seam; RunInputBox builds the GTK dialog, runs it and destroys it. Both
 * return a plain string, so a caller can't tell Cancel from an OK on the unchanged default.
 */
#include "toolkit/dialogs/inputbox.h"

#include <gtk/gtk.h>

#include "toolkit/forms/application.h"
#include "toolkit/services/seams.h"

std::string InputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) {
    return Seams().InputBox(title, prompt, defaultText);
}

std::string RunInputBox(const std::string& title, const std::string& prompt, const std::string& defaultText) {
    GtkWindow* parent = Application->DialogParent();
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        title.c_str(), parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_NO_SEPARATOR),
        GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    // Needed for Enter in the field, which activates whatever button is the default.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    GtkWidget* box = gtk_vbox_new(FALSE, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    GtkWidget* label = gtk_label_new(prompt.c_str());
    gtk_misc_set_alignment(GTK_MISC(label), 0, 0.5);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), defaultText.c_str());
    // Enter in the field is OK, as in every input box.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), box, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    gtk_widget_grab_focus(entry);

    // Starts as the default, so any response but OK returns it. The entry owns its text, so it is
    // copied before the dialog is destroyed.
    std::string answer = defaultText;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) answer = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return answer;
}
