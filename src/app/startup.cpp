/*
 * Registers both units before initializing the application, then creates the main window ahead of
 * the About window.
 */
#include "app/startup.h"

#include "toolkit/forms/application.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

void StartUp() {
    RegisterAboutUnit();
    RegisterFrmMainUnit();
    Application->SetTitle("Tintlifter");
    Application->Initialize();
    Application->CreateForm(FrmMain);
    Application->CreateForm(FrmAbout);
}
