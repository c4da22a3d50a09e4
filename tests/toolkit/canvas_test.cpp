// Drawing on a window, read back from the screen through another X connection.
#include <gtest/gtest.h>

#include "painting.h"

#include "tests/fixtures/guitest.h"
#include "toolkit/core/geometry.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/canvas.h"

namespace {

using screentest::PaintedWindow;
using Area = testsupport::Rect;

// Colours read back from the screen are 0xRRGGBB. The inverted value is the background with all 24
// bits flipped: 0x33 becomes 0xCC, 0x66 becomes 0x99 and 0x99 becomes 0x66.
constexpr std::uint32_t background = 0x336699;
constexpr std::uint32_t inverted = 0xCC9966;
// Differs from the window's colour, so a pixel beyond the window's edge can be told from one
// inside it.
constexpr std::uint32_t backdrop = 0x101010;
constexpr int windowX = 200, windowY = 200, windowWidth = 300, windowHeight = 200;

// Each test draws through GDK's connection and reads the screen through the session's own one. The
// server keeps no order between two connections, so a sync on the one just used has to come before
// work on the other: sync() before a grab, session.sync() before drawing with the canvas.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.setRootBackground(backdrop);
        GdkWindowAttr attr{};
        // A temporary window bypasses the window manager, so it stays at exactly the requested
        // position, on which the grabbed areas depend.
        attr.window_type = GDK_WINDOW_TEMP;
        attr.wclass = GDK_INPUT_OUTPUT;
        attr.x = windowX;
        attr.y = windowY;
        attr.width = windowWidth;
        attr.height = windowHeight;
        window = gdk_window_new(nullptr, &attr, GDK_WA_X | GDK_WA_Y);
        gdk_window_show(window);
        // The session can use the window's id only after the server has handled its creation and
        // mapping.
        sync();
        ASSERT_TRUE(session.isViewable(GDK_WINDOW_XID(window)));
        // painted from the test's own connection: GDK paints backgrounds only from its main loop
        XSetWindowBackground(session.display(), GDK_WINDOW_XID(window),
                             screentest::pixelOf(session.display(), background));
        // Setting a background changes no pixel by itself; clearing paints it, and only on a
        // window that is already viewable, hence the check above.
        XClearWindow(session.display(), GDK_WINDOW_XID(window));
        session.sync();
        canvas = std::make_unique<TCanvas>(GDK_DRAWABLE(window));
    }
    void TearDown() override {
        // The canvas goes first, because it was made for the window destroyed next.
        canvas.reset();
        gdk_window_destroy(window);
        sync();
    }
    // Waits until the server has handled everything sent so far on GDK's connection; a mere flush
    // would not wait.
    static void sync() { gdk_display_sync(gdk_display_get_default()); }

    testsupport::XSession session{testsupport::guiServer()->display()};
    GdkWindow* window = nullptr;
    std::unique_ptr<TCanvas> canvas;
};

// The dots of a 50 x 50 frame with its top-left corner at (0, 0): top and right sides at the even
// offsets 0 to 48, bottom and left sides at the odd offsets 1 to 49.
bool frameDot(int dx, int dy) {
    auto even = [](int i) { return i >= 0 && i <= 48 && i % 2 == 0; };
    auto odd = [](int i) { return i >= 1 && i <= 49 && i % 2 == 1; };
    // Each corner belongs to exactly one side: (0, 0) to the top, (49, 0) to the right, (49, 49)
    // to the bottom and (0, 49) to the left. The four sides of 25 dots therefore never overlap and
    // make 100.
    return (dy == 0 && even(dx)) || (dx == 49 && even(dy)) || (dy == 49 && odd(dx)) || (dx == 0 && odd(dy));
}

