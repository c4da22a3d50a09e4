/*
 * Supplies the GTK and GLib versions of the replaceable functions and holds the one shared set of
 * them. Seams() builds the set at first use and returns a reference, so a caller can overwrite
 * single members; ResetSeams replaces them all.
 */
#include "toolkit/seams.h"

#include <gtk/gtk.h>

#include "toolkit/dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/inputbox.h"

namespace {

gboolean onTimeout(gpointer tick) {
    (*static_cast<std::function<void()>*>(tick))();
    // TRUE keeps the timeout repeating; FALSE would make GLib remove it after one tick.
    return TRUE;
}

void deleteTick(gpointer tick) {
    delete static_cast<std::function<void()>*>(tick);
}

bool realErrorDialog(const std::string& caption, const std::string& text) {
    GtkWindow* parent = Application->DialogParent();
    // The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK_CANCEL,
                                               "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    // Before the main window shows there is nothing to centre on, and the screen's corner is no place for it.
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the dialog by its window frame gives another response code, so it counts as Cancel.
    return response == GTK_RESPONSE_OK;
}

TTimerHandle realStartTimer(unsigned intervalMs, std::function<void()> tick) {
    auto* callback = new std::function<void()>(std::move(tick));
    // GLib calls deleteTick when the source is removed, which ties the heap copy's lifetime to the
    // timeout.
    return g_timeout_add_full(G_PRIORITY_DEFAULT, intervalMs, onTimeout, callback, deleteTick);
}

void realStopTimer(TTimerHandle handle) {
    g_source_remove(handle);
}

TSeams realSeams() {
    TSeams seams;
    seams.ErrorDialog = realErrorDialog;
    seams.ShowModal = [](TForm& form) { return form.RunModal(); };
    seams.StartTimer = realStartTimer;
    seams.StopTimer = realStopTimer;
    seams.FileDialog = RunFileDialog;
    seams.ColorDialog = RunColorDialog;
    seams.InputBox = RunInputBox;
    return seams;
}

}  // namespace

TSeams& Seams() {
    static TSeams seams = realSeams();
    return seams;
}

void ResetSeams() {
    Seams() = realSeams();
}
