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
#include "toolkit/forms/formclass.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/pixelimage.h"
#include "toolkit/menus/menu.h"
#include "toolkit/menus/menuitem.h"
#include "toolkit/services/timer.h"
#include "ufrmmain/propstoragecomponent.h"

// Which steps of the current-colour update a caller performs: all, or all but the decimal or web text.
enum class ColourUpdateSteps { All, NoDec, NoWeb };

// The components of the description, each the window's field of the same name and class.
#define TFRMMAIN_FIELDS(FIELD)                       \
    FIELD(TLabel, Label1)                            \
    FIELD(TLabel, Label2)                            \
    FIELD(TLabel, Label3)                            \
    FIELD(TLabel, Label6)                            \
    FIELD(TLabel, Label5)                            \
    FIELD(TShape, Color1)                            \
    FIELD(TShape, Color2)                            \
    FIELD(TShape, Color3)                            \
    FIELD(TShape, Color4)                            \
    FIELD(TShape, Color5)                            \
    FIELD(TShape, Color6)                            \
    FIELD(TShape, Color7)                            \
    FIELD(TShape, Color8)                            \
    FIELD(TShape, Color9)                            \
    FIELD(TShape, Color10)                           \
    FIELD(TTrackBar, TrackRed)                       \
    FIELD(TSpinEdit, SpinRed)                        \
    FIELD(TTrackBar, TrackGreen)                     \
    FIELD(TSpinEdit, SpinGreen)                      \
    FIELD(TTrackBar, TrackBlue)                      \
    FIELD(TSpinEdit, SpinBlue)                       \
    FIELD(TPanel, PanelColor)                        \
    FIELD(TButton, BtnChooseColor)                   \
    FIELD(TEdit, TxtWeb)                             \
    FIELD(TEdit, TxtDec)                             \
    FIELD(TBitBtn, BtnPick)                          \
    FIELD(TLabel, Label4)                            \
    FIELD(TMemo, Memo1)                              \
    FIELD(TColorDialog, ColorDialog1)                \
    FIELD(TXMLPropStorageComponent, XMLPropStorage1) \
    FIELD(TPopupMenu, MnuColors)                     \
    FIELD(TMenuItem, MnuSetColorName)                \
    FIELD(TMenuItem, MnuCopyColorCode)               \
    FIELD(TMenuItem, MnuCopyAsWebColor)              \
    FIELD(TMenuItem, MnuCopyAsRGB)                   \
    FIELD(TMenuItem, MnuCopyAsTColor)                \
    FIELD(TOpenDialog, OpenDialog1)                  \
    FIELD(TSaveDialog, SaveDialog1)                  \
    FIELD(TMainMenu, MnuMain)                        \
    FIELD(TMenuItem, MnuFile)                        \
    FIELD(TMenuItem, MnuImport)                      \
    FIELD(TMenuItem, MnuExport)                      \
    FIELD(TMenuItem, MnuSep2)                        \
    FIELD(TMenuItem, MnuQuit)                        \
    FIELD(TMenuItem, MnuHelp)                        \
    FIELD(TMenuItem, MnuAbout)                       \
    FIELD(TMenuItem, MnuVisitWebsite)                \
    FIELD(TTimer, Timer1)

