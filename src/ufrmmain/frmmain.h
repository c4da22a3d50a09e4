#pragma once
// The main window. Its layout, captions and bindings are in resources/frmmain.form; its methods are
// spread over files by feature.

#include <array>
#include <cstdint>
#include <memory>

#include "toolkit/controls/bitbtn.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/image.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/memo.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/shape.h"
#include "toolkit/controls/spinedit.h"
#include "toolkit/controls/trackbar.h"
#include "toolkit/dialogs/colordialog.h"
#include "toolkit/dialogs/filedialog.h"
#include "toolkit/forms/form.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/pixelimage.h"
#include "toolkit/menus/menu.h"
#include "toolkit/menus/menuitem.h"
#include "toolkit/services/timer.h"
#include "ufrmmain/propstoragecomponent.h"

// Which steps of the current-colour update a caller performs: all, or all but the decimal or web text.
enum class ColourUpdateSteps { All, NoDec, NoWeb };

class TFrmMain : public TForm {
public:
    explicit TFrmMain(TComponent* AOwner);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label5 = nullptr;
    TShape* Color1 = nullptr;
    TShape* Color2 = nullptr;
    TShape* Color3 = nullptr;
    TShape* Color4 = nullptr;
    TShape* Color5 = nullptr;
    TShape* Color6 = nullptr;
    TShape* Color7 = nullptr;
    TShape* Color8 = nullptr;
    TShape* Color9 = nullptr;
    TShape* Color10 = nullptr;
    TTrackBar* TrackRed = nullptr;
    TSpinEdit* SpinRed = nullptr;
    TTrackBar* TrackGreen = nullptr;
    TSpinEdit* SpinGreen = nullptr;
    TTrackBar* TrackBlue = nullptr;
    TSpinEdit* SpinBlue = nullptr;
    TPanel* PanelColor = nullptr;
    TButton* BtnChooseColor = nullptr;
    TEdit* TxtWeb = nullptr;
    TEdit* TxtDec = nullptr;
    TBitBtn* BtnPick = nullptr;
    TLabel* Label4 = nullptr;
    TMemo* Memo1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TXMLPropStorageComponent* XMLPropStorage1 = nullptr;
    TPopupMenu* MnuColors = nullptr;
    TMenuItem* MnuSetColorName = nullptr;
    TMenuItem* MnuCopyColorCode = nullptr;
    TMenuItem* MnuCopyAsWebColor = nullptr;
    TMenuItem* MnuCopyAsRGB = nullptr;
    TMenuItem* MnuCopyAsTColor = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TMainMenu* MnuMain = nullptr;
    TMenuItem* MnuFile = nullptr;
    TMenuItem* MnuImport = nullptr;
    TMenuItem* MnuExport = nullptr;
    TMenuItem* MnuSep2 = nullptr;
    TMenuItem* MnuQuit = nullptr;
    TMenuItem* MnuHelp = nullptr;
    TMenuItem* MnuAbout = nullptr;
    TMenuItem* MnuVisitWebsite = nullptr;
    TTimer* Timer1 = nullptr;

    // Current colour and channel editors (editors.cpp).
    void CurrentColourUpdate(TColor C, ColourUpdateSteps steps = ColourUpdateSteps::All);
    void SpinRedChange(TObject* Sender);
    void SpinGreenChange(TObject* Sender);
    void SpinBlueChange(TObject* Sender);
    void TrackRedChange(TObject* Sender);
    void TrackGreenChange(TObject* Sender);
    void TrackBlueChange(TObject* Sender);
    void BtnChooseColorClick(TObject* Sender);
    // Typed colour entry (typedentry.cpp).
    void TxtDecKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void TxtWebKeyUp(TObject* Sender, Word& Key, TShiftState Shift);

    // Tips line state, set first thing by FormCreate.
    std::int32_t TipIndex = 0;
    std::int32_t TipLast = 0;

