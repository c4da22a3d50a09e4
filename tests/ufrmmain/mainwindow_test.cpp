// The main window as designed, read back from the real GTK widgets.
#include "tests/fixtures/mainwindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "support/xsession.h"
#include "tests/fixtures/design.h"

#include "toolkit/core/errors.h"
#include "toolkit/resources/pictures.h"
#include "toolkit/resources/resource.h"
#include <gdk/gdkkeysyms.h>

namespace ts = testsupport;

namespace {

// Place and size in pixels, counted from the top left corner of the client area. A place may lie
// outside it: Label4 runs from -1 to 357 and so covers the 354-pixel width with a little to spare
// on both sides.
struct Bounds {
    const char* name;
    int left, top, width, height;
};

// Every control whose size is its own (labels that size themselves are checked below).
const Bounds kDesigned[] = {
    {"Color1", 8, 160, 25, 24},       {"Color2", 44, 160, 25, 24},      {"Color3", 79, 160, 25, 24},
    {"Color4", 114, 160, 25, 24},     {"Color5", 149, 160, 25, 24},     {"Color6", 184, 160, 25, 24},
    {"Color7", 219, 160, 25, 24},     {"Color8", 254, 160, 25, 24},     {"Color9", 289, 160, 25, 24},
    {"Color10", 324, 160, 25, 24},    {"TrackRed", 107, 11, 138, 37},   {"SpinRed", 49, 15, 56, 23},
    {"TrackGreen", 107, 48, 138, 32}, {"SpinGreen", 49, 53, 56, 23},    {"TrackBlue", 107, 87, 138, 37},
    {"SpinBlue", 49, 94, 56, 23},     {"PanelColor", 248, 87, 104, 67}, {"BtnChooseColor", 248, 51, 104, 27},
    {"TxtWeb", 172, 133, 73, 23},     {"TxtDec", 49, 133, 80, 23},      {"BtnPick", 248, 8, 104, 35},
    {"Label4", -1, 192, 358, 19},
};

// Holds no width or height, because a label that sizes itself depends on the font in use; the test
// measures the text instead.
struct Caption {
    const char* name;
    int left, top;
    const char* text;
};

const Caption kLabels[] = {
    {"Label1", 9, 21, "Red"},    {"Label2", 8, 57, "Green"}, {"Label3", 9, 98, "Blue"},
    {"Label6", 136, 139, "Web"}, {"Label5", 9, 139, "Dec"},
};

// GTK fills in the allocation when it lays the window out, so the window has to be shown before
// the numbers mean anything.
GtkAllocation allocationOf(GtkWidget* widget) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    return allocation;
}

// GTK returns the text without the access-key underscore, so menu labels can be compared as they
// appear on screen. The pointer belongs to the label, hence the copy into a string.
std::string labelText(GtkWidget* widget) {
    return gtk_label_get_text(GTK_LABEL(widget));
}

}  // namespace

// Checks each place twice, in the control's own properties and in what GTK allocated to its
// widget. The two could drift apart if a control kept its numbers but the layout did not follow
// them.
TEST_F(MainWindowTest, EveryControlSitsAtItsDesignedPlaceAndSize) {
    showMainWindow();
    for (const auto& c : kDesigned) {
        SCOPED_TRACE(c.name);
        auto* control = component<TControl>(c.name);
        // Ends the whole test rather than this round of the loop, as the lines below use the
        // pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Parent(), FrmMain);
        EXPECT_EQ((std::array{control->Left(), control->Top(), control->Width(), control->Height()}),
                  (std::array{c.left, c.top, c.width, c.height}));
        GtkAllocation a = allocationOf(control->Widget());
        EXPECT_EQ((std::array{a.x, a.y, a.width, a.height}), (std::array{c.left, c.top, c.width, c.height}));
    }
}