// The handlers the description binds, each the window's method of the same name with the event's
// parameters, by the file that holds them.
#define TFRMMAIN_HANDLERS(HANDLER)                    \
    /* channel editors (editors.cpp) */               \
    HANDLER(TNotifyEvent, SpinRedChange)              \
    HANDLER(TNotifyEvent, SpinGreenChange)            \
    HANDLER(TNotifyEvent, SpinBlueChange)             \
    HANDLER(TNotifyEvent, TrackRedChange)             \
    HANDLER(TNotifyEvent, TrackGreenChange)           \
    HANDLER(TNotifyEvent, TrackBlueChange)            \
    HANDLER(TNotifyEvent, BtnChooseColorClick)        \
    /* typed colour entry (typedentry.cpp) */         \
    HANDLER(TKeyEvent, TxtDecKeyUp)                   \
    HANDLER(TKeyEvent, TxtWebKeyUp)                   \
    /* settings file, palette files */                \
    /* (settings.cpp, palettefiles.cpp) */            \
    HANDLER(TNotifyEvent, FormCreate)                 \
    HANDLER(TCloseEvent, FormClose)                   \
    HANDLER(TNotifyEvent, MnuExportClick)             \
    HANDLER(TNotifyEvent, MnuImportClick)             \
    /* palette slots, popup menu, clipboard copies */ \
    /* (palette.cpp) */                               \
    HANDLER(TMouseEvent, Color1MouseDown)             \
    HANDLER(TMouseEvent, Color2MouseDown)             \
    HANDLER(TMouseEvent, Color3MouseDown)             \
    HANDLER(TMouseEvent, Color4MouseDown)             \
    HANDLER(TMouseEvent, Color5MouseDown)             \
    HANDLER(TMouseEvent, Color6MouseDown)             \
    HANDLER(TMouseEvent, Color7MouseDown)             \
    HANDLER(TMouseEvent, Color8MouseDown)             \
    HANDLER(TMouseEvent, Color9MouseDown)             \
    HANDLER(TMouseEvent, Color10MouseDown)            \
    HANDLER(TMouseEvent, PanelColorMouseDown)         \
    HANDLER(TNotifyEvent, MnuSetColorNameClick)       \
    HANDLER(TNotifyEvent, MnuCopyAsWebColorClick)     \
    HANDLER(TNotifyEvent, MnuCopyAsRGBClick)          \
    HANDLER(TNotifyEvent, MnuCopyAsTColorClick)       \
    /* drag and drop (dragdrop.cpp) */                \
    HANDLER(TDragOverEvent, ColorDragOver)            \
    HANDLER(TDragOverEvent, PanelColorDragOver)       \
    HANDLER(TDragDropEvent, PanelColorDragDrop)       \
    HANDLER(TDragDropEvent, ColorDragDrop)            \
    /* screen picking (picking.cpp) */                \
    HANDLER(TNotifyEvent, BtnPickClick)               \
    /* tips line and menu commands (tipsmenus.cpp) */ \
    HANDLER(TNotifyEvent, Timer1Timer)                \
    HANDLER(TNotifyEvent, MnuQuitClick)               \
    HANDLER(TNotifyEvent, MnuVisitWebsiteClick)       \
    HANDLER(TNotifyEvent, MnuAboutClick)

class TFrmMain : public TForm {
public:
    explicit TFrmMain(TComponent* AOwner);

    FORM_FIELDS(TFRMMAIN_FIELDS)
    FORM_HANDLERS(TFRMMAIN_HANDLERS)

    // Current colour (editors.cpp).
    void CurrentColourUpdate(TColor C, ColourUpdateSteps steps = ColourUpdateSteps::All);

    // Tips line state, set first thing by FormCreate.
    std::int32_t TipIndex = 0;
    std::int32_t TipLast = 0;

    // Settings file and palette files (settings.cpp, palettefiles.cpp).
    // Color1 to Color10.
    std::array<TShape*, 10> PaletteSlots() const;
    // The web box's text and the ten slots from the store, as the settings file and import read them.
    void ReadWebTextAndPalette();
    // The same keys into the store, as the close handler and export write them.
    void WriteWebTextAndPalette();
    // The web box's text as the current colour when it is a web colour text (the web box stays).
    void ApplyWebTextColour();

    // Palette slots (palette.cpp): the swatch the popup's commands act on: the slot pressed last, or
    // a temporary swatch holding the current colour of the last right press on the panel. Not owned
    // here.
    TShape* SelectedSwatch = nullptr;

    // Screen picking (picking.cpp).
    void ImgPickMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ImgPickMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    TForm* PickForm = nullptr;  // owned by this window while a pick runs
    TImage* PickImage = nullptr;
    std::unique_ptr<TBitmap> ScreenBitmap;
    std::unique_ptr<TPixelImage> ScreenImage;
    std::int32_t PickX = 0;
    std::int32_t PickY = 0;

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

extern TFrmMain* FrmMain;

// The unit's start-up registration: the form description "TFrmMain" (FORMDATA), the "picker"
// cursor (CUR), the pictures of the window and the program icon "MAINICON".
void RegisterFrmMainUnit();
