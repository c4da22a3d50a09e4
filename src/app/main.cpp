#include <cstdio>
#include <exception>

#include "toolkit/forms.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

int main() {
    try {
        RegisterAboutUnit();
        RegisterFrmMainUnit();
        Application->SetTitle("Tintlifter");
        Application->Initialize();
        Application->CreateForm(FrmMain);
        Application->CreateForm(FrmAbout);
        Application->Run();
        delete Application;
    } catch (const std::exception& e) {
        // Only a window that cannot be built gets here; handlers report through the error dialog.
        std::fprintf(stderr, "tintlifter: %s\n", e.what());
        return 1;
    }
    return 0;
}
