// The create handler's last step on screens of other resolutions: built once per resolution, each
// on an Xvfb of its own (the resolution is read once at start-up).

#include "fixture.h"

#include "toolkit/screen.h"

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
    int left, top, clientWidth;
    int nextLeft;  // the stored, scaled place scaled again at the next start
    Bounds sniff, tips, memo;
};

// The designed bounds at 96 are (248, 8, 104, 35) for Sniff, (-1, 192, 358, 19) for the tips line,
// (328, 200, 358, 90) for the hidden memo; the window's client area is 354 by 213, at (200, 200).
const Expected kExpected[] = {
    {120, 120, 250, 250, 443, 313, {310, 10, 130, 44}, {-1, 240, 448, 24}, {410, 250, 448, 113}},
    {144, 144, 300, 300, 531, 450, {372, 12, 156, 53}, {-2, 288, 537, 29}, {492, 300, 537, 135}},
    {96, 120, 200, 200, 354, 200, {248, 8, 104, 35}, {-1, 192, 358, 19}, {328, 200, 358, 90}},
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
    EXPECT_EQ((std::array{FrmMain->Left(), FrmMain->Top(), FrmMain->ClientWidth()}),
              (std::array{e.left, e.top, e.clientWidth}));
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

TEST_F(ScalingTest, AScaledPlaceIsStoredAndScaledAgainAtTheNextStart) {
    start();
    const Expected& e = expectedHere();
    EXPECT_TRUE(closeMainWindow());
    EXPECT_EQ(storedValue(settingsBytes(), "WinPosX"), std::to_string(e.left));
    start();
    EXPECT_EQ(FrmMain->Left(), e.nextLeft);
}

}  // namespace