TEST_F(CanvasTest, DrawFocusRectInvertsTheHundredDotsOfTheOutline) {
    canvas->DrawFocusRect(Rect(20, 30, 70, 80));
    sync();
    // Grabs use screen coordinates, so the window's position is added. The area starts 10 pixels
    // left of and above the frame and ends 10 beyond it, which also catches dots drawn outside the
    // outline.
    const testsupport::Image shot = session.grab(Area{windowX + 10, windowY + 20, 70, 70});
    int dots = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // Moves the origin to the frame's corner: shot pixel (10, 10) is offset (0, 0), and
            // (59, 59) is (49, 49).
            const int dx = x - 10, dy = y - 10;
            const std::uint32_t expected = frameDot(dx, dy) ? inverted : background;
            ASSERT_EQ(shot.at(x, y), expected) << "frame offset " << dx << ", " << dy;
            // Counts the expected dots, which equal the drawn ones here since the assertion above
            // ends the test at the first difference. The total guards frameDot itself.
            dots += expected == inverted;
        }
    EXPECT_EQ(dots, 100);

    // Inverting the same dots again restores them, so a second call erases the frame and all 4900
    // pixels are background.
    canvas->DrawFocusRect(Rect(20, 30, 70, 80));
    sync();
    EXPECT_EQ(session.grab(Area{windowX + 10, windowY + 20, 70, 70}).count(background), 70u * 70u);
}

TEST_F(CanvasTest, DrawFocusRectOfNothingDrawsNothing) {
    // No width, then no height, then a right edge left of the left edge, which gives a width of
    // -50. All three must leave the whole window untouched.
    canvas->DrawFocusRect(Rect(20, 30, 20, 80));
    canvas->DrawFocusRect(Rect(20, 30, 70, 30));
    canvas->DrawFocusRect(Rect(70, 30, 20, 80));
    sync();
    EXPECT_EQ(session.grab(Area{windowX, windowY, windowWidth, windowHeight}).count(background),
              static_cast<std::size_t>(windowWidth * windowHeight));
}

TEST_F(CanvasTest, FillRectFillsLeftTopToRightBottomExclusiveInTheBrushColour) {
    canvas->Brush().Color = 0x204080;  // red 0x80, green 0x40, blue 0x20
    // Columns 21 to 68 and rows 31 to 78 are filled, 48 of each, as right and bottom are
    // exclusive.
    canvas->FillRect(Rect(21, 31, 69, 79));
    sync();
    const testsupport::Image shot = session.grab(Area{windowX + 10, windowY + 20, 70, 70});
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            // The shot starts at window pixel (10, 20), so shot pixel (11, 11) is window pixel
            // (21, 31), the first one filled.
            const int wx = x + 10, wy = y + 20;
            const bool inside = wx >= 21 && wx < 69 && wy >= 31 && wy < 79;
            // Brush colours keep red in the lowest byte while grabs keep it in the highest, so
            // 0x204080 reads back as 0x804020.
            ASSERT_EQ(shot.at(x, y), inside ? 0x804020u : background) << "window pixel " << wx << ", " << wy;
        }
    EXPECT_EQ(shot.count(0x804020), 48u * 48u);
}

TEST_F(CanvasTest, DrawingCoversTheWindowsChildren) {
    GdkWindowAttr attr{};
    attr.window_type = GDK_WINDOW_CHILD;
    attr.wclass = GDK_INPUT_OUTPUT;
    attr.x = 0;
    attr.y = 0;
    attr.width = 100;
    attr.height = 100;
    GdkWindow* child = gdk_window_new(window, &attr, GDK_WA_X | GDK_WA_Y);
    // A GDK child window may exist only inside the client. It needs an X window of its own, both
    // for the id used below and for the server to have a child that could clip the drawing.
    gdk_window_ensure_native(child);
    gdk_window_show(child);
    sync();
    // Black makes the inverted dots of the focus rectangle pure white, which the count below
    // relies on.
    XSetWindowBackground(session.display(), GDK_WINDOW_XID(child), screentest::pixelOf(session.display(), 0x000000));
    XClearWindow(session.display(), GDK_WINDOW_XID(child));
    session.sync();

    canvas->Brush().Color = 0x204080;
    // Both shapes lie wholly within the child's 100 x 100 pixels. If the child clipped the
    // drawing, neither colour would show at all.
    canvas->FillRect(Rect(10, 10, 20, 20));
    canvas->DrawFocusRect(Rect(30, 30, 80, 80));
    sync();
    const testsupport::Image shot = session.grab(Area{windowX, windowY, 100, 100});
    // The 10 x 10 fill gives 100 pixels, and the 50 x 50 frame happens to have 100 dots too.
    EXPECT_EQ(shot.count(0x804020), 100u);
    EXPECT_EQ(shot.count(0xFFFFFF), 100u);
    gdk_window_destroy(child);
}

