/*
 * Checks the About window as built, as shown and under real input. The program fixture constructs
 * the main and About forms, and the tests then read their properties, grab pixels from the server,
 * or send clicks and keys through a separate X session. Since input and drawing arrive
 * asynchronously, the tests pump events until a condition holds before they judge it. A last test
 * places the badge picture in boxes of various sizes without using the About form.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "buildsettings/buildsettings.h"
#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/program.h"
#include "toolkit/controls/control.h"
#include "toolkit/core/colornames.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/strings.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/form.h"
#include "toolkit/resources/pictures.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;
namespace ts = testsupport;

namespace {

// The form's native window must exist already, since its id is taken from the widget's GDK window.
Window xWindowOf(TForm* form) {
    return GDK_WINDOW_XID(gtk_widget_get_window(form->Widget()));
}

class About : public Program {
protected:
    // The About window shown without a modal run, for driving it with real input from here.
    void showAbout() {
        // A failed wait below leaves only this helper, not the test that called it.
        FrmAbout->Show();
        ASSERT_TRUE(ts::pumpUntil([] { return gtk_widget_get_mapped(FrmAbout->Widget()) != 0; }, 5s));
        ts::pumpEvents();
    }
    // A left click on the control's middle, handled by the program when this returns.
    void clickOn(TControl* control) {
        TPoint centre = control->ClientToScreen(TPoint{control->Width() / 2, control->Height() / 2});
        // The point is in screen coordinates, so the control must be on the screen and uncovered
        // for the click to reach it.
        session->moveTo(centre.X, centre.Y);
        // Cleared before the click, so a release left from an earlier one cannot end the wait.
        releases = 0;
        gdk_event_handler_set(countReleases, this, nullptr);
        session->click(1);
        const bool handled = ts::pumpUntil([&] { return releases > 0; }, 5s);
        // Puts GTK's normal dispatch back before the assertion can return; otherwise a failed
        // click would leave GDK calling into a fixture that is later destroyed.
        gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
        ASSERT_TRUE(handled) << "the click never arrived";
    }
    static void countReleases(GdkEvent* event, gpointer self) {
        // GTK handles the event first and the count follows, so a counted release means that the
        // program's click handling has already run.
        gtk_main_do_event(event);
        if (event->type == GDK_BUTTON_RELEASE) ++static_cast<About*>(self)->releases;
    }
    int releases = 0;
};

TEST_F(About, IsBuiltHiddenWithItsDesignedWindowAndControls) {
    EXPECT_FALSE(FrmAbout->Visible());
    EXPECT_FALSE(gtk_widget_get_mapped(FrmAbout->Widget()));
    EXPECT_EQ(FrmAbout->Caption(), "About Tintlifter");
    EXPECT_EQ(FrmAbout->ClientWidth(), 320);
    EXPECT_EQ(FrmAbout->ClientHeight(), 167);
    EXPECT_EQ(FrmAbout->Height(), 167) << "no menu bar";
    EXPECT_EQ(FrmAbout->BorderStyle(), bsSingle);
    EXPECT_FALSE(gtk_window_get_resizable(FrmAbout->WindowWidget()));
    const TBorderIcons& icons = FrmAbout->BorderIcons();
    EXPECT_TRUE(icons.SystemMenu);
    EXPECT_FALSE(icons.Minimize || icons.Maximize || icons.Help);
    EXPECT_EQ(FrmAbout->Position(), poMainFormCenter);
    EXPECT_EQ(gtk_window_get_icon(FrmAbout->WindowWidget()), LoadPicture("icon"));

    // A label's size depends on the font, so -1 in both dimensions skips that check while the
    // position is still compared.
    struct Bounds {
        TControl* control;
        const char* name;
        int left, top, width, height;  // width -1: the label's own text width
    };
    const Bounds bounds[] = {
        {FrmAbout->Image1, "Image1", 224, 8, 88, 31}, {FrmAbout->Label1, "Label1", 8, 34, -1, -1},
        {FrmAbout->Label2, "Label2", 8, 58, -1, -1},  {FrmAbout->Label7, "Label7", 8, 10, -1, -1},
        {FrmAbout->Label3, "Label3", 80, 10, -1, -1}, {FrmAbout->Label4, "Label4", 80, 34, -1, -1},
        {FrmAbout->Label5, "Label5", 80, 58, -1, -1}, {FrmAbout->Memo1, "Memo1", 8, 85, 304, 74},
    };
    // Must hold before the loop, which indexes eight controls and expects the table's order to be
    // their creation order.
    ASSERT_EQ(FrmAbout->ControlCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const Bounds& b = bounds[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(FrmAbout->Controls(i), b.control) << "creation order";
        EXPECT_EQ(b.control->Left(), b.left);
        EXPECT_EQ(b.control->Top(), b.top);
        if (b.width >= 0) {
            EXPECT_EQ(b.control->Width(), b.width);
        }
        if (b.height >= 0) {
            EXPECT_EQ(b.control->Height(), b.height);
        }
    }

    // Ties a label to its text and colour. The values from BuildSettings are compared as they are,
    // so the test follows the build's settings without repeating them.
    struct Caption {
        TLabel* label;
        std::string text;
        TColor font;
    };
    const Caption captions[] = {
        {FrmAbout->Label7, "Licence:", clDefault},           {FrmAbout->Label1, "Author:", clDefault},
        {FrmAbout->Label2, "Homepage:", clDefault},          {FrmAbout->Label3, BuildSettings.Licence, clDefault},
        {FrmAbout->Label4, BuildSettings.Author, clDefault}, {FrmAbout->Label5, BuildSettings.AuthorUrl, clBlue},
    };
    for (const Caption& c : captions) {
        EXPECT_EQ(c.label->Caption(), c.text);
        EXPECT_EQ(c.label->Font().Color(), c.font) << c.text;
        EXPECT_EQ(c.label->Cursor(), crDefault) << c.text;
        EXPECT_TRUE(c.label->AutoSize()) << c.text;
    }
    // The blue link needs a font of its own; following the form's font would lose the colour.
    EXPECT_FALSE(FrmAbout->Label5->ParentFont());
    // The three value labels start at one column, each on the row of its caption.
    EXPECT_EQ(FrmAbout->Label3->Top(), FrmAbout->Label7->Top());
    EXPECT_EQ(FrmAbout->Label4->Top(), FrmAbout->Label1->Top());
    EXPECT_EQ(FrmAbout->Label5->Top(), FrmAbout->Label2->Top());

    TImage* badge = FrmAbout->Image1;
    ASSERT_NE(badge->Graphic(), nullptr);
    // The picture is exactly as large as its 88 x 31 box, so at this resolution stretching leaves
    // it unscaled.
    EXPECT_EQ(gdk_pixbuf_get_width(badge->Graphic()), 88);
    EXPECT_EQ(gdk_pixbuf_get_height(badge->Graphic()), 31);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(badge->Graphic()));
    EXPECT_TRUE(badge->Stretch() && badge->Proportional() && badge->Transparent());
}

TEST_F(About, MemoHoldsTheSixteenLinesOfTheAboutText) {
    const TStrings& lines = FrmAbout->Memo1->Lines();
    // Stops here on a wrong count, because the lines are then read by fixed index up to 15.
    ASSERT_EQ(lines.Count(), 16);
    auto contains = [](const std::string& line, const std::string& part) {
        return line.find(part) != std::string::npos;
    };
    EXPECT_EQ(lines[0], std::string("Tintlifter 2.1 - A program made with ") + BuildSettings.MadeWith);
    for (int empty : {1, 5, 10, 14}) EXPECT_EQ(lines[empty], "") << "line " << empty;
    EXPECT_EQ(lines[2], "This program is designed for web developers or ");
    EXPECT_EQ(lines[3], "people that");
    EXPECT_EQ(lines[4], "need to play with colors");
    EXPECT_TRUE(contains(lines[6], BuildSettings.Licence)) << lines[6];
    // The text wraps at this spot, so the two lines are joined before the search and the word may
    // stand in either.
    EXPECT_TRUE(contains(lines[7] + " " + lines[8], "derived")) << lines[7] << lines[8];
    EXPECT_EQ(lines[9], BuildSettings.Author);
    EXPECT_EQ(lines[11], "Credits:");
    for (int credit : {12, 13}) EXPECT_EQ(lines[credit].find("tools/"), std::string::npos) << "a source folder";
    EXPECT_TRUE(contains(lines[12], BuildSettings.IconSet)) << lines[12];
    EXPECT_EQ(lines[13], BuildSettings.IconSetUrl);
    EXPECT_EQ(lines[15], std::string("E-mail: ") + BuildSettings.AuthorEmail);
#ifdef ABOUT_MADE_WITH_HEADERS
    // The macros come from the GTK headers this test is compiled with, so the setting must name
    // that same version in full.
    EXPECT_STREQ(BuildSettings.MadeWith, ("GTK " + std::to_string(GTK_MAJOR_VERSION) + "." +
                                          std::to_string(GTK_MINOR_VERSION) + "." + std::to_string(GTK_MICRO_VERSION))
                                             .c_str());
#endif
    EXPECT_TRUE(FrmAbout->Memo1->ReadOnly());
    EXPECT_EQ(FrmAbout->Memo1->ScrollBars(), ssVertical);
    EXPECT_EQ(FrmAbout->Memo1->TabOrder(), 0);
}

// Closes the About window with its close box once it is on the screen, noting where it stood.
// The place counts once the server shows the window and two looks in a row agree on it.
struct CloseBoxWhenShown {
    ts::XSession* session;
    ts::Rect seen;
    TPoint bounds;
    bool closed = false;
    std::optional<ts::Rect> last;
    // Returning TRUE keeps the timer going. The first look at a visible window has nothing to
    // compare with and just stores the place; a later look that finds the same place settles it,
    // and a window still moving starts the comparison afresh.
    static gboolean poll(gpointer self) {
        auto* c = static_cast<CloseBoxWhenShown*>(self);
        if (!FrmAbout->Modal() || !gtk_widget_get_mapped(FrmAbout->Widget())) return TRUE;
        if (!c->session->isViewable(xWindowOf(FrmAbout))) return TRUE;
        const ts::Rect now = c->session->geometry(xWindowOf(FrmAbout));
        const bool settled = c->last && *c->last == now;
        c->last = now;
        if (!settled) return TRUE;
        c->seen = now;
        // Taken at the same moment as the server's view, so the form's own idea of its place can
        // be compared with the real one.
        c->bounds = TPoint{FrmAbout->Left(), FrmAbout->Top()};
        // Asks the window to close as its close box would, which lets the modal run end in the
        // usual way.
        c->session->closeWindow(xWindowOf(FrmAbout));
        c->closed = true;
        return FALSE;
    }
};

TEST_F(About, ShowsModallyCentredOverTheMovedMainWindowAsOftenAsAsked) {
    showMainWindow();
    struct Place {
        int x, y;
    };
    // From the place the window manager would give back; then twice where the user dragged it.
    const Place places[] = {{FrmMain->Left(), FrmMain->Top()}, {731, 415}, {3, 640}, {731, 415}};
    for (const Place& p : places) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        XMoveWindow(session->display(), xWindowOf(FrmMain), p.x, p.y);
        session->sync();
        // The move is made by another client, so the form learns of it from an event; opening the
        // window earlier would centre it on the old place.
        ASSERT_TRUE(ts::pumpUntil([&] { return FrmMain->Left() == p.x && FrmMain->Top() == p.y; }, 5s));
        CloseBoxWhenShown closer{session.get(), {}, {}, false, {}};
        guint source = g_timeout_add(5, CloseBoxWhenShown::poll, &closer);
        // Blocks until the modal run ends, with the timer polling inside that run.
        FrmMain->MnuAbout->Click();
        // The timer holds a pointer to a local of this loop. When it closed the window it has
        // already removed itself; otherwise it must go before that local does.
        if (!closer.closed) g_source_remove(source);
        ASSERT_TRUE(closer.closed);
        // The formula over the real heights: the main window's with its menu bar as high as it is.
        const int mainHeight = session->geometry(xWindowOf(FrmMain)).height;
        ASSERT_GT(mainHeight, 213);
        // The main window is 354 wide and the About window 320, so it stands 17 to the right: a
        // main window at 731 gives 748. Half of the height difference is added to the top in the
        // same way.
        const int left = p.x + (354 - 320) / 2, top = p.y + (mainHeight - 167) / 2;
        EXPECT_EQ(closer.bounds.X, left);
        EXPECT_EQ(closer.bounds.Y, top);
        EXPECT_EQ(closer.seen, (ts::Rect{left, top, 320, 167}));
        EXPECT_FALSE(FrmAbout->Visible());
        EXPECT_FALSE(gtk_window_get_modal(FrmAbout->WindowWidget()));
        EXPECT_TRUE(FrmMain->Visible());
    }
}

TEST_F(About, TheMemosTextKeepsAnInnerMarginFromItsBorder) {
    showAbout();
    const TPoint corner = FrmAbout->Memo1->ClientToScreen(TPoint{0, 0});
    // Every dark pixel of the first line's text: none in the two columns inside the 2-pixel frame.
    int first = -1;
    ts::Image memo;
    ASSERT_TRUE(ts::pumpUntil(
        [&] {
            memo = session->grab(ts::Rect{corner.X, corner.Y, 40, 20});
            // Reset on each attempt, so a result from an earlier grab is not carried over.
            first = -1;
            // Goes column by column from inside the frame, so the first black pixel found is the
            // leftmost one. Paler edge pixels of smoothed text do not count.
            for (int x = 2; x < memo.width && first < 0; ++x)
                for (int y = 2; y < memo.height; ++y)
                    if (memo.at(x, y) == 0x000000) {
                        first = x;
                        break;
                    }
            return first >= 0;
        },
        5s))
        << "no text drawn";
    // Columns 0 and 1 are the frame and 2 and 3 the margin, so text may begin at 4.
    EXPECT_GE(first, 4) << "the text touches the border";
}

TEST_F(About, OnlyTheBlueLabelOpensTheAuthorsPage) {
    FakeBrowser browser;
    showAbout();
    // The seven other controls come first, so a start caused by one of them is seen before the
    // link has caused its own.
    for (TControl* other :
         std::vector<TControl*>{FrmAbout->Label7, FrmAbout->Label1, FrmAbout->Label2, FrmAbout->Label3,
                                FrmAbout->Label4, FrmAbout->Image1, FrmAbout->Memo1}) {
        clickOn(other);
        ASSERT_EQ(browser.Launched(), 0) << other->Name();
    }
    clickOn(FrmAbout->Label5);
    EXPECT_EQ(browser.Launched(), 1);
    // The launch is counted at once, but what the browser received shows up later and has to be
    // waited for.
    ASSERT_TRUE(ts::pumpUntil([&] { return !browser.Starts().empty(); }, 5s));
    EXPECT_EQ(browser.Starts(), (std::vector<std::string>{std::string(BuildSettings.AuthorUrl) + "\n"}));
    EXPECT_TRUE(FrmAbout->Visible());
}

TEST_F(About, LinkWithoutAnyBrowserDoesNothing) {
    const char* path = std::getenv("PATH");
    // Copied, because the pointer from getenv may no longer hold the old value once setenv has
    // run.
    const std::string oldPath = path ? path : "";
    setenv("PATH", "", 1);
    showAbout();
    clickOn(FrmAbout->Label5);
    // Restored before the checks. A click that failed inside clickOn returns only from that
    // helper, so this line is still reached.
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(FrmAbout->Visible());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(About, MemoScrollsAndSelectsButKeepsItsText) {
    showAbout();
    TMemo* memo = FrmAbout->Memo1;
    GtkWidget* scroller = memo->Widget();
    // The memo's outer widget is the scrolled window, and the text view is its child.
    GtkTextView* view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(scroller)));
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    auto bufferText = [&] {
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        std::string result = text;
        g_free(text);
        return result;
    };
    const std::string before = bufferText();
    const std::vector<std::string> lines = memo->Lines().Items();

    EXPECT_TRUE(gtk_widget_get_visible(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(scroller))));
    EXPECT_FALSE(gtk_widget_get_visible(gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(scroller))));
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    // The text's height is known only after layout. Without more text than fits on a page the
    // wheel would have nothing to move, and the check below would prove nothing.
    ASSERT_TRUE(
        ts::pumpUntil([&] { return gtk_adjustment_get_upper(vertical) > gtk_adjustment_get_page_size(vertical); }, 5s))
        << "the text fits: nothing to scroll";
    TPoint centre = memo->ClientToScreen(TPoint{memo->Width() / 2, memo->Height() / 2});
    session->moveTo(centre.X, centre.Y);
    // X reports a turn of the wheel downwards as button 5.
    session->click(5);
    EXPECT_TRUE(ts::pumpUntil([&] { return gtk_adjustment_get_value(vertical) > 0; }, 5s)) << "wheel did not scroll";

    // Keys go to the window that has the focus, and the click then gives it to the memo within
    // that window.
    session->focus(xWindowOf(FrmAbout));
    clickOn(memo);
    // Selects the whole text, so in an editable memo the typing would replace everything and the
    // two delete keys would remove more.
    session->keyTap(XK_a, ts::Control);
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_text_buffer_get_has_selection(buffer) != 0; }, 5s));
    session->typeText("typed\n");
    session->keyTap(XK_BackSpace);
    session->keyTap(XK_Delete);
    // Lets the keys reach the memo first; comparing earlier could pass merely because they were
    // still waiting.
    ts::pumpEvents();
    EXPECT_EQ(bufferText(), before);
    EXPECT_EQ(memo->Lines().Items(), lines);
}

TEST_F(About, BadgeShowsItsPictureOverTheWindowBackground) {
    showAbout();
    TImage* image = FrmAbout->Image1;
    GdkPixbuf* badge = image->Graphic();
    const int w = gdk_pixbuf_get_width(badge), h = gdk_pixbuf_get_height(badge);
    const TRect dest = image->DestRect();
    // The picture must sit unscaled at the origin, because the comparison below pairs screen and
    // picture pixels one to one.
    ASSERT_EQ((std::array{dest.Left, dest.Top, dest.Right, dest.Bottom}), (std::array{0, 0, 88, 31}));
    const GdkColor bg = gtk_widget_get_style(FrmAbout->Widget())->bg[GTK_STATE_NORMAL];
    // GdkColor channels have 16 bits; the shift keeps the upper 8, to match the picture's.
    const int background[3] = {bg.red >> 8, bg.green >> 8, bg.blue >> 8};
    const TPoint origin = image->ClientToScreen(TPoint{0, 0});
    const int stride = gdk_pixbuf_get_rowstride(badge);
    const guchar* pixels = gdk_pixbuf_get_pixels(badge);
    auto expected = [&](int x, int y) {
        // Rows may be padded, so the stride leads from one to the next, and a pixel takes four
        // bytes with alpha last.
        const guchar* p = pixels + y * stride + x * 4;
        std::uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
            // Mixes picture and background by alpha, where 127 makes the division round to the
            // nearest. A value of 200 at alpha 128 over 100 gives 25600 + 12700 + 127 = 38427, and
            // divided by 255 that is 150.
            const int value = (p[c] * p[3] + background[c] * (255 - p[3]) + 127) / 255;
            rgb = (rgb << 8) | static_cast<std::uint32_t>(value);
        }
        return rgb;
    };
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
            // Leaves room for rounding differences in drawing: a channel may be off by 2, while
            // 0x10 against 0x13 fails.
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
        }
        return true;
    };
    ts::Image shown;
    auto matches = [&] {
        // Grabs afresh on each attempt, as the badge may not have been drawn at the first one.
        shown = session->grab(ts::Rect{origin.X, origin.Y, w, h});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!near(shown.at(x, y), expected(x, y))) return false;
        return true;
    };
    EXPECT_TRUE(ts::pumpUntil(matches, 5s)) << "the screen does not show the badge";
}

}  // namespace

namespace {

TEST(ImageGraphic, LandsWhereItsStretchRulesPutIt) {
    // This test has no program fixture, so it registers the unit itself before asking for the
    // picture.
    RegisterAboutUnit();
    GdkPixbuf* badge = LoadPicture("badge");  // 88 x 31
    // In shape, the smaller ratio decides: a 110 x 39 box gives 110 / 88 = 1.25, and 31 x 1.25 =
    // 38.75 is cut to 38. A 44 x 40 box halves the picture to 44 x 15. Without stretching, a
    // larger box leaves 88 x 31 as it is.
    struct Case {
        const char* what;
        bool stretch, proportional;
        int boxWidth, boxHeight;
        int right, bottom;
    } cases[] = {
        {"own size", false, false, 110, 39, 88, 31},
        {"own size, cut by a small box", false, false, 40, 20, 88, 31},
        {"stretched", true, false, 110, 39, 110, 39},
        {"stretched in shape, width binds", true, true, 110, 39, 110, 38},
        {"stretched in shape, height binds", true, true, 200, 31, 88, 31},
        {"stretched in shape, shrunk", true, true, 44, 40, 44, 15},
        {"in shape only shrinks", false, true, 176, 62, 88, 31},
        {"in shape, too large: shrunk", false, true, 44, 40, 44, 15},
    };
    for (const Case& c : cases) {
        // Has no owner, so it lives on the stack and is destroyed at the end of each round.
        TImage image(nullptr);
        image.SetBounds(0, 0, c.boxWidth, c.boxHeight);
        image.SetGraphic(badge);
        image.SetStretch(c.stretch);
        image.SetProportional(c.proportional);
        const TRect dest = image.DestRect();
        EXPECT_EQ((std::array{dest.Left, dest.Top, dest.Right, dest.Bottom}), (std::array{0, 0, c.right, c.bottom}))
            << c.what;
    }
}

}  // namespace
