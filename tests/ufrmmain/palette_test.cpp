// Selecting slots with real presses, the popup on the selected swatch, renaming and copying.
#include "palettefixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include "toolkit/services/clipboard.h"

namespace ts = testsupport;

namespace {

class SlotTest : public PaletteTest {
protected:
    // Presses `button` on `control` and lets go at once, where it was pressed.
    void clickOn(TControl* control, unsigned button) {
        press(control, button);
        release(button);
    }
    // Clicks a popup item on the screen, the way a user picks it.
    void pickItem(TMenuItem* item) {
        // The popup and its submenu appear some time after the press, and an item has no usable
        // place before it is mapped. A failure here leaves only this helper, so the calling test
        // goes on.
        ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(item->Widget()) != 0; }, 5s));
        GdkWindow* window = gtk_widget_get_window(item->Widget());
        GtkAllocation a;
        gtk_widget_get_allocation(item->Widget(), &a);
        gint x = 0, y = 0;
        // A GTK menu item draws in its parent's window, so its allocation counts from that
        // window's origin. With an origin of (100, 50) and an allocation at (0, 20) sized 80 by
        // 20, the pointer goes to (140, 80), the middle of the item.
        gdk_window_get_origin(window, &x, &y);
        moveTo(TPoint{x + a.x + a.width / 2, y + a.y + a.height / 2});
        session->click(1);
        ts::pumpEvents();
    }
    // What another client reads from the clipboard this process owns.
    std::string clipboardText() { return session->clipboard("UTF8_STRING", ts::pumpUntil).value_or("<nothing>"); }
};

}  // namespace

TEST_F(SlotTest, LeftAndMiddlePressesSelectWithoutPopup) {
    // The second button starts again at Color1 while Color10 is still outlined, so every press in
    // both rounds has to move the outline.
    for (unsigned button : {1u, 2u}) {
        for (TShape* slot : {FrmMain->Color1, FrmMain->Color6, FrmMain->Color10}) {
            SCOPED_TRACE(slot->Name() + " button " + std::to_string(button));
            TColor before = slot->Brush().Color();
            clickOn(slot, button);
            EXPECT_EQ(outlined(), slot);
            EXPECT_EQ(FrmMain->SelectedSwatch, slot);
            EXPECT_TRUE(FrmMain->MnuSetColorName->Visible());
            EXPECT_FALSE(popupShown());
            EXPECT_EQ(slot->Brush().Color(), before);
            // Selecting a slot does not load its colour as the current one, so the panel keeps its
            // black.
            EXPECT_EQ(FrmMain->PanelColor->Color(), clBlack);
        }
    }
}

TEST_F(SlotTest, RightPressMovesTheOutlineAndOpensThePopupAtThePointer) {
    // The outline starts on another slot, so the right press has to move it and cannot pass by
    // leaving things as they were.
    clickOn(FrmMain->Color7, 1);
    ASSERT_EQ(outlined(), FrmMain->Color7);

    TPoint p = middleOf(FrmMain->Color3);
    clickOn(FrmMain->Color3, 3);
    ASSERT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
    EXPECT_EQ(outlined(), FrmMain->Color3);
    EXPECT_EQ(FrmMain->SelectedSwatch, FrmMain->Color3);
    EXPECT_TRUE(gtk_widget_get_visible(FrmMain->MnuSetColorName->Widget()));
    GtkWidget* top = gtk_widget_get_toplevel(FrmMain->MnuColors->Widget());
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
    // The popup's top left corner has to be at the pointer. Comparing both coordinates in one
    // array shows the whole position when the check fails.
    EXPECT_EQ((std::array{x, y}), (std::array{p.X, p.Y}));
}

