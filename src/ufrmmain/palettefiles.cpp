// Palette files: the web box's text and the ten slots, out to and in from a file the user chooses.
// Both commands leave the store naming that file; the close handler points it back.

#include "ufrmmain/frmmain.h"

void TFrmMain::MnuExportClick(TObject*) {
    if (!SaveDialog1->Execute()) return;
    XMLPropStorage1->SetFileName(SaveDialog1->FileName());
    // Nothing of an old file of that name remains, and it stays whole until the new one is.
    XMLPropStorage1->ReplaceFile([this] { WriteWebTextAndPalette(); });
}

void TFrmMain::MnuImportClick(TObject*) {
    if (!OpenDialog1->Execute()) return;
    XMLPropStorage1->SetFileName(OpenDialog1->FileName());
    // A file that cannot be loaded fails here, before anything in the window changes.
    XMLPropStorage1->Restore();
    // The box cuts the imported text to its seven characters before it is read back.
    ReadWebTextAndPalette();
    ApplyWebTextColour();
}
