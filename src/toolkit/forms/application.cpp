/*
 * Runs the GTK event loop for the program and turns escaped exceptions into an error dialog.
 * Initialize has to succeed before forms are created, as widgets need an open display. The first
 * form created becomes the main form; its destruction ends the loop through Terminate, just as
 * closing it does. Run and modal forms both take their events from HandleMessage.
 */
#include "toolkit/forms/application.h"

#include <cstdio>
#include <unistd.h>

#include "toolkit/forms/form.h"
#include "toolkit/graphics/screen.h"
#include "toolkit/resources/pictures.h"
#include "toolkit/services/clipboard.h"
#include "toolkit/services/seams.h"

TApplication* Application = new TApplication();

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Never ended again: while the forms are destroyed, Dispatch drops the signals their widgets
    // still emit.
    BeginTeardown();
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (initialized_) return;
    if (!gtk_init_check(nullptr, nullptr)) throw EInvalidOperation("cannot open display");
    initialized_ = true;
    InitScreen();
    gtk_window_set_default_icon(LoadPicture("MAINICON"));
}

void TApplication::formDestroyed(TForm* form) {
    // Only the main form's end stops the program.
    if (form != mainForm_) return;
    mainForm_ = nullptr;
    Terminate();
}

void TApplication::formCreated(TForm* form) {
    if (mainForm_) return;
    mainForm_ = form;
    form->HandleNeeded();
}

GtkWindow* TApplication::DialogParent() const {
    return mainForm_ && mainForm_->Visible() ? mainForm_->WindowWidget() : nullptr;
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    while (!terminated_) HandleMessage();
    // What we copied stays on the clipboard after we are gone, where a clipboard manager runs.
    StoreClipboard();
}

void TApplication::Terminate() {
    terminated_ = true;
    // Wakes a loop that waits for the next event.
    g_main_context_wakeup(nullptr);
}

void TApplication::ProcessMessages() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void TApplication::HandleMessage() {
    gtk_main_iteration_do(TRUE);
}

std::string TApplication::ErrorDialogText(const std::string& message) {
    std::string text = message;
    // "Disk full" gains a full stop, "Disk full." stays as it is, and an empty message gets none.
    if (!text.empty() && text.back() != '.') text += '.';
    return text + "\n\n" + "Press OK to ignore and risk data corruption." + "\n" + "Press Cancel to kill the program.";
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown exception";
    }
    ShowException(message);
}

void TApplication::ShowException(const std::string& message) noexcept {
    bool ok = false;
    try {
        ok = Seams().ErrorDialog(title_, ErrorDialogText(message));
    } catch (...) {
        // A dialog that itself fails counts as Cancel, so the process ends.
        ok = false;
    }
    if (ok) return;
    // _exit runs no destructors and flushes no streams, so buffered output is written out first.
    std::fflush(nullptr);
    _exit(0);
}