TEST_F(MainWindowTest, LabelsStandAtTheirPlacesSizedToTheirText) {
    showMainWindow();
    for (const auto& c : kLabels) {
        SCOPED_TRACE(c.name);
        auto* label = component<TLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), c.text);
        // The label's widget is a container with the real GtkLabel inside it. The inner one is
        // asked for its text and natural size, the outer one for the place it was given.
        GtkWidget* text = gtk_bin_get_child(GTK_BIN(label->Widget()));
        EXPECT_EQ(labelText(text), c.text);
        GtkRequisition natural;
        gtk_widget_size_request(text, &natural);
        GtkAllocation a = allocationOf(label->Widget());
        // The container must fit the text exactly: extra room would show up here as a larger width
        // or height.
        EXPECT_EQ((std::array{a.x, a.y, a.width, a.height}),
                  (std::array{c.left, c.top, natural.width, natural.height}));
        EXPECT_EQ(label->Width(), natural.width);
    }
}

TEST_F(MainWindowTest, ControlsAreCreatedInDesignOrderWithTheirCaptions) {
    const char* order[] = {"Label1",    "Label2",    "Label3",   "Label6",     "Label5",         "Color1",
                           "Color2",    "Color3",    "Color4",   "Color5",     "Color6",         "Color7",
                           "Color8",    "Color9",    "Color10",  "TrackRed",   "SpinRed",        "TrackGreen",
                           "SpinGreen", "TrackBlue", "SpinBlue", "PanelColor", "BtnChooseColor", "TxtWeb",
                           "TxtDec",    "BtnPick",   "Label4",   "Memo1"};
    // Has to hold before the loop, which counts up to ControlCount and would otherwise read past
    // the end of the array.
    ASSERT_EQ(FrmMain->ControlCount(), static_cast<int>(std::size(order)));
    for (int i = 0; i < FrmMain->ControlCount(); ++i) EXPECT_EQ(FrmMain->Controls(i)->Name(), order[i]);

    EXPECT_EQ(FrmMain->Caption(), kMainTitle);
    EXPECT_EQ(gtk_window_get_title(FrmMain->WindowWidget()), kMainTitle);
    EXPECT_EQ(FrmMain->BtnPick->Caption(), "Sniff");
    EXPECT_EQ(FrmMain->BtnPick->Glyph(), "glyph_eyedropper");
    // The button shows the eyedropper, then its caption.
    GtkWidget* align = gtk_bin_get_child(GTK_BIN(FrmMain->BtnPick->Widget()));
    // The returned list is a new one and is freed below; the widgets in it still belong to the
    // box.
    GList* parts = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(align))));
    ASSERT_EQ(g_list_length(parts), 2u);
    // Compares pointers, not pixels, so LoadPicture has to return the same pixbuf each time it is
    // asked for a name.
    EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(parts->data)), LoadPicture("glyph_eyedropper"));
    // Checked apart from the picture, because GTK can hide the images of buttons by a setting
    // while the button still holds them.
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(parts->data)));
    EXPECT_EQ(labelText(GTK_WIDGET(parts->next->data)), "Sniff");
    g_list_free(parts);
    EXPECT_EQ(FrmMain->BtnChooseColor->Caption(), "Pick Color");
    EXPECT_EQ(FrmMain->PanelColor->Caption(), "Drag from/to here");
    EXPECT_EQ(FrmMain->TxtWeb->Text(), "#000000");
    // Room for "#" and six hex digits. The decimal box below takes 8 characters, enough for the
    // largest colour, 16777215.
    EXPECT_EQ(FrmMain->TxtWeb->MaxLength(), 7);
    EXPECT_EQ(FrmMain->TxtDec->Text(), "0");
    EXPECT_EQ(FrmMain->TxtDec->MaxLength(), 8);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(FrmMain->TxtWeb->Widget())), "#000000");
    for (TSpinEdit* spin : {FrmMain->SpinRed, FrmMain->SpinGreen, FrmMain->SpinBlue}) {
        EXPECT_EQ((std::array{spin->MinValue(), spin->MaxValue(), spin->Value()}), (std::array{0, 255, 0}));
    }
    for (TTrackBar* track : {FrmMain->TrackRed, FrmMain->TrackGreen, FrmMain->TrackBlue}) {
        EXPECT_EQ((std::array{track->Min(), track->Max(), track->Position()}), (std::array{0, 255, 0}));
        EXPECT_EQ(track->TickStyle(), tsNone);
        // A GTK scale prints its value beside the knob unless told not to.
        EXPECT_FALSE(gtk_scale_get_draw_value(GTK_SCALE(track->Widget())));
    }
}

