/*
 * Sets up the About window from its form description, scales it on creation and opens the author's
 * page on a click.
 */
#include "uabout/frmabout.h"

#include "buildsettings/buildsettings.h"
#include "scaling/scaling.h"
#include "toolkit/graphics/screen.h"
#include "toolkit/services/openurl.h"

// Generated from the list of the window's pictures in CMakeLists.txt.
void RegisterAboutPictures();

TFrmAbout* FrmAbout = nullptr;

TFrmAbout::TFrmAbout(TComponent* AOwner) : TForm(AOwner) {
    InitForm(FormClass());
}

const TFormClass& TFrmAbout::FormClass() {
    // Built at the first call and shared by all later ones, so the returned reference stays valid.
    static const TFormClass formClass = FORM_CLASS(TFrmAbout, TFRMABOUT_FIELDS, TFRMABOUT_HANDLERS);
    return formClass;
}

void TFrmAbout::FormCreate(TObject*) {
    // Only the horizontal resolution is compared; Screen must already be set.
    if (Screen->PixelsPerInchX() != kDesignDpi) ScaleToScreenDpi(this, kDesignDpi);
}

void TFrmAbout::Label5Click(TObject*) {
    OpenURL(BuildSettings.AuthorUrl);
}

void RegisterAboutUnit() {
    RegisterAboutForm();
    RegisterAboutPictures();
}