TEST_F(CanvasTest, DrawShowsTheBitmapAtItsOwnSizeAsItWasCaptured) {
    // Placed clear of the canvas window, which ends at x 500 and y 400, so neither covers the
    // other.
    PaintedWindow source(session, 600, 500, 40, 30);
    source.fillRgb(0, 0, 40, 30, 0xA0B0C0);
    // Single marked pixels in two opposite corners reveal a shifted, scaled or cropped picture
    // that a plain fill would hide.
    source.fillRgb(0, 0, 1, 1, 0xFF0000);
    source.fillRgb(39, 29, 1, 1, 0x00FF00);
    TBitmap bitmap;
    bitmap.LoadFromDevice(source.id());
    ASSERT_EQ(bitmap.Width(), 40);
    ASSERT_EQ(bitmap.Height(), 30);
    source.fillRgb(0, 0, 40, 30, 0x000000);  // the bitmap keeps what it took

    canvas->Draw(10, 20, bitmap);
    // Only the bitmap's first 20 columns and 10 rows fit here.
    canvas->Draw(windowWidth - 20, windowHeight - 10, bitmap);  // cut off by the window's edges
    sync();
    // Reaches 30 pixels past the right and bottom edges, to see that nothing spills onto the
    // backdrop.
    const testsupport::Image shot = session.grab(Area{windowX, windowY, windowWidth + 30, windowHeight + 30});
    EXPECT_EQ(shot.at(10, 20), 0xFF0000u);
    // The last pixel of a 40 x 30 bitmap drawn at (10, 20): 10 + 39 and 20 + 29. The three probes
    // after it lie just outside.
    EXPECT_EQ(shot.at(49, 49), 0x00FF00u);
    EXPECT_EQ(shot.at(50, 49), background);
    EXPECT_EQ(shot.at(49, 50), background);
    EXPECT_EQ(shot.at(9, 20), background);
    std::size_t body = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 10; x < 50; ++x) body += shot.at(x, y) == 0xA0B0C0;
    // All 1200 pixels except the two marked corners.
    EXPECT_EQ(body, 40u * 30u - 2u);
    EXPECT_EQ(shot.at(windowWidth - 20, windowHeight - 10), 0xFF0000u);
    // The window's last pixel shows the bitmap's pixel (19, 9).
    EXPECT_EQ(shot.at(windowWidth - 1, windowHeight - 1), 0xA0B0C0u);
    EXPECT_EQ(shot.at(windowWidth, windowHeight - 1), backdrop);
    EXPECT_EQ(shot.at(windowWidth - 1, windowHeight), backdrop);
}

