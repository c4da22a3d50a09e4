// Start-ups that must end in a particular way, run as child processes of the GUI tests:
//   broken-description   the main window's description is malformed: message on stderr, exit 1
//   missing-description  a window whose description was never registered: the same
//   error-dialog MARKER  a timer handler throws; the real error dialog is answered by the test.
//                        The main window's close handler creates MARKER.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/form.h"
#include "toolkit/forms/formclass.h"
#include "toolkit/resources/resource.h"
#include "toolkit/services/timer.h"
#include "ufrmmain/frmmain.h"

namespace {

const char kBroken[] =
    "object FrmMain: TFrmMain\n"
    "  Caption = 'Tintlifter 2.1'\n"
    "  object Label1: TLabel\n"
    "    Left = 'nine'\n"
    "  end\n"
    "end\n";

class TFrmOrphan : public TForm {
public:
    explicit TFrmOrphan(TComponent* owner) : TForm(owner) { InitForm(TFormClass{"TFrmOrphan", {}, {}}); }
};

TFrmOrphan* FrmOrphan = nullptr;
TForm* FrmPlain = nullptr;

// Like the program's own main(): a window that cannot be built ends start-up loudly.
template <class Build>
int startUp(Build build) {
    try {
        RegisterFrmMainUnit();
        Application->SetTitle("Tintlifter");
        Application->Initialize();
        build();
        Application->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tintlifter: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "broken-description") {
        return startUp([] {
            RegisterResource("TFrmMain", "FORMDATA", reinterpret_cast<const unsigned char*>(kBroken),
                             std::strlen(kBroken));
            Application->CreateForm(FrmMain);
        });
    }
    if (mode == "missing-description") {
        return startUp([] { Application->CreateForm(FrmOrphan); });
    }
    if (mode == "error-dialog" && argc > 2) {
        std::string marker = argv[2];
        return startUp([&] {
            Application->CreateForm(FrmPlain);
            FrmPlain->SetCaption("Error dialog child");
            FrmPlain->SetBounds(10, 10, 200, 100);
            FrmPlain->OnClose = [marker](TObject*, TCloseAction&) { std::ofstream(marker) << "closed\n"; };
            auto* timer = new TTimer(FrmPlain);
            timer->SetInterval(100);
            timer->OnTimer = [timer](TObject*) {
                timer->SetEnabled(false);
                throw std::runtime_error("Boom");
            };
        });
    }
    std::fprintf(stderr, "usage: gui_child broken-description|missing-description|error-dialog MARKER\n");
    return 2;
}
