// The current colour and its channel editors. The colour lives only in PanelColor; the spin boxes,
// sliders, caption colour and text boxes are rewritten from it. Chains of change handlers end through
// the control rules: a spin box set from code runs no handler, a slider set to its own position none.

#include "ufrmmain/frmmain.h"

// The panel's caption stays readable on any colour.
void TFrmMain::SetPanelColour(TColor C) {
    PanelColor->SetColor(C);
    PanelColor->Font().SetColor(InvertColor(PanelColor->Color()));
}

void TFrmMain::CurrentColourUpdate(TColor C, ColourUpdateSteps steps) {
    SetPanelColour(C);
    MyColorToRGB(PanelColor->Color(), CurRed, CurGreen, CurBlue);
    SpinRed->SetValue(CurRed);
    SpinGreen->SetValue(CurGreen);
    SpinBlue->SetValue(CurBlue);
    // All three spin boxes hold C before the first slider moves, so each slider handler joins C itself.
    TrackRed->SetPosition(SpinRed->Value());
    TrackGreen->SetPosition(SpinGreen->Value());
    TrackBlue->SetPosition(SpinBlue->Value());
    if (steps != ColourUpdateSteps::NoDec) TxtDec->SetText(TColorToDec(PanelColor->Color()));
    if (steps != ColourUpdateSteps::NoWeb) TxtWeb->SetText(TColorToWeb(PanelColor->Color()));
}

// The common end of the six change handlers, given their join of the three spin boxes.
void TFrmMain::ChannelRecompute(TColor joined) {
    SetPanelColour(joined);
    TxtDec->SetText(TColorToDec(PanelColor->Color()));
    TxtWeb->SetText(TColorToWeb(PanelColor->Color()));
}

void TFrmMain::SpinRedChange(TObject*) {
    TrackRed->SetPosition(SpinRed->Value());
    ChannelRecompute(MyRGBToColor(SpinRed->Value(), SpinGreen->Value(), SpinBlue->Value()));
}

void TFrmMain::SpinGreenChange(TObject*) {
    TrackGreen->SetPosition(SpinGreen->Value());
    ChannelRecompute(BytesToColor(static_cast<Byte>(SpinRed->Value()), static_cast<Byte>(SpinGreen->Value()),
                                  static_cast<Byte>(SpinBlue->Value())));
}

void TFrmMain::SpinBlueChange(TObject*) {
    TrackBlue->SetPosition(SpinBlue->Value());
    ChannelRecompute(BytesToColor(static_cast<Byte>(SpinRed->Value()), static_cast<Byte>(SpinGreen->Value()),
                                  static_cast<Byte>(SpinBlue->Value())));
}

void TFrmMain::TrackRedChange(TObject*) {
    SpinRed->SetValue(TrackRed->Position());
    ChannelRecompute(MyRGBToColor(SpinRed->Value(), SpinGreen->Value(), SpinBlue->Value()));
}

void TFrmMain::TrackGreenChange(TObject*) {
    SpinGreen->SetValue(TrackGreen->Position());
    ChannelRecompute(MyRGBToColor(SpinRed->Value(), SpinGreen->Value(), SpinBlue->Value()));
}

void TFrmMain::TrackBlueChange(TObject*) {
    SpinBlue->SetValue(TrackBlue->Position());
    ChannelRecompute(MyRGBToColor(SpinRed->Value(), SpinGreen->Value(), SpinBlue->Value()));
}

void TFrmMain::BtnChooseColorClick(TObject*) {
    ColorDialog1->SetColor(PanelColor->Color());
    if (!ColorDialog1->Execute()) return;
    const TColor C = ColorDialog1->Color();
    SetPanelColour(C);
    Byte R = 0, G = 0, B = 0;
    ColorToBytes(C, R, G, B);
    // Channel by channel: a slider handler may show a mix of new and former channels on the way, but
    // the last join is C, and nothing is painted before the handler ends.
    SpinRed->SetValue(R);
    TrackRed->SetPosition(R);
    SpinGreen->SetValue(G);
    TrackGreen->SetPosition(G);
    SpinBlue->SetValue(B);
    TrackBlue->SetPosition(B);
    TxtDec->SetText(TColorToDec(PanelColor->Color()));
    TxtWeb->SetText(TColorToWeb(PanelColor->Color()));
}
