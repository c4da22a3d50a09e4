// The create handler's last step on screens of other resolutions: built once per resolution, each
// on an Xvfb of its own (the resolution is read once at start-up). Where the desktop draws text at
// another resolution than the screen's, the layout follows the text's, so 96 on 144 is the design and
// 144 on 96 is laid out as 144.

#include "settingsfixture.h"

#include "toolkit/graphics/screen.h"

namespace {

struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};

Bounds boundsOf(const TControl* c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
    return out << "(" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << ")";
}

struct Expected {
    int dpiX, dpiY;
    int left, top, clientWidth, clientHeight;
    Bounds sniff, tips, memo;
};

// The designed bounds at 96 are (248, 8, 104, 35) for Sniff, (-1, 192, 358, 19) for the tips line,
// (328, 200, 358, 90) for the hidden memo; the window's client area is 354 by 213, at (200, 200).
const Expected kExpected[] = {
    {120, 120, 250, 250, 443, 266, {310, 10, 130, 44}, {-1, 240, 448, 24}, {410, 250, 448, 113}},
    {144, 144, 300, 300, 531, 320, {372, 12, 156, 53}, {-2, 288, 537, 29}, {492, 300, 537, 135}},
    {96, 120, 200, 200, 354, 213, {248, 8, 104, 35}, {-1, 192, 358, 19}, {328, 200, 358, 90}},
    // Text drawn at 96 on a screen of 144: laid out as designed.
    {96, 96, 200, 200, 354, 213, {248, 8, 104, 35}, {-1, 192, 358, 19}, {328, 200, 358, 90}},
};

const Expected& expectedHere() {
    for (const Expected& e : kExpected)
        if (e.dpiX == Screen->PixelsPerInchX() && e.dpiY == Screen->PixelsPerInchY()) return e;
    throw std::runtime_error("no expectations for this resolution");
}

class ScalingTest : public MainWindowInFolder {};

TEST_F(ScalingTest, TheWindowAndEveryControlFollowTheHorizontalResolution) {
    start();
    const Expected& e = expectedHere();
    EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top(), FrmMain->ClientWidth(), FrmMain->ClientHeight()}),
              (std::array{e.left, e.top, e.clientWidth, e.clientHeight}));
    EXPECT_EQ(boundsOf(FrmMain->BtnPick), e.sniff);
    EXPECT_EQ(boundsOf(FrmMain->Label4), e.tips);
    EXPECT_EQ(boundsOf(FrmMain->Memo1), e.memo);

    // What GTK gives the button once the window shows.
    FrmMain->Show();
    ASSERT_TRUE(testsupport::pumpUntil([] { return gtk_widget_get_mapped(FrmMain->BtnPick->Widget()) != 0; }, 5s));
    testsupport::pumpEvents();
    GtkAllocation a;
    gtk_widget_get_allocation(FrmMain->BtnPick->Widget(), &a);
    EXPECT_EQ((Bounds{a.x, a.y, a.width, a.height}), e.sniff);
    // The client area is the scaled one under a menu bar as high as it really is.
    GtkAllocation client;
    gtk_widget_get_allocation(GTK_WIDGET(FrmMain->ChildArea()), &client);
    EXPECT_EQ((std::array{client.width, client.height}), (std::array{e.clientWidth, e.clientHeight}));

    // Labels that size themselves are as large as their text after scaling, so they end before the
    // control beside them.
    struct Beside {
        TLabel* label;
        TControl* next;
    };
    for (const Beside& b : {Beside{FrmMain->Label1, FrmMain->SpinRed}, Beside{FrmMain->Label2, FrmMain->SpinGreen},
                            Beside{FrmMain->Label3, FrmMain->SpinBlue}, Beside{FrmMain->Label5, FrmMain->TxtDec},
                            Beside{FrmMain->Label6, FrmMain->TxtWeb}}) {
        GtkRequisition text{};
        gtk_widget_size_request(gtk_bin_get_child(GTK_BIN(b.label->Widget())), &text);
        EXPECT_EQ((std::array{b.label->Width(), b.label->Height()}), (std::array{text.width, text.height}))
            << b.label->Caption();
        EXPECT_LT(b.label->Left() + b.label->Width(), b.next->Left()) << b.label->Caption();
    }
}

TEST_F(ScalingTest, AnInvalidWebTextStillScalesButAFailedCreateDoesNot) {
    writeFile(dir.file("tintlifter.cfg"), settingsDocument("Color=\"#12\""));
    start();
    const Expected& e = expectedHere();
    EXPECT_EQ(boundsOf(FrmMain->BtnPick), e.sniff);
    EXPECT_EQ(FrmMain->Left(), e.left);

    writeFile(dir.file("tintlifter.cfg"), settingsDocument("Color3=\"#GG0000\""));
    start();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(boundsOf(FrmMain->BtnPick), (Bounds{248, 8, 104, 35}));
    EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{200, 200}));
}

TEST_F(ScalingTest, TheWindowReopensWhereItClosedHoweverOftenItStarts) {
    // The first start's scaled place, then the same place at every start: nothing is scaled twice.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("start " + std::to_string(run + 1));
        start();
        const Expected& e = expectedHere();
        EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{e.left, e.top}));
        EXPECT_TRUE(closeMainWindow());
        EXPECT_EQ(storedValue(settingsBytes(), "WinPosX"), std::to_string(e.left));
        EXPECT_EQ(storedValue(settingsBytes(), "WinPosY"), std::to_string(e.top));
    }
    // Odd places too, which no place of the design scales to, and places off the top left.
    for (const auto& [x, y] : {std::pair{301, 457}, std::pair{-7, -3}}) {
        writeFile(dir.file("tintlifter.cfg"),
                  settingsDocument("WinPosX=\"" + std::to_string(x) + "\" WinPosY=\"" + std::to_string(y) + "\""));
        start();
        EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top()}), (std::array{x, y}));
        EXPECT_EQ(boundsOf(FrmMain->BtnPick), expectedHere().sniff) << "the rest is scaled all the same";
        EXPECT_TRUE(closeMainWindow());
        EXPECT_EQ(storedValue(settingsBytes(), "WinPosX"), std::to_string(x));
    }
}

}  // namespace
