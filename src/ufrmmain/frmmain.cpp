#include "ufrmmain/frmmain.h"

#include "toolkit/forms/formloader.h"
#include "toolkit/resources/pictures.h"
#include "toolkit/resources/resource.h"

#define EMBEDDED(stem)                                  \
    extern const unsigned char frmmain_##stem[];        \
    extern const std::size_t frmmain_##stem##_size;
EMBEDDED(frmmain_form)
EMBEDDED(picker_cur)
EMBEDDED(icon_png)
EMBEDDED(glyph_eyedropper_png)
EMBEDDED(glyph_openfolder_png)
EMBEDDED(glyph_folderarrow_png)
EMBEDDED(glyph_quit_png)
EMBEDDED(glyph_about_png)
EMBEDDED(glyph_globe_png)
EMBEDDED(glyph_pagepencil_png)
EMBEDDED(glyph_twopages_png)
#undef EMBEDDED

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner) {
    InitForm(FormClass());
}

const TFormClass& TFrmMain::FormClass() {
    static const TFormClass formClass = FORM_CLASS(TFrmMain, TFRMMAIN_FIELDS, TFRMMAIN_HANDLERS);
    return formClass;
}

void RegisterFrmMainUnit() {
    RegisterResource("TFrmMain", "FORMDATA", frmmain_frmmain_form, frmmain_frmmain_form_size);
    RegisterResource("picker", "CUR", frmmain_picker_cur, frmmain_picker_cur_size);

    RegisterPicture("MAINICON", frmmain_icon_png, frmmain_icon_png_size);
    RegisterPicture("icon", frmmain_icon_png, frmmain_icon_png_size);
    RegisterPicture("glyph_eyedropper", frmmain_glyph_eyedropper_png, frmmain_glyph_eyedropper_png_size);
    RegisterPicture("glyph_openfolder", frmmain_glyph_openfolder_png, frmmain_glyph_openfolder_png_size);
    RegisterPicture("glyph_folderarrow", frmmain_glyph_folderarrow_png, frmmain_glyph_folderarrow_png_size);
    RegisterPicture("glyph_quit", frmmain_glyph_quit_png, frmmain_glyph_quit_png_size);
    RegisterPicture("glyph_about", frmmain_glyph_about_png, frmmain_glyph_about_png_size);
    RegisterPicture("glyph_globe", frmmain_glyph_globe_png, frmmain_glyph_globe_png_size);
    RegisterPicture("glyph_pagepencil", frmmain_glyph_pagepencil_png, frmmain_glyph_pagepencil_png_size);
    RegisterPicture("glyph_twopages", frmmain_glyph_twopages_png, frmmain_glyph_twopages_png_size);

    RegisterComponentClass("TXMLPropStorage",
                           [](TComponent* owner) -> TComponent* { return new TXMLPropStorageComponent(owner); });
}