TEST_F(SlotTest, RightPressOnThePanelKeepsTheOutlineAndCopiesThePanelsColour) {
    // A TColor holds blue, green and red from the high byte down, so 0x0066FF is #FF6600. The slot
    // differs from the panel's #123456, and a copy taken from the wrong one would show in the
    // text.
    FrmMain->Color3->Brush().SetColor(0x0066FF);
    clickOn(FrmMain->Color3, 1);
    FrmMain->CurrentColourUpdate(0x563412);  // #123456

    clickOn(FrmMain->PanelColor, 3);
    ASSERT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
    EXPECT_FALSE(gtk_widget_get_visible(FrmMain->MnuSetColorName->Widget()));
    EXPECT_FALSE(FrmMain->MnuSetColorName->Visible());
    EXPECT_EQ(outlined(), FrmMain->Color3);
    TShape* swatch = FrmMain->SelectedSwatch;
    // The lines below read through this pointer, so a null has to end the test here.
    ASSERT_NE(swatch, nullptr);
    EXPECT_NE(swatch, FrmMain->Color3);
    // The swatch for the panel has an owner but no parent. It counts among the window's components
    // without being placed in any container, and the component count below relies on that.
    EXPECT_EQ(swatch->Owner(), FrmMain);
    EXPECT_EQ(swatch->Parent(), nullptr);
    EXPECT_EQ(swatch->Name(), "");
    EXPECT_EQ(swatch->Brush().Color(), 0x563412);

    // This first pick opens the submenu that holds the copy formats. The second one then waits
    // until its own item is mapped.
    pickItem(FrmMain->MnuCopyColorCode);
    pickItem(FrmMain->MnuCopyAsWebColor);
    EXPECT_EQ(clipboardText(), "#123456");

    // Each right press makes a new swatch; the earlier ones stay with the window.
    int owned = FrmMain->ComponentCount();
    clickOn(FrmMain->PanelColor, 3);
    ASSERT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
    EXPECT_NE(FrmMain->SelectedSwatch, swatch);
    EXPECT_EQ(FrmMain->ComponentCount(), owned + 1);
    // A slot press shows the rename command again.
    FrmMain->MnuColors->Close();
    // An open GTK menu grabs the pointer, so the popup had to be closed first or this press would
    // go to the menu instead of the slot.
    clickOn(FrmMain->Color5, 1);
    EXPECT_TRUE(FrmMain->MnuSetColorName->Visible());
}

TEST_F(SlotTest, CopiesPutExactlyTheTextOnTheClipboard) {
    struct Case {
        TMenuItem* item;
        const char* text;
    };
    // The low byte 0x80 is red, which is 128. The web and RGB texts put red first, while the
    // TColor text keeps the stored order and gives $000080.
    FrmMain->Color8->Brush().SetColor(0x000080);  // #800000
    for (const auto& c : {Case{FrmMain->MnuCopyAsWebColor, "#800000"}, Case{FrmMain->MnuCopyAsRGB, "(128, 0, 0)"},
                          Case{FrmMain->MnuCopyAsTColor, "$000080"}}) {
        SCOPED_TRACE(c.text);
        // Fresh text in each round proves that the copy ran: a command that did nothing would
        // leave "stale" behind.
        Clipboard()->SetAsText("stale");
        clickOn(FrmMain->Color8, 3);
        ASSERT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
        pickItem(FrmMain->MnuCopyColorCode);
        pickItem(c.item);
        EXPECT_FALSE(popupShown());
        EXPECT_EQ(clipboardText(), c.text);  // no line end, nothing more
        auto targets = session->clipboardTargets(ts::pumpUntil);
        EXPECT_NE(std::find(targets.begin(), targets.end(), "UTF8_STRING"), targets.end());
        // The regular clipboard only: the primary selection is not ours.
        Window primaryOwner = XGetSelectionOwner(session->display(), XA_PRIMARY);
        EXPECT_NE(primaryOwner, GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->Widget())));
    }
}

