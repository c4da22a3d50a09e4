/*
 * Connects the replaceable functions to the real dialogs and to GLib timeouts, in one set shared
 * by the whole process. Callers go through Seams() each time, so a replaced member takes effect at
 * the next call.
 */
#include "toolkit/services/seams.h"

#include <gtk/gtk.h>

#include "toolkit/dialogs/colordialog.h"
#include "toolkit/dialogs/errordialog.h"
#include "toolkit/dialogs/filedialog.h"
#include "toolkit/dialogs/inputbox.h"
#include "toolkit/forms/form.h"

namespace {

gboolean onTimeout(gpointer tick) {
    (*static_cast<std::function<void()>*>(tick))();
    return TRUE;
}

void deleteTick(gpointer tick) {
    delete static_cast<std::function<void()>*>(tick);
}

TTimerHandle realStartTimer(unsigned intervalMs, std::function<void()> tick) {
    auto* callback = new std::function<void()>(std::move(tick));
    // The callback moves to the heap to outlive this call; removing the source runs deleteTick,
    // which frees it.
    return g_timeout_add_full(G_PRIORITY_DEFAULT, intervalMs, onTimeout, callback, deleteTick);
}

void realStopTimer(TTimerHandle handle) {
    g_source_remove(handle);
}

TSeams realSeams() {
    TSeams seams;
    seams.ErrorDialog = RunErrorDialog;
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
    // Assigns into the existing object, so references obtained earlier from Seams() stay valid.
    Seams() = realSeams();
}
