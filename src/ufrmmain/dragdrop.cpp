// Colours move by drag and drop: a slot dropped on the panel becomes the current colour, the panel
// dropped on a slot stores the current colour there. The drag itself is the toolkit's.

#include "ufrmmain/frmmain.h"
#include "ufrmmain/slotlabel.h"

void TFrmMain::ColorDragOver(TObject*, TObject*, int, int, TDragState, bool& Accept) {
    Accept = true;
}

void TFrmMain::PanelColorDragOver(TObject*, TObject*, int, int, TDragState, bool& Accept) {
    Accept = true;
}

void TFrmMain::PanelColorDragDrop(TObject*, TObject* Source, int, int) {
    auto* slot = dynamic_cast<TShape*>(Source);
    if (!slot) return;
    CurrentColourUpdate(slot->Brush().Color());
}

void TFrmMain::ColorDragDrop(TObject* Sender, TObject* Source, int, int) {
    if (!dynamic_cast<TPanel*>(Source)) return;
    auto* target = dynamic_cast<TShape*>(Sender);
    if (!target) return;
    target->Brush().SetColor(PanelColor->Color());
    target->SetHint(SlotRecoloured(target->Hint(), TColorToWeb(target->Brush().Color())));
}