TEST_F(SlotTest, ACopyReadsTheSlotsColourWhenItRuns) {
    struct Case {
        TColor colour;
        const char* web;
        const char* rgb;
        const char* tcolor;
    };
    // For 0x0066FF the red is FF or 255, the green 66 or 102 and the blue 0. The zero colour
    // checks that both hexadecimal forms are padded to six digits.
    for (const auto& c :
         {Case{0x0066FF, "#FF6600", "(255, 102, 0)", "$0066FF"}, Case{0, "#000000", "(0, 0, 0)", "$000000"},
          Case{0xFFFFFF, "#FFFFFF", "(255, 255, 255)", "$FFFFFF"}}) {
        SCOPED_TRACE(c.web);
        FrmMain->Color2MouseDown(FrmMain->Color9, mbLeft, {}, 0, 0);  // names its own slot, not the sender
        // The colour changes after the slot was selected, so a copy that had stored the colour at
        // the press would give the old one.
        FrmMain->Color2->Brush().SetColor(c.colour);
        FrmMain->MnuCopyAsWebColor->Click();
        EXPECT_EQ(clipboardText(), c.web);
        FrmMain->MnuCopyAsRGB->Click();
        EXPECT_EQ(clipboardText(), c.rgb);
        FrmMain->MnuCopyAsTColor->Click();
        EXPECT_EQ(clipboardText(), c.tcolor);
    }
    EXPECT_EQ(outlined(), FrmMain->Color2);
}

namespace {

// One rename: the slot starts with `label`, the box must offer `shown` and returns `answer`, and
// the slot must end with `after`. A label splits after eight characters, so "#FF6600 Orange" keeps
// "#FF6600 " and offers "Orange".
struct Rename {
    const char* name;
    std::string label;
    std::string shown;                  // the default text the box offers
    std::optional<std::string> answer;  // nullopt: Cancel (the box returns its default)
    std::string after;
};

// Eight characters and 82 times the six of "Orange" make exactly 500, so the final cut removes
// nothing with these values.
std::string longLabel() {
    std::string label = "#FF6600 ";
    while (label.size() < 500) label += "Orange";
    return label.substr(0, 500);
}

// A label of eight characters or fewer offers an empty name, and the answer is appended without a
// space: "#FF66" and "Sunset" give "#FF66Sunset". An empty answer is a real change and leaves the
// first eight characters, trailing space included. In "€€€€ x" each sign takes three bytes, so a
// cut after eight bytes would split the third one, whereas by characters the label has only six
// and is kept whole.
const Rename kRenames[] = {
    {"new name", "#FF6600 Orange", "Orange", "Sunset", "#FF6600 Sunset"},
    {"same name", "#FF6600 Orange", "Orange", "Orange", "#FF6600 Orange"},
    {"cancel", "#FF6600 Orange", "Orange", std::nullopt, "#FF6600 Orange"},
    {"empty answer", "#FF6600 Orange", "Orange", "", "#FF6600 "},
    {"case counts", "#FF6600 Orange", "Orange", "orange", "#FF6600 orange"},
    {"eight characters", "#FF6600 ", "", "Sunset", "#FF6600 Sunset"},
    {"eight characters, empty answer", "#FF6600 ", "", "", "#FF6600 "},
    {"short label", "#FF66", "", "Sunset", "#FF66Sunset"},
    {"three characters", "abc", "", "x", "abcx"},
    {"empty label", "", "", "Sunset", "Sunset"},
    {"empty label, cancel", "", "", std::nullopt, ""},
    {"spaces in the name", "#00FF00 Dark  Green ", "Dark  Green ", "Light Green", "#00FF00 Light Green"},
    {"long label", longLabel(), longLabel().substr(8), "Short", "#FF6600 Short"},
    {"non-ASCII name", "#FF6600 Grün", "Grün", "Blå", "#FF6600 Blå"},
    // Characters, not bytes: seven two-byte letters and a space come before the name.
    {"non-ASCII colour part", "ééééééé Name", "Name", "Other", "ééééééé Other"},
    {"short non-ASCII label", "€€€€ x", "", "y", "€€€€ xy"},
};

}  // namespace