TEST_F(MainWindowTest, SlotsArePlainRoundedSwatchesWithTheirDesignColours) {
    // Red is the lowest byte here too, so 0x00FFFF is yellow and 0xFFFF00 is cyan. 19711 is
    // 0x4CFF: red 255, green 76, blue 0.
    const TColor brushes[] = {0x00FF00, 0x00FFFF, 19711,    0x0000FF, 0x800080,
                              0xFF0000, 0xFFFF00, 0x000080, 0xFFFFFF, 0x000000};
    TShape* slots[] = {FrmMain->Color1, FrmMain->Color2, FrmMain->Color3, FrmMain->Color4, FrmMain->Color5,
                       FrmMain->Color6, FrmMain->Color7, FrmMain->Color8, FrmMain->Color9, FrmMain->Color10};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(slots[i]->Name());
        EXPECT_EQ(slots[i]->Brush().Color(), brushes[i]);
        EXPECT_EQ(slots[i]->Shape(), stRoundRect);
        // A clear pen draws no outline, so the width of 2 checked next is a stored value that does
        // not show.
        EXPECT_EQ(slots[i]->Pen().Style(), psClear);
        EXPECT_EQ(slots[i]->Pen().Width(), 2);
        EXPECT_EQ(slots[i]->DragMode(), dmAutomatic);
        EXPECT_TRUE(slots[i]->ShowHint());
        // Each slot keeps its own ShowHint instead of taking the form's. The hint text itself
        // starts out empty.
        EXPECT_FALSE(slots[i]->ParentShowHint());
        EXPECT_EQ(slots[i]->Hint(), "");
    }
    EXPECT_EQ(FrmMain->PanelColor->DragMode(), dmAutomatic);
}

TEST_F(MainWindowTest, ClientAreaIs354By213UnderTheMenuBarAndCannotBeResized) {
    showMainWindow();
    // The form counts 20 pixels for the menu bar: 213 + 20 = 233. The height of the real bar
    // depends on font and theme, so the checks below measure it and add it to 213.
    EXPECT_EQ((std::array{FrmMain->ClientWidth(), FrmMain->ClientHeight(), FrmMain->Width(), FrmMain->Height()}),
              (std::array{354, 213, 354, 233}));
    GtkAllocation client = allocationOf(GTK_WIDGET(FrmMain->ChildArea()));
    GtkAllocation menu = allocationOf(FrmMain->Menu()->Widget());
    GtkAllocation window = allocationOf(FrmMain->Widget());
    EXPECT_EQ((std::array{client.width, client.height}), (std::array{354, 213}));
    EXPECT_EQ(menu.y, 0);
    EXPECT_EQ(client.y, menu.height);
    EXPECT_EQ((std::array{window.width, window.height}), (std::array{354, 213 + menu.height}));
    EXPECT_FALSE(gtk_window_get_resizable(FrmMain->WindowWidget()));

    // What a window manager is told: a fixed size, and no minimise, maximise or resize.
    Display* dpy = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(FrmMain->Widget()));
    Window xid = xWindowOf(FrmMain->Widget());
    XSizeHints hints{};
    long supplied = 0;
    // The flags tell which fields were supplied, so they are checked before the sizes are read.
    // Equal minimum and maximum sizes are how a window manager learns that the window cannot be
    // resized.
    ASSERT_TRUE(XGetWMNormalHints(dpy, xid, &hints, &supplied));
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ((std::array{hints.min_width, hints.min_height}), (std::array{354, 213 + menu.height}));
    EXPECT_EQ((std::array{hints.max_width, hints.max_height}), (std::array{354, 213 + menu.height}));

    Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for five 32-bit items, the full length of the Motif hints. Xlib hands back 32-bit items
    // as an array of C longs, whatever the size of a long, which is why the data is read as
    // unsigned long below.
    ASSERT_EQ(XGetWindowProperty(dpy, xid, motif, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    // The functions are item 1 and the decorations item 2, so at least three items are needed.
    ASSERT_GE(count, 3u);
    auto* fields = reinterpret_cast<unsigned long*>(data);
    const unsigned long funcResize = 2, funcMove = 4, funcMinimize = 8, funcMaximize = 16, funcClose = 32;
    // The mask keeps the five named bits, and of those only move and close may be set: 4 + 32 =
    // 36.
    EXPECT_EQ(fields[1] & (funcResize | funcMove | funcMinimize | funcMaximize | funcClose), funcMove | funcClose);
    const unsigned long decorResize = 4, decorMenu = 16, decorMinimize = 32, decorMaximize = 64;
    // The border and title bits are not in the mask, so this check says nothing about them.
    EXPECT_EQ(fields[2] & (decorResize | decorMenu | decorMinimize | decorMaximize), decorMenu);
    XFree(data);
}

TEST_F(MainWindowTest, WindowIsRealizedHiddenAtCreationAndShownAtItsDesignedPlace) {
    EXPECT_EQ(Application->MainForm(), FrmMain);
    // Realized means that the X window already exists, though nothing is on screen until the
    // window is shown.
    EXPECT_TRUE(gtk_widget_get_realized(FrmMain->Widget()));
    EXPECT_FALSE(gtk_widget_get_visible(FrmMain->Widget()));
    showMainWindow();
    // Asks the X server where the window really is; the form's own Left and Top must then agree
    // with it.
    ts::Rect area = session->geometry(xWindowOf(FrmMain->Widget()));
    EXPECT_EQ((std::array{area.x, area.y}), (std::array{484, 366}));
    EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{484, 366}));
}

