// The ten palette slots: selection by a press, the popup menu on the selected swatch, renaming a
// slot and copying its colour. A right press on the panel puts a copy of the current colour up as a
// temporary swatch, so the same popup acts on it.

#include "toolkit/dialogs/inputbox.h"
#include "toolkit/services/clipboard.h"
#include "ufrmmain/frmmain.h"
#include "ufrmmain/slotlabel.h"

namespace {

const char* const kRenameTitle = "New Color Name";
const char* const kRenamePrompt = "You can enter here a new name for the ";

}  // namespace

void TFrmMain::SlotMouseDown(TShape* slot, TMouseButton Button) {
    for (TShape* other : PaletteSlots()) {
        if (other != slot) other->Pen().SetStyle(psClear);
    }
    slot->Pen().SetStyle(psDot);
    SelectedSwatch = slot;
    MnuSetColorName->SetVisible(true);
    if (Button == mbRight) MnuColors->Popup();
}

void TFrmMain::Color1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color1, Button);
}

void TFrmMain::Color2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color2, Button);
}

void TFrmMain::Color3MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color3, Button);
}

void TFrmMain::Color4MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color4, Button);
}

void TFrmMain::Color5MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color5, Button);
}

void TFrmMain::Color6MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color6, Button);
}

void TFrmMain::Color7MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color7, Button);
}

void TFrmMain::Color8MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color8, Button);
}

void TFrmMain::Color9MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color9, Button);
}

void TFrmMain::Color10MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    SlotMouseDown(Color10, Button);
}

void TFrmMain::PanelColorMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbRight) return;
    // Owned by the window, never placed on it: it only carries the colour for the popup.
    auto* swatch = new TShape(this);
    swatch->Brush().SetColor(PanelColor->Color());
    SelectedSwatch = swatch;
    MnuSetColorName->SetVisible(false);
    MnuColors->Popup();
}

void TFrmMain::MnuSetColorNameClick(TObject*) {
    MnuColors->Close();
    if (!SelectedSwatch) return;
    std::string prompt = kRenamePrompt + SelectedSwatch->Name() + ":";
    std::string answer = InputBox(kRenameTitle, prompt, SlotName(SelectedSwatch->Hint()));
    // The label is read again: it is the one of this moment that gets the new name.
    const std::string& label = SelectedSwatch->Hint();
    if (answer != SlotName(label)) SelectedSwatch->SetHint(SlotRenamed(label, answer));
}

void TFrmMain::MnuCopyAsWebColorClick(TObject*) {
    if (!SelectedSwatch) return;
    Clipboard()->SetAsText(TColorToWeb(SelectedSwatch->Brush().Color()));
}

void TFrmMain::MnuCopyAsRGBClick(TObject*) {
    if (!SelectedSwatch) return;
    std::int32_t red = 0, green = 0, blue = 0;
    MyColorToRGB(SelectedSwatch->Brush().Color(), red, green, blue);
    Clipboard()->SetAsText("(" + std::to_string(red) + ", " + std::to_string(green) + ", " + std::to_string(blue) +
                           ")");
}

void TFrmMain::MnuCopyAsTColorClick(TObject*) {
    if (!SelectedSwatch) return;
    Clipboard()->SetAsText(TColorToString(SelectedSwatch->Brush().Color()));
}