TEST_F(SlotTest, RenameKeepsTheFirstEightCharactersAndTakesADifferentAnswer) {
    const TColor colour = FrmMain->Color3->Brush().Color();
    for (const auto& c : kRenames) {
        SCOPED_TRACE(c.name);
        FrmMain->Color3->SetHint(c.label);
        clickOn(FrmMain->Color3, 3);
        ASSERT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
        int asked = 0;
        // The lambda refers to `asked` and `c` of this round, so it has to be installed anew in
        // each round before the command runs.
        Seams().InputBox = [&](const std::string& title, const std::string& prompt, const std::string& shown) {
            ++asked;
            // The command is chosen while the popup is up, and the popup must be gone by the time
            // the box asks.
            EXPECT_FALSE(popupShown());
            EXPECT_EQ(title, "New Color Name");
            EXPECT_EQ(prompt, "You can enter here a new name for the Color3:");
            EXPECT_EQ(shown, c.shown);
            return c.answer.value_or(shown);
        };
        FrmMain->MnuSetColorName->Click();
        // The checks inside the lambda count for nothing if it is not called, so the number of
        // calls is checked too.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(FrmMain->Color3->Hint(), c.after);
        EXPECT_EQ(FrmMain->Color3->Brush().Color(), colour);  // the label only
        // An empty label is left out because GTK may report no tooltip as a null pointer, which
        // differs from an empty string. The returned text is a copy that the caller has to free.
        if (!c.after.empty()) {
            gchar* tip = gtk_widget_get_tooltip_text(FrmMain->Color3->Widget());
            EXPECT_STREQ(tip, c.after.c_str());
            g_free(tip);
        }
    }
}

TEST_F(SlotTest, RenameThroughThePopupNamesTheSlotPressed) {
    FrmMain->Color9->SetHint("#FFFFFF White");
    std::string prompt;
    // The second argument is the prompt, although it is called `shown` here. It is kept in the
    // outer variable and checked once the box has closed.
    Seams().InputBox = [&](const std::string&, const std::string& shown, const std::string&) {
        prompt = shown;
        return std::string("Snow");
    };
    clickOn(FrmMain->Color9, 3);
    ASSERT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
    pickItem(FrmMain->MnuSetColorName);
    EXPECT_EQ(prompt, "You can enter here a new name for the Color9:");
    EXPECT_EQ(FrmMain->Color9->Hint(), "#FFFFFF Snow");
    EXPECT_FALSE(popupShown());
}

TEST_F(SlotTest, SlotsDrawTheirColourAndTheDottedOutline) {
    TShape* slot = FrmMain->Color6;  // blue
    // Each call works out the slot's place and grabs the screen again, so the waits below see new
    // pixels. Grabbed pixels have red in the high byte, unlike a TColor, so blue is 0x0000FF here.
    auto inside = [&] {
        TPoint p = slot->ClientToScreen(TPoint{0, 0});
        return session->grab(ts::Rect{p.X, p.Y, slot->Width(), slot->Height()});
    };
    ASSERT_TRUE(ts::pumpUntil([&] { return inside().at(12, 12) == 0x0000FF; }, 5s));
    auto plain = inside();
    // Rounded corners: the corner pixel is the window's background.
    EXPECT_NE(plain.at(0, 0), 0x0000FF);
    clickOn(slot, 1);
    // Either of two neighbouring pixels is enough, since one of them may fall into a gap of the
    // dotted line.
    ASSERT_TRUE(ts::pumpUntil([&] { return inside().at(12, 1) != 0x0000FF || inside().at(13, 1) != 0x0000FF; }, 5s));
    auto dotted = inside();
    int dark = 0;
    // Four pixels at each end are skipped because of the rounded corners, which leaves the width
    // less eight to count. In a slot 24 pixels wide that is 16 pixels, of which 4 to 15 must be
    // black: 16 would be a solid line.
    for (int x = 4; x < slot->Width() - 4; ++x) dark += dotted.at(x, 0) == 0x000000 ? 1 : 0;
    EXPECT_GT(dark, 3);                  // black dots along the top edge
    EXPECT_LT(dark, slot->Width() - 8);  // with gaps between them
    EXPECT_EQ(dotted.at(12, 12), 0x0000FF);
}

namespace {

// The tooltip window GTK shows, or nullptr while none is on the screen.
GtkWidget* tooltipWindow() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* widget = GTK_WIDGET(w->data);
        const gchar* name = gtk_widget_get_name(widget);
        // GTK gives its tooltip window this name and can keep it while it is hidden, so the window
        // must also be mapped to count as shown.
        if (name && std::string(name) == "gtk-tooltip" && gtk_widget_get_mapped(widget)) found = widget;
    }
    // This frees only the list. The windows in it still belong to GTK, and so does the one
    // returned.
    g_list_free(windows);
    return found;
}