    // Settings file and palette files (settings.cpp, palettefiles.cpp).
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& CloseAction);
    void MnuExportClick(TObject* Sender);
    void MnuImportClick(TObject* Sender);
    // Color1 to Color10.
    std::array<TShape*, 10> PaletteSlots() const;
    // The web box's text and the ten slots from the store, as the settings file and import read them.
    void ReadWebTextAndPalette();
    // The same keys into the store, as the close handler and export write them.
    void WriteWebTextAndPalette();
    // The web box's text as the current colour when it is a web colour text (the web box stays).
    void ApplyWebTextColour();
    // Palette slots, popup menu and clipboard copies (palette.cpp).
    void Color1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color5MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color6MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color7MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color8MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color9MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Color10MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PanelColorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void MnuSetColorNameClick(TObject* Sender);
    void MnuCopyAsWebColorClick(TObject* Sender);
    void MnuCopyAsRGBClick(TObject* Sender);
    void MnuCopyAsTColorClick(TObject* Sender);
    // The swatch the popup's commands act on: the slot pressed last, or a temporary swatch holding
    // the current colour of the last right press on the panel. Not owned here.
    TShape* SelectedSwatch = nullptr;

    // Drag and drop between panel and slots (dragdrop.cpp).
    void ColorDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void PanelColorDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void PanelColorDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void ColorDragDrop(TObject* Sender, TObject* Source, int X, int Y);

    // Screen picking (picking.cpp).
    void BtnPickClick(TObject* Sender);
    void ImgPickMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgPickMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    TForm* PickForm = nullptr;  // owned by this window while a pick runs
    TImage* PickImage = nullptr;
    std::unique_ptr<TBitmap> ScreenBitmap;
    std::unique_ptr<TPixelImage> ScreenImage;
    std::int32_t PickX = 0;
    std::int32_t PickY = 0;

    // Tips line and menu commands (tipsmenus.cpp).
    void Timer1Timer(TObject* Sender);
    void MnuQuitClick(TObject* Sender);
    void MnuVisitWebsiteClick(TObject* Sender);
    void MnuAboutClick(TObject* Sender);

    // The fields and handlers the form description may name.
    static const TFormClass& FormClass();

private:
    // Current colour and channel editors (editors.cpp).
    void ChannelRecompute(TColor joined);
    void SetPanelColour(TColor C);
    // Written by the split of the current-colour update, read only by its spin box steps.
    std::int32_t CurRed = 0;
    std::int32_t CurGreen = 0;
    std::int32_t CurBlue = 0;
    // Typed colour entry (typedentry.cpp): the decimal text its Enter applied last.
    std::string LastDecText;
    // Palette slots (palette.cpp): what every slot's press does, for the slot it names.
    void SlotMouseDown(TShape* slot, TMouseButton Button);
    // Screen picking (picking.cpp): where the last preview was drawn on the picker, empty for none.
    TRect PreviewDrawn;
};

