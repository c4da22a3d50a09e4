/*
 * Cycles the tip label through the memo's lines and answers the quit, website and about commands.
 */
#include "buildsettings/buildsettings.h"
#include "toolkit/services/openurl.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

void TFrmMain::Timer1Timer(TObject*) {
    if (TipIndex < TipLast) {
        TipIndex = TipIndex + 1;
    } else {
        TipIndex = 1;
    }
    Label4->SetCaption(Memo1->Lines().ValueFromIndex(TipIndex));
}

void TFrmMain::MnuQuitClick(TObject*) {
    FrmMain->Close();
}

void TFrmMain::MnuVisitWebsiteClick(TObject*) {
    OpenURL(BuildSettings.WebsiteUrl);
}

void TFrmMain::MnuAboutClick(TObject*) {
    FrmAbout->ShowModal();
}