TEST_F(MainWindowTest, WindowAndApplicationShowTheProgramIcon) {
    // The form's icon and the application's default icon are two separate settings, and each is
    // compared by pointer with its own picture. The list of default icons is a copy to be freed,
    // but the pixbufs in it are not.
    EXPECT_EQ(gtk_window_get_icon(FrmMain->WindowWidget()), LoadPicture("icon"));
    GList* icons = gtk_window_get_default_icon_list();
    ASSERT_EQ(g_list_length(icons), 1u);
    EXPECT_EQ(icons->data, LoadPicture("MAINICON"));
    g_list_free(icons);
}

TEST_F(MainWindowTest, SniffHasTheFocusWhenFirstShownAndTabFollowsTheTabOrder) {
    showMainWindow();
    // The form's idea of the active control and GTK's focus widget are kept separately, so both
    // are checked before a key is sent.
    EXPECT_EQ(FrmMain->ActiveControl(), FrmMain->BtnPick);
    EXPECT_EQ(gtk_window_get_focus(FrmMain->WindowWidget()), FrmMain->BtnPick->Widget());

    // Key events go to the window that holds the X focus. Without this the Tab presses below might
    // not reach the form.
    session->focus(xWindowOf(FrmMain->Widget()));
    ASSERT_TRUE(ts::pumpUntil([] { return FrmMain->BtnPick->Focused(); }, 5s));
    // Tab order from BtnPick (2) on; the panel is no tab stop and Memo1 is hidden.
    TWinControl* next[] = {FrmMain->SpinGreen, FrmMain->TrackGreen, FrmMain->BtnChooseColor, FrmMain->SpinBlue,
                           FrmMain->TrackBlue, FrmMain->TxtDec,     FrmMain->TxtWeb};
    for (TWinControl* expected : next) {
        // One press at a time, waiting for the focus to land, so a failure names the control that
        // was missed.
        session->keyTap(XK_Tab);
        EXPECT_TRUE(ts::pumpUntil([&] { return expected->Focused(); }, 5s)) << expected->Name();
    }
    // The panel has a place in the order but is no tab stop, so the walk above passes over it.
    EXPECT_EQ(FrmMain->PanelColor->TabOrder(), 7);
    EXPECT_FALSE(FrmMain->PanelColor->TabStop());
}

