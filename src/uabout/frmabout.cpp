#include "uabout/frmabout.h"

#include "buildsettings/buildsettings.h"
#include "scaling/scaling.h"
#include "toolkit/graphics/screen.h"
#include "toolkit/resources/pictures.h"
#include "toolkit/resources/resource.h"
#include "toolkit/services/openurl.h"

extern const unsigned char uabout_frmabout_form[];
extern const std::size_t uabout_frmabout_form_size;
extern const unsigned char uabout_badge_png[];
extern const std::size_t uabout_badge_png_size;

TFrmAbout* FrmAbout = nullptr;

TFrmAbout::TFrmAbout(TComponent* AOwner) : TForm(AOwner) {
    InitForm(FormClass());
}

const TFormClass& TFrmAbout::FormClass() {
    static const TFormClass formClass = FORM_CLASS(TFrmAbout, TFRMABOUT_FIELDS, TFRMABOUT_HANDLERS);
    return formClass;
}

void TFrmAbout::FormCreate(TObject*) {
    if (Screen->PixelsPerInchX() != kDesignDpi) ScaleToScreenDpi(this, kDesignDpi);
}

void TFrmAbout::Label5Click(TObject*) {
    OpenURL(BuildSettings.AuthorUrl);
}

void RegisterAboutUnit() {
    RegisterResource("TFrmAbout", "FORMDATA", uabout_frmabout_form, uabout_frmabout_form_size);
    RegisterPicture("badge", uabout_badge_png, uabout_badge_png_size);
}
