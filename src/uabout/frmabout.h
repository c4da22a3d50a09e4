#pragma once
// The About window: what the product is, its licence, its author and a link to the author's page.
// Layout and texts are in resources/frmabout.form, filled from the build settings.

#include "toolkit/controls/image.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/memo.h"
#include "toolkit/forms/form.h"

class TFrmAbout : public TForm {
public:
    explicit TFrmAbout(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label7 = nullptr;
    TMemo* Memo1 = nullptr;

    void FormCreate(TObject* Sender);
    void Label5Click(TObject* Sender);

    static const TFormClass& FormClass();
};

inline const TFormClass& TFrmAbout::FormClass() {
    using F = TFrmAbout;
    static const TFormClass formClass{
        "TFrmAbout",
        {
            FormField("Image1", &F::Image1),
            FormField("Label1", &F::Label1),
            FormField("Label2", &F::Label2),
            FormField("Label3", &F::Label3),
            FormField("Label4", &F::Label4),
            FormField("Label5", &F::Label5),
            FormField("Label7", &F::Label7),
            FormField("Memo1", &F::Memo1),
        },
        {
            FormHandler("FormCreate", &F::FormCreate),
            FormHandler("Label5Click", &F::Label5Click),
        },
    };
    return formClass;
}

extern TFrmAbout* FrmAbout;

// The unit's start-up registration: the form description "TFrmAbout" (FORMDATA) and the badge
// picture. Comes before the main window's unit registers its own.
void RegisterAboutUnit();