TEST_F(MainWindowTest, TipsLineIsABoldPaleYellowStripAcrossTheWindow) {
    showMainWindow();
    TLabel* tips = FrmMain->Label4;
    EXPECT_EQ(tips->Caption(), "Drag 'n' drop from/to color boxes");
    // With AutoSize off the strip keeps its designed width instead of shrinking to the text, and
    // without transparency its own colour is painted.
    EXPECT_FALSE(tips->AutoSize());
    EXPECT_FALSE(tips->Transparent());
    EXPECT_EQ(tips->Alignment(), taCenter);
    // Blue is the highest byte: 0x80FFFF has blue 128 with red and green 255, and reads as
    // 0xFFFF80 in the screen pixels below.
    EXPECT_EQ(tips->Color(), 0x80FFFF);
    EXPECT_TRUE(tips->Font().Bold());
    EXPECT_EQ(tips->Font().Color(), clBlack);

    GtkWidget* text = gtk_bin_get_child(GTK_BIN(tips->Widget()));
    PangoFontDescription* font = gtk_widget_get_style(text)->font_desc;
    EXPECT_EQ(pango_font_description_get_weight(font), PANGO_WEIGHT_BOLD);

    gint x = 0, y = 0;
    // Pixels are read in screen coordinates, so the designed places are added to the origin of the
    // client area.
    gdk_window_get_origin(FrmMain->ClientWindow(), &x, &y);
    // Waits because drawing follows only after events have been handled. The point is two pixels
    // below the strip's top at 192 and near the left edge, clear of the centred text; the next one
    // is near the opposite corner.
    ASSERT_TRUE(ts::pumpUntil([&] { return session->pixel(x + 2, y + 194) == 0xFFFF80; }, 5s));
    EXPECT_EQ(session->pixel(x + 352, y + 209), 0xFFFF80u);
    EXPECT_EQ(session->pixel(x + 260, y + 100), 0x000000u);  // inside PanelColor
    EXPECT_EQ(session->pixel(x + 20, y + 172), 0x00FF00u);   // inside Color1
}

