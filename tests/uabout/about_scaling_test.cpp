// The About window on screens of other resolutions: this file runs on three servers (see CMakeLists).
#include <gtest/gtest.h>

#include "toolkit/graphics/xlib.h"

#include <array>
#include <chrono>
#include <cstdint>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/program.h"
#include "toolkit/core/geometry.h"
#include "toolkit/graphics/screen.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

namespace ts = testsupport;

namespace {

using AboutScaling = Program;

struct Expected {
    int across, down;
    std::array<int, 4> window, image, label5, memo;  // left, top, width, height
    int centreX;  // the About window's offset across from the main window's place when shown
};

// Design at 96: window 481, 282, 320, 167; Image1 224, 8, 88, 31; Label5 80, 58; Memo1 8, 85, 304, 74.
const Expected kExpected[] = {
    {120, 120, {601, 353, 400, 209}, {280, 10, 110, 39}, {100, 73, 0, 0}, {10, 106, 380, 93}, 21},
    // Only the horizontal resolution decides: 96 across is left as designed, whatever it is down.
    {96, 120, {481, 282, 320, 167}, {224, 8, 88, 31}, {80, 58, 0, 0}, {8, 85, 304, 74}, 17},
    // A 96-dpi screen where the desktop draws text at 144: laid out for the text.
    {144, 144, {722, 423, 480, 251}, {336, 12, 132, 47}, {120, 87, 0, 0}, {12, 128, 456, 111}, 25},
};

std::array<int, 4> boundsOf(const TControl* c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

const Expected* expectedHere() {
    for (const Expected& e : kExpected) {
        if (e.across == Screen->PixelsPerInchX() && e.down == Screen->PixelsPerInchY()) return &e;
    }
    ADD_FAILURE() << "no expectations for " << Screen->PixelsPerInchX() << " x " << Screen->PixelsPerInchY() << " dpi";
    return nullptr;
}

TEST_F(AboutScaling, ScalesOnceAtStartUpByTheHorizontalResolution) {
    const Expected* expected = expectedHere();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(boundsOf(FrmAbout), expected->window);
    EXPECT_EQ(FrmAbout->ClientWidth(), expected->window[2]);
    EXPECT_EQ(boundsOf(FrmAbout->Image1), expected->image);
    EXPECT_EQ(FrmAbout->Label5->Left(), expected->label5[0]);
    EXPECT_EQ(FrmAbout->Label5->Top(), expected->label5[1]);
    EXPECT_EQ(boundsOf(FrmAbout->Memo1), expected->memo);
    for (TLabel* label :
         {FrmAbout->Label1, FrmAbout->Label2, FrmAbout->Label3, FrmAbout->Label4, FrmAbout->Label5, FrmAbout->Label7}) {
        EXPECT_EQ(label->Font().Size(), 0) << label->Name() << " keeps the default font size";
    }
    // The badge keeps its shape inside the scaled box.
    const TRect dest = FrmAbout->Image1->DestRect();
    EXPECT_EQ(dest.Right, expected->image[2]);
    EXPECT_LE(dest.Bottom, expected->image[3]);
    EXPECT_GE(dest.Bottom, expected->image[3] - 1);
}

TEST_F(AboutScaling, ShowsCentredOverTheMainWindowAtItsScaledSizeWithTheBadgeFillingItsBox) {
    const Expected* expected = expectedHere();
    ASSERT_NE(expected, nullptr);
    using namespace std::chrono_literals;
    showMainWindow();
    ts::Rect shown;
    ts::Image badge;
    const TRect dest = FrmAbout->Image1->DestRect();
    const GdkColor bg = gtk_widget_get_style(FrmMain->Widget())->bg[GTK_STATE_NORMAL];
    const std::uint32_t background = (bg.red >> 8) << 16 | (bg.green >> 8) << 8 | (bg.blue >> 8);
    // Drawn across the middle row and down the middle column of the box, and no further.
    auto drawnExtent = [&](int& across, int& down) {
        across = down = 0;
        for (int x = 0; x < badge.width; ++x) across += badge.at(x, badge.height / 2) != background;
        for (int y = 0; y < badge.height; ++y) down += badge.at(badge.width / 2, y) != background;
    };
    int across = 0, down = 0;
    // The real show of a modal run, looked at and closed from inside it.
    Seams().ShowModal = [&](TForm& form) {
        form.Show();
        const Window w = GDK_WINDOW_XID(gtk_widget_get_window(form.Widget()));
        const TPoint origin{0, 0};
        ts::pumpUntil(
            [&] {
                shown = session->geometry(w);
                const TPoint at = FrmAbout->Image1->ClientToScreen(origin);
                badge = session->grab(ts::Rect{at.X, at.Y, FrmAbout->Image1->Width(), FrmAbout->Image1->Height()});
                drawnExtent(across, down);
                return across == dest.Right && down == dest.Bottom;
            },
            5s);
        form.Hide();
        return mrCancel;
    };
    FrmMain->MnuAbout->Click();
    // Down, the formula over the real heights: the main window's with its menu bar as high as it is.
    const int mainHeight = session->geometry(GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->Widget()))).height;
    EXPECT_EQ(mainHeight, FrmMain->ActualHeight());
    EXPECT_EQ(shown,
              (ts::Rect{FrmMain->Left() + expected->centreX, FrmMain->Top() + (mainHeight - expected->window[3]) / 2,
                        expected->window[2], expected->window[3]}));
    EXPECT_EQ(across, expected->image[2]) << "the badge is not drawn across its box";
    EXPECT_EQ(down, dest.Bottom);
}

}  // namespace
