#include "ufrmmain/frmmain.h"

#include "toolkit/forms/formloader.h"
#include "toolkit/resources/pictures.h"

// Generated from the list of the window's files in CMakeLists.txt.
void RegisterFrmMainResources();

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner) {
    InitForm(FormClass());
}

const TFormClass& TFrmMain::FormClass() {
    static const TFormClass formClass = FORM_CLASS(TFrmMain, TFRMMAIN_FIELDS, TFRMMAIN_HANDLERS);
    return formClass;
}

void RegisterFrmMainUnit() {
    RegisterFrmMainResources();
    // The window's icon is the program's too.
    RegisterPictureAlias("MAINICON", "icon");
    RegisterComponentClass("TXMLPropStorage",
                           [](TComponent* owner) -> TComponent* { return new TXMLPropStorageComponent(owner); });
}