TEST_F(MainWindowTest, MemoIsHiddenAndHoldsTheEightTips) {
    const char* tips[] = {"Click on Sniff to get any color on your screen",
                          "Drag 'n' drop from/to color boxes",
                          "Hover the color boxes to get a hint",
                          "Right click on a color box to set a name",
                          "The right click allow to copy the color code",
                          "You can import and export colors to files",
                          "Help->Visit website to get support and news",
                          "Can you believe this is open-source? :D"};
    showMainWindow();
    TMemo* memo = FrmMain->Memo1;
    EXPECT_FALSE(memo->Visible());
    EXPECT_FALSE(gtk_widget_get_visible(memo->Widget()));
    // The designed box reaches to 328 + 358 = 686, far beyond the 354-pixel client area, which
    // does not show because the memo is hidden.
    EXPECT_EQ((std::array{memo->Left(), memo->Top(), memo->Width(), memo->Height()}), (std::array{328, 200, 358, 90}));
    EXPECT_EQ(memo->TabOrder(), 11);
    // Guards the loop below, which reads eight lines by index.
    ASSERT_EQ(memo->Lines().Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(memo->Lines()[i], tips[i]);
}

TEST_F(MainWindowTest, MenusShowTheirCaptionsAccessKeysAndGlyphs) {
    // One expected menu item. A null parent means the top level of the menu bar or of the popup
    // menu, GDK_VoidSymbol is what GTK reports for a label without an access key, and an empty
    // glyph means that no image may be set.
    struct Item {
        TMenuItem* item;
        TMenuItem* parent;
        const char* label;  // as shown, without the access-key mark
        guint accessKey;
        const char* glyph;
    };
    auto* f = FrmMain;
    const Item items[] = {
        {f->MnuFile, nullptr, "File", GDK_f, ""},
        {f->MnuImport, f->MnuFile, "Import colors", GDK_i, "glyph_openfolder"},
        {f->MnuExport, f->MnuFile, "Export colors", GDK_e, "glyph_folderarrow"},
        {f->MnuQuit, f->MnuFile, "Quit", GDK_q, "glyph_quit"},
        {f->MnuHelp, nullptr, "Help", GDK_h, ""},
        {f->MnuAbout, f->MnuHelp, "About", GDK_a, "glyph_about"},
        {f->MnuVisitWebsite, f->MnuHelp, "Visit Website", GDK_v, "glyph_globe"},
        {f->MnuSetColorName, nullptr, "Set color name", GDK_VoidSymbol, "glyph_pagepencil"},
        {f->MnuCopyColorCode, nullptr, "Copy color", GDK_VoidSymbol, "glyph_twopages"},
        {f->MnuCopyAsWebColor, f->MnuCopyColorCode, "as Web color", GDK_VoidSymbol, ""},
        {f->MnuCopyAsRGB, f->MnuCopyColorCode, "as RGB", GDK_VoidSymbol, ""},
        {f->MnuCopyAsTColor, f->MnuCopyColorCode, "as TColor", GDK_VoidSymbol, ""},
    };
    for (const auto& it : items) {
        SCOPED_TRACE(it.label);
        ASSERT_NE(it.item, nullptr);
        EXPECT_EQ(it.item->Parent(), it.parent);
        EXPECT_TRUE(it.item->Visible());
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(it.item->Widget()));
        // Stops here if the child is something else, because the calls below cast it to a label.
        ASSERT_TRUE(GTK_IS_LABEL(label));
        EXPECT_EQ(labelText(label), it.label);
        EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), it.accessKey);
        GtkWidget* image = gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(it.item->Widget()));
        if (*it.glyph) {
            ASSERT_TRUE(GTK_IS_IMAGE(image));
            EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(image)), LoadPicture(it.glyph));
        } else {
            EXPECT_EQ(image, nullptr);
        }
    }
    EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(f->MnuSep2->Widget()));
    // Import, Export, the separator and Quit. The separator has no label, so it is left out of the
    // table and checked by its position.
    EXPECT_EQ(f->MnuFile->Count(), 4);
    EXPECT_EQ(f->MnuFile->Items(2), f->MnuSep2);

    // The menu bar holds File and Help; the popup menu its two items; "as Web color" is the bold default.
    EXPECT_EQ(f->Menu(), f->MnuMain);
    EXPECT_EQ((std::array{f->MnuMain->Count(), f->MnuColors->Count(), f->MnuCopyColorCode->Count()}),
              (std::array{2, 2, 3}));
    EXPECT_TRUE(f->MnuCopyAsWebColor->Default());
    EXPECT_FALSE(f->MnuCopyAsRGB->Default());
    GtkWidget* bold = gtk_bin_get_child(GTK_BIN(f->MnuCopyAsWebColor->Widget()));
    // The bold face of the default item is an attribute on the label, not part of its text. The
    // list belongs to the label; the iterator is the caller's to destroy.
    PangoAttrList* attributes = gtk_label_get_attributes(GTK_LABEL(bold));
    ASSERT_NE(attributes, nullptr);
    PangoAttrIterator* iterator = pango_attr_list_get_iterator(attributes);
    // A new iterator stands at the start of the text, so this finds the weight that applies to the
    // first letter, or null if none is set there.
    auto* weight = reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(iterator, PANGO_ATTR_WEIGHT));
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->value, PANGO_WEIGHT_BOLD);
    pango_attr_iterator_destroy(iterator);
}