// The text of the tooltip window GTK shows, or nullopt while none is on the screen.
std::optional<std::string> shownTooltip() {
    std::optional<std::string> text;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* widget = GTK_WIDGET(w->data);
        const gchar* name = gtk_widget_get_name(widget);
        if (!name || std::string(name) != "gtk-tooltip" || !gtk_widget_get_mapped(widget)) continue;
        // The label sits somewhere inside nested containers, so the tree is walked with a stack.
        // Hidden labels are passed over, and if several are visible the last one visited gives the
        // text.
        std::vector<GtkWidget*> stack{widget};
        while (!stack.empty()) {
            GtkWidget* top = stack.back();
            stack.pop_back();
            if (GTK_IS_LABEL(top) && gtk_widget_get_visible(top)) text = gtk_label_get_text(GTK_LABEL(top));
            if (GTK_IS_CONTAINER(top)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(top));
                for (GList* c = children; c; c = c->next) stack.push_back(GTK_WIDGET(c->data));
                g_list_free(children);
            }
        }
    }
    g_list_free(windows);
    return text;
}

}  // namespace

TEST_F(SlotTest, HoveringASlotShowsItsLabelAsTooltip) {
    // The delay is cut to 20 milliseconds so that the tooltip comes well within the wait.
    g_object_set(gtk_settings_get_default(), "gtk-tooltip-timeout", 20, nullptr);
    FrmMain->Color3->SetHint("#FF6600 Grün & <b>Orange</b>");
    TPoint p = middleOf(FrmMain->Color3);
    // Two moves three pixels apart give GTK a motion within the slot, not just the pointer's
    // arrival.
    moveTo(TPoint{p.X - 3, p.Y});
    moveTo(p);
    ASSERT_TRUE(ts::pumpUntil([] { return shownTooltip().has_value(); }, 5s));
    EXPECT_EQ(shownTooltip(), "#FF6600 Grün & <b>Orange</b>");  // plain text, not markup
}

TEST_F(SlotTest, ALongLabelsTooltipWrapsOnTheScreen) {
    g_object_set(gtk_settings_get_default(), "gtk-tooltip-timeout", 20, nullptr);
    // The text grows by 17 characters at a time from 7, so 18 additions bring it to 313.
    std::string words = "#00FF00";
    while (words.size() < 300) words += " green and yellow";
    const int screenWidth = gdk_screen_get_width(gdk_screen_get_default());
    // The first label has no space within its 300 letters and has to break inside a word, while
    // the second can break between words.
    for (const std::string& label : {"#00FF00 " + std::string(300, 'x'), words}) {
        SCOPED_TRACE(label.substr(0, 20));
        FrmMain->Color1->SetHint(label);
        // The pointer leaves the slot and the old tooltip has to go first. Otherwise the wait
        // further down could be met by the tooltip of the previous round.
        moveTo(TPoint{5, 5});
        ASSERT_TRUE(ts::pumpUntil([] { return !shownTooltip().has_value(); }, 5s));
        TPoint p = middleOf(FrmMain->Color1);
        moveTo(TPoint{p.X - 3, p.Y});
        moveTo(p);
        ASSERT_TRUE(ts::pumpUntil([] { return shownTooltip().has_value(); }, 5s));
        EXPECT_EQ(shownTooltip(), label);
        const ts::Rect tip = session->geometry(GDK_WINDOW_XID(gtk_widget_get_window(tooltipWindow())));
        EXPECT_GE(tip.x, 0);
        EXPECT_LE(tip.x + tip.width, screenWidth) << tip.width << " wide";
        // The tooltip may take half the screen and 20 pixels more: on a screen 1280 pixels wide
        // that is 660.
        EXPECT_LE(tip.width, screenWidth / 2 + 20);
        EXPECT_GT(tip.height, 30) << "in more than one line";
    }
}
