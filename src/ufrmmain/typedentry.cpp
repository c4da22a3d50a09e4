// Typing the current colour as a decimal or web text: it takes effect when Enter is released in the
// box; text that is not a colour is ignored without a message.

#include "ufrmmain/frmmain.h"

void TFrmMain::TxtDecKeyUp(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    const std::string t = TxtDec->Text();
    if (!IsInteger(t)) return;
    if (ParseInteger(t) > 0xFFFFFF) return;
    // Texts, not values: "0255" after "255" applies again.
    if (t == LastDecText) return;
    LastDecText = t;
    // The box keeps what was typed unless a channel changes (a slider handler then rewrites it).
    CurrentColourUpdate(DecToTColor(t), ColourUpdateSteps::NoDec);
}

void TFrmMain::TxtWebKeyUp(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    const std::string t = TxtWeb->Text();
    if (!IsHex(t)) return;
    CurrentColourUpdate(ConvCol(t), ColourUpdateSteps::NoWeb);
}
