#pragma once
// The About window: what the product is, its licence, its author and a link to the author's page.
// Layout and texts are in resources/frmabout.form, filled from the build settings.

#include "toolkit/controls/image.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/memo.h"
#include "toolkit/forms/form.h"
#include "toolkit/forms/formclass.h"

// The components of the description, each the window's field of the same name and class.
#define TFRMABOUT_FIELDS(FIELD) \
    FIELD(TImage, Image1)       \
    FIELD(TLabel, Label1)       \
    FIELD(TLabel, Label2)       \
    FIELD(TLabel, Label3)       \
    FIELD(TLabel, Label4)       \
    FIELD(TLabel, Label5)       \
    FIELD(TLabel, Label7)       \
    FIELD(TMemo, Memo1)

// The handlers the description binds, each the window's method of the same name.
#define TFRMABOUT_HANDLERS(HANDLER)   \
    HANDLER(TNotifyEvent, FormCreate) \
    HANDLER(TNotifyEvent, Label5Click)

class TFrmAbout : public TForm {
public:
    explicit TFrmAbout(TComponent* AOwner);

    FORM_FIELDS(TFRMABOUT_FIELDS)
    FORM_HANDLERS(TFRMABOUT_HANDLERS)

    // The fields and handlers the form description may name.
    static const TFormClass& FormClass();
};

extern TFrmAbout* FrmAbout;

// The unit's start-up registration: the form description "TFrmAbout" (FORMDATA) and the badge
// picture. Comes before the main window's unit registers its own.
void RegisterAboutUnit();