inline const TFormClass& TFrmMain::FormClass() {
    using F = TFrmMain;
    static const TFormClass formClass{
        "TFrmMain",
        {
            FormField("Label1", &F::Label1),
            FormField("Label2", &F::Label2),
            FormField("Label3", &F::Label3),
            FormField("Label6", &F::Label6),
            FormField("Label5", &F::Label5),
            FormField("Color1", &F::Color1),
            FormField("Color2", &F::Color2),
            FormField("Color3", &F::Color3),
            FormField("Color4", &F::Color4),
            FormField("Color5", &F::Color5),
            FormField("Color6", &F::Color6),
            FormField("Color7", &F::Color7),
            FormField("Color8", &F::Color8),
            FormField("Color9", &F::Color9),
            FormField("Color10", &F::Color10),
            FormField("TrackRed", &F::TrackRed),
            FormField("SpinRed", &F::SpinRed),
            FormField("TrackGreen", &F::TrackGreen),
            FormField("SpinGreen", &F::SpinGreen),
            FormField("TrackBlue", &F::TrackBlue),
            FormField("SpinBlue", &F::SpinBlue),
            FormField("PanelColor", &F::PanelColor),
            FormField("BtnChooseColor", &F::BtnChooseColor),
            FormField("TxtWeb", &F::TxtWeb),
            FormField("TxtDec", &F::TxtDec),
            FormField("BtnPick", &F::BtnPick),
            FormField("Label4", &F::Label4),
            FormField("Memo1", &F::Memo1),
            FormField("ColorDialog1", &F::ColorDialog1),
            FormField("XMLPropStorage1", &F::XMLPropStorage1),
            FormField("MnuColors", &F::MnuColors),
            FormField("MnuSetColorName", &F::MnuSetColorName),
            FormField("MnuCopyColorCode", &F::MnuCopyColorCode),
            FormField("MnuCopyAsWebColor", &F::MnuCopyAsWebColor),
            FormField("MnuCopyAsRGB", &F::MnuCopyAsRGB),
            FormField("MnuCopyAsTColor", &F::MnuCopyAsTColor),
            FormField("OpenDialog1", &F::OpenDialog1),
            FormField("SaveDialog1", &F::SaveDialog1),
            FormField("MnuMain", &F::MnuMain),
            FormField("MnuFile", &F::MnuFile),
            FormField("MnuImport", &F::MnuImport),
            FormField("MnuExport", &F::MnuExport),
            FormField("MnuSep2", &F::MnuSep2),
            FormField("MnuQuit", &F::MnuQuit),
            FormField("MnuHelp", &F::MnuHelp),
            FormField("MnuAbout", &F::MnuAbout),
            FormField("MnuVisitWebsite", &F::MnuVisitWebsite),
            FormField("Timer1", &F::Timer1),
        },
        {
            FormHandler("SpinRedChange", &F::SpinRedChange),
            FormHandler("SpinGreenChange", &F::SpinGreenChange),
            FormHandler("SpinBlueChange", &F::SpinBlueChange),
            FormHandler("TrackRedChange", &F::TrackRedChange),
            FormHandler("TrackGreenChange", &F::TrackGreenChange),
            FormHandler("TrackBlueChange", &F::TrackBlueChange),
            FormHandler("FormCreate", &F::FormCreate),
            FormHandler("FormClose", &F::FormClose),
            FormHandler("MnuExportClick", &F::MnuExportClick),
            FormHandler("MnuImportClick", &F::MnuImportClick),
            FormHandler("BtnChooseColorClick", &F::BtnChooseColorClick),
            FormHandler("TxtDecKeyUp", &F::TxtDecKeyUp),
            FormHandler("TxtWebKeyUp", &F::TxtWebKeyUp),
            FormHandler("Color1MouseDown", &F::Color1MouseDown),
            FormHandler("Color2MouseDown", &F::Color2MouseDown),
            FormHandler("Color3MouseDown", &F::Color3MouseDown),
            FormHandler("Color4MouseDown", &F::Color4MouseDown),
            FormHandler("Color5MouseDown", &F::Color5MouseDown),
            FormHandler("Color6MouseDown", &F::Color6MouseDown),
            FormHandler("Color7MouseDown", &F::Color7MouseDown),
            FormHandler("Color8MouseDown", &F::Color8MouseDown),
            FormHandler("Color9MouseDown", &F::Color9MouseDown),
            FormHandler("Color10MouseDown", &F::Color10MouseDown),
            FormHandler("PanelColorMouseDown", &F::PanelColorMouseDown),
            FormHandler("MnuSetColorNameClick", &F::MnuSetColorNameClick),
            FormHandler("MnuCopyAsWebColorClick", &F::MnuCopyAsWebColorClick),
            FormHandler("MnuCopyAsRGBClick", &F::MnuCopyAsRGBClick),
            FormHandler("MnuCopyAsTColorClick", &F::MnuCopyAsTColorClick),
            FormHandler("ColorDragOver", &F::ColorDragOver),
            FormHandler("PanelColorDragOver", &F::PanelColorDragOver),
            FormHandler("PanelColorDragDrop", &F::PanelColorDragDrop),
            FormHandler("ColorDragDrop", &F::ColorDragDrop),
            FormHandler("BtnPickClick", &F::BtnPickClick),
            FormHandler("Timer1Timer", &F::Timer1Timer),
            FormHandler("MnuQuitClick", &F::MnuQuitClick),
            FormHandler("MnuVisitWebsiteClick", &F::MnuVisitWebsiteClick),
            FormHandler("MnuAboutClick", &F::MnuAboutClick),
        },
    };
    return formClass;
}

extern TFrmMain* FrmMain;

// The unit's start-up registration: the form description "TFrmMain" (FORMDATA), the "picker"
// cursor (CUR), the pictures of the window and the program icon "MAINICON".
void RegisterFrmMainUnit();
