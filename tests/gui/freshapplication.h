#pragma once
// In-process tests of the real main window: each starts from a new application object.

#include "toolkit/forms/application.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

// Replaces the application object so a test starts with no windows and no main form; the main
// window's unit is registered and the application set up, ready for CreateForm.
inline void freshApplication() {
    delete Application;
    Application = new TApplication();
    ResetSeams();
    RegisterFrmMainUnit();
    Application->SetTitle("Tintlifter");
    Application->Initialize();
}

// Frees the windows of a test and leaves a bare application object and the real dialogs behind.
inline void releaseApplication() {
    delete Application;
    Application = new TApplication();
    FrmMain = nullptr;
    ResetSeams();
}