TEST_F(MainWindowTest, NonVisualComponentsCarryTheirDesignValues) {
    auto* f = FrmMain;
    EXPECT_EQ(f->Timer1->Interval(), 15000u);
    EXPECT_TRUE(f->Timer1->Enabled());
    // Enabled is the design value, Running whether the timer is really going; both are expected as
    // soon as the form exists.
    EXPECT_TRUE(f->Timer1->Running());

    EXPECT_EQ(f->ColorDialog1->Title(), "Choose a color");
    EXPECT_EQ(f->ColorDialog1->Color(), clBlack);
    const char* custom[] = {"ColorA=000000", "ColorB=000080", "ColorC=008000", "ColorD=008080", "ColorE=800000",
                            "ColorF=800080", "ColorG=808000", "ColorH=808080", "ColorI=C0C0C0", "ColorJ=0000FF",
                            "ColorK=00FF00", "ColorL=00FFFF", "ColorM=FF0000", "ColorN=FF00FF", "ColorO=FFFF00",
                            "ColorP=FFFFFF", "ColorQ=C0DCC0", "ColorR=F0CAA6", "ColorS=F0FBFF", "ColorT=A4A0A0"};
    // Guards the indexing below; the names run from ColorA to ColorT, which makes 20.
    ASSERT_EQ(f->ColorDialog1->CustomColors().Count(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(f->ColorDialog1->CustomColors()[i], custom[i]);

    struct FileDialog {
        TOpenDialog* dialog;
        const char* title;
    };
    for (const auto& d : {FileDialog{f->OpenDialog1, "Open Tintlifter Color file"},
                          FileDialog{f->SaveDialog1, "Save Tintlifter Color file"}}) {
        EXPECT_EQ(d.dialog->Title(), d.title);
        EXPECT_EQ(d.dialog->Filter(), "Tintlifter Colors file|*.tlf");
        EXPECT_EQ(d.dialog->DefaultExt(), ".tlf");
    }
    // The table above takes both dialogs as TOpenDialog, so the save dialog's own class is checked
    // here.
    EXPECT_NE(dynamic_cast<TSaveDialog*>(f->SaveDialog1), nullptr);
    EXPECT_EQ(f->XMLPropStorage1->FileName(), "tintlifter.cfg");
    EXPECT_EQ(f->XMLPropStorage1->RootNodePath(), "root");
}

TEST_F(MainWindowTest, PanelIsBlackWithWhiteCaptionAndOwnFont) {
    TPanel* panel = FrmMain->PanelColor;
    EXPECT_EQ(panel->Color(), clBlack);
    EXPECT_EQ(panel->Font().Color(), clWhite);
    // The panel must not follow the form's font, or its white caption would be lost when the
    // form's colour is applied.
    EXPECT_FALSE(panel->ParentFont());
    EXPECT_EQ(panel->BevelOuter(), bvNone);
    EXPECT_EQ(panel->BorderStyle(), bsSingleBorder);
    // What it paints: a black face with the caption in white.
    showMainWindow();
    // Copies the pixels of the panel's own window, so the loop counts from 0 at its top left
    // corner.
    GdkImage* image =
        gdk_drawable_get_image(gtk_widget_get_window(panel->Widget()), 0, 0, panel->Width(), panel->Height());
    ASSERT_NE(image, nullptr);
    int black = 0, white = 0;
    for (int y = 0; y < panel->Height(); ++y) {
        for (int x = 0; x < panel->Width(); ++x) {
            // Drops anything above the 24 colour bits, so that extra bits in a pixel cannot spoil
            // the comparison. Black and white read the same in either byte order.
            const guint32 pixel = gdk_image_get_pixel(image, x, y) & 0xFFFFFF;
            black += pixel == 0x000000;
            white += pixel == 0xFFFFFF;
        }
    }
    g_object_unref(image);
    // The panel has 104 * 67 = 6968 pixels, so more than 3484 must be black. The white limit is
    // low because thin letters cover little, and smoothed edges count as neither colour.
    EXPECT_GT(black, panel->Width() * panel->Height() / 2);
    EXPECT_GT(white, 20);
}

// Needs no main window, only a fresh application, because the resources are found by name.
TEST(Resources, TheUnitRegistersItsFormDescriptionAndThePickerCursor) {
    freshApplication();
    const TResource* form = FindResource("TFrmMain", "formdata");
    ASSERT_NE(form, nullptr);
    // Asked for as "formdata" and found as "FORMDATA": the lookup does not depend on the case of
    // the type.
    EXPECT_EQ(form->Type, "FORMDATA");
    // Takes exactly 24 characters, the length of the expected opening, so the data need not end in
    // a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(form->Data), 24), "object FrmMain: TFrmMain");
    const TResource* cursor = FindResource("picker", "CUR");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->Size, 4286u);
    GdkPixbuf* icon = LoadPicture("MAINICON");
    EXPECT_EQ((std::array{gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon)}), (std::array{16, 16}));
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
    // An unknown name throws instead of giving null, so the pointer comparisons in the tests above
    // cannot pass by matching null with null.
    EXPECT_THROW(LoadPicture("nonesuch"), EResNotFound);
}
