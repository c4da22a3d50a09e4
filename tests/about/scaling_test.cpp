// The About window on screens of other resolutions: this file runs on two servers (see CMakeLists).
#include <gtest/gtest.h>

#include <array>

#include "program.h"
#include "support/guitest.h"
#include "toolkit/screen.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

namespace {

using SCALING_SUITE = Program;

struct Expected {
    int across, down;
    std::array<int, 4> window, image, label5, memo;  // left, top, width, height
    int centreX, centreY;  // the About window's offset from the main window's place when shown
};

// Design at 96: window 481, 282, 320, 167; Image1 224, 8, 88, 31; Label5 80, 58; Memo1 8, 85, 304, 74.
const Expected kExpected[] = {
    {120, 120, {601, 353, 400, 209}, {280, 10, 110, 39}, {100, 73, 0, 0}, {10, 106, 380, 93}, 21, 41},
    // Only the horizontal resolution decides: 96 across is left as designed, whatever it is down.
    {96, 120, {481, 282, 320, 167}, {224, 8, 88, 31}, {80, 58, 0, 0}, {8, 85, 304, 74}, 17, 33},
};

std::array<int, 4> boundsOf(const TControl* c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

const Expected* expectedHere() {
    for (const Expected& e : kExpected) {
        if (e.across == Screen->PixelsPerInchX() && e.down == Screen->PixelsPerInchY()) return &e;
    }
    ADD_FAILURE() << "no expectations for " << Screen->PixelsPerInchX() << " x " << Screen->PixelsPerInchY()
                  << " dpi";
    return nullptr;
}

TEST_F(SCALING_SUITE, ScalesOnceAtStartUpByTheHorizontalResolution) {
    const Expected* expected = expectedHere();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(boundsOf(FrmAbout), expected->window);
    EXPECT_EQ(FrmAbout->ClientWidth(), expected->window[2]);
    EXPECT_EQ(boundsOf(FrmAbout->Image1), expected->image);
    EXPECT_EQ(FrmAbout->Label5->Left(), expected->label5[0]);
    EXPECT_EQ(FrmAbout->Label5->Top(), expected->label5[1]);
    EXPECT_EQ(boundsOf(FrmAbout->Memo1), expected->memo);
    for (TLabel* label : {FrmAbout->Label1, FrmAbout->Label2, FrmAbout->Label3, FrmAbout->Label4, FrmAbout->Label5,
                          FrmAbout->Label7}) {
        EXPECT_EQ(label->Font().Size(), 0) << label->Name() << " keeps the default font size";
    }
    // The badge keeps its shape inside the scaled box.
    const TRect dest = FrmAbout->Image1->DestRect();
    EXPECT_EQ(dest.Right, expected->image[2]);
    EXPECT_LE(dest.Bottom, expected->image[3]);
    EXPECT_GE(dest.Bottom, expected->image[3] - 1);
}

TEST_F(SCALING_SUITE, ShowsCentredOverTheMainWindowAtItsScaledSize) {
    const Expected* expected = expectedHere();
    ASSERT_NE(expected, nullptr);
    FrmMain->Show();
    ASSERT_TRUE(testsupport::pumpUntil([] { return gtk_widget_get_mapped(FrmMain->Widget()) != 0; },
                                       std::chrono::seconds(5)));
    int left = 0, top = 0;
    Seams().ShowModal = [&](TForm& form) {
        form.Show();
        left = form.Left();
        top = form.Top();
        form.Hide();
        return mrCancel;
    };
    FrmMain->MnuAbout->Click();
    EXPECT_EQ(left, FrmMain->Left() + expected->centreX);
    EXPECT_EQ(top, FrmMain->Top() + expected->centreY);
}

}  // namespace