TEST_F(CanvasTest, DrawPartDrawsOnlyThatPartOfTheBitmapWhereDrawWouldPutIt) {
    PaintedWindow source(session, 600, 500, 40, 30);
    source.fillRgb(0, 0, 40, 30, 0xA0B0C0);
    // The one red pixel lands at window pixel (15, 26) and shows whether a part is taken from the
    // right place in the bitmap.
    source.fillRgb(5, 6, 1, 1, 0xFF0000);
    TBitmap bitmap;
    bitmap.LoadFromDevice(source.id());

    struct Case {
        TRect part;
        Area drawn;  // in the window, where the bitmap's corner lands at (10, 20)
    };
    // A part is first cut to the bitmap and then moved by (10, 20). Rect(38, 25, 900, 900) becomes
    // columns 38 to 39 and rows 25 to 29, drawn at (48, 45) as 2 x 5. In the last case right minus
    // left does not fit an int, so the cutting must not depend on that width.
    const Case cases[] = {
        {Rect(5, 6, 9, 8), Area{15, 26, 4, 2}},
        {Rect(-20, -20, 3, 2), Area{10, 20, 3, 2}},    // cut to the bitmap's top left
        {Rect(38, 25, 900, 900), Area{48, 45, 2, 5}},  // and to its bottom right
        {Rect(40, 0, 50, 10), Area{}},                 // wholly beside it
        {Rect(7, 7, 7, 9), Area{}},                    // empty
        {Rect(-2147483647 - 1, 0, 2147483647, 1), Area{10, 20, 40, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.part.Left) + ", " + std::to_string(c.part.Top) + ", " +
                     std::to_string(c.part.Right) + ", " + std::to_string(c.part.Bottom));
        // Removes what the previous case drew; the sync makes sure the clearing is done before
        // GDK's connection draws.
        XClearWindow(session.display(), GDK_WINDOW_XID(window));
        session.sync();
        canvas->DrawPart(10, 20, bitmap, c.part);
        sync();
        const testsupport::Image shot = session.grab(Area{windowX, windowY, 80, 80});
        // Counting gives one failure for a bad case instead of one for each pixel, and the
        // remaining cases still run.
        std::size_t wrong = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const std::uint32_t expected = !c.drawn.contains(x, y) ? background
                                               : (x == 15 && y == 26)  ? 0xFF0000u
                                                                       : 0xA0B0C0u;
                wrong += shot.at(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(CanvasTest, ACopiedBitmapIsIndependentOfItsOriginal) {
    PaintedWindow source(session, 600, 500, 40, 30);
    source.fillRgb(0, 0, 40, 30, 0xA0B0C0);
    TBitmap original;
    original.LoadFromDevice(source.id());
    // Both copies are made before any drawing, so each must keep the captured colour except where
    // it is drawn on itself.
    TBitmap copy = original;
    TBitmap second = original;
    original.Canvas().Brush().Color = 0x00FF00;
    original.Canvas().FillRect(Rect(0, 0, 40, 30));
    second.Canvas().Brush().Color = 0x0000FF;  // red
    second.Canvas().FillRect(Rect(0, 0, 20, 30));
    // a copy made after a canvas was handed out is not reached by that canvas either
    TCanvas& onOriginal = original.Canvas();
    // Made while onOriginal is still held. The blue square drawn through that reference afterwards
    // must appear in the original only, leaving this copy all green.
    const TBitmap late = original;
    onOriginal.Brush().Color = 0xFF0000;  // blue
    onOriginal.FillRect(Rect(0, 0, 10, 10));

    // The bitmaps are 40 wide and stand 50 apart, so the probes from x 0, 50, 100 and 150 belong
    // to copy, original, second and late.
    canvas->Draw(0, 0, copy);
    canvas->Draw(50, 0, original);
    canvas->Draw(100, 0, second);
    canvas->Draw(150, 0, late);
    sync();
    const testsupport::Image shot = session.grab(Area{windowX, windowY, 190, 30});
    struct Probe {
        int x, y;
        std::uint32_t rgb;
    };
    // Some probes sit just past a drawn area: (60, 10) is the original's pixel (10, 10),
    // diagonally beside the blue square, and (120, 0) is second's column 20, the first one not
    // painted red.
    for (const Probe& p : {Probe{0, 0, 0xA0B0C0}, Probe{39, 29, 0xA0B0C0}, Probe{50, 0, 0x0000FF},
                           Probe{60, 10, 0x00FF00}, Probe{89, 29, 0x00FF00}, Probe{100, 0, 0xFF0000},
                           Probe{120, 0, 0xA0B0C0}, Probe{150, 0, 0x00FF00}, Probe{189, 29, 0x00FF00}})
        EXPECT_EQ(shot.at(p.x, p.y), p.rgb) << "at " << p.x << ", " << p.y;
}

}  // namespace
