// Screen picking with the real main window, driven by real X input while the picker's modal run goes
// on, and read back from the screen. Every case runs on a 1366 x 768 and on a 1920 x 1080 server.
#include <gtest/gtest.h>

#include "toolkit/graphics/xlib.h"

#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/mainwindow.h"
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/modalresult.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/form.h"
#include "toolkit/graphics/screen.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;
namespace ts = testsupport;

namespace {

constexpr std::uint32_t kBackdrop = 0x2B4D6F;
// The square spans x 700 to 899 and y 60 to 259, inside both server sizes. Its colours have
// unequal channels, so a swap of red and blue would show.
constexpr int kPaintedX = 700, kPaintedY = 60, kPaintedSize = 200;
// Quadrants of the painted window: top left, top right, bottom left, bottom right.
constexpr std::uint32_t kQuadrants[4] = {0xC81E32, 0x12AB34, 0x0A14F0, 0xFEDCBA};

TColor colourOf(std::uint32_t rgb) {
    return BytesToColor(Byte(rgb >> 16), Byte(rgb >> 8), Byte(rgb));
}

// A window of the test's own connection, painted in four colours.
class PaintedWindow {
public:
    // Override-redirect keeps a window manager from moving or framing the window, so its pixels
    // stay at the constants above. The server handles the requests of one connection in order, so
    // painting straight after the map needs no wait for an Expose event.
    explicit PaintedWindow(ts::XSession& session) : dpy_(session.display()) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        window_ = XCreateWindow(dpy_, session.root(), kPaintedX, kPaintedY, kPaintedSize, kPaintedSize, 0,
                                CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
        gc_ = XCreateGC(dpy_, window_, 0, nullptr);
        XMapRaised(dpy_, window_);
        paint(kQuadrants);
    }
    ~PaintedWindow() {
        XFreeGC(dpy_, gc_);
        XDestroyWindow(dpy_, window_);
        XSync(dpy_, False);
    }
    // Quadrant i goes to column i % 2 and row i / 2: with half = 100, i = 2 is filled from (0,
    // 100). The sync makes the server process the fills before this returns, so a screenshot taken
    // next shows them.
    void paint(const std::uint32_t (&colours)[4]) {
        const int half = kPaintedSize / 2;
        for (int i = 0; i < 4; ++i) {
            XSetForeground(dpy_, gc_, colours[i]);  // the server is 24-bit TrueColor
            XFillRectangle(dpy_, window_, gc_, (i % 2) * half, (i / 2) * half, half, half);
        }
        XSync(dpy_, False);
    }

private:
    // Borrowed from the session and not closed here, so the window must be destroyed while the
    // session still exists. TearDown() therefore resets it before the base class cleans up.
    Display* dpy_;
    Window window_;
    GC gc_;
};

// A pick run by BtnPickClick itself: while its modal run goes on, `steps` are taken one after the
// other from a GLib timeout, each polled until it says it is done.
struct PickScript {
    // A step returns true when it is done and false to be asked again on a later tick, so one that
    // can return false must bear being run repeatedly. Some steps hold references to the script or
    // to locals of the test, which have to outlive pick().
    std::vector<std::function<bool()>> steps;
    std::size_t done = 0;
    bool timedOut = false;
    int paints = 0;
    std::chrono::steady_clock::time_point lastPaint;
};

class PickingTest : public MainWindowFixture {
protected:
    // The painted window is mapped after the main window is shown, so that it lies on top.
    // settle() comes last, so that a capture taken by a test has everything in it. The pointer is
    // parked at (5, 5), outside the painted window.
    void SetUp() override {
        MainWindowFixture::SetUp();
        startMainWindow();
        showMainWindow();
        session->moveTo(5, 5);
        session->setRootBackground(kBackdrop);
        painted.emplace(*session);
        settle();
    }
    void TearDown() override {
        painted.reset();
        MainWindowFixture::TearDown();
    }
    // The messages of the error dialogs shown so far (each with its full stop).
    std::vector<std::string> messages() const {
        std::vector<std::string> firstLines;
        for (const std::string& text : errors) firstLines.push_back(firstLine(text));
        return firstLines;
    }

    // Lets the main window finish drawing so the screen holds still.
    void settle() {
        // Two equal screenshots in a row, about 10 ms apart, count as still. After 50 tries the
        // method returns without a failure, so a screen that keeps changing is not reported here.
        ts::Image last = session->grabScreen();
        for (int i = 0; i < 50; ++i) {
            ts::pumpEvents();
            g_usleep(10000);
            ts::Image now = session->grabScreen();
            if (now.pixels == last.pixels) return;
            last = std::move(now);
        }
    }

    // Runs the click handler with the script; the picker is closed by force after 10 s.
    void pick(PickScript& script) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The hook takes the place of the modal run that BtnPickClick starts. PickImage exists by
        // then but the form has not run yet, so the very first paint is counted as well.
        Seams().ShowModal = [&](TForm& form) {
            FrmMain->PickImage->OnPaint = [&](TObject*) {
                ++script.paints;
                script.lastPaint = std::chrono::steady_clock::now();
            };
            // Lives on this frame, which stays in place while RunModal() blocks. The callback gets
            // it through a pointer because only a lambda without captures converts to the C
            // function type that GLib takes.
            struct Tick {
                PickScript* script;
                TForm* form;
                std::chrono::steady_clock::time_point deadline;
            } tick{&script, &form, deadline};
            const guint source = g_timeout_add(
                3,
                [](gpointer data) -> gboolean {
                    auto* t = static_cast<Tick*>(data);
                    if (std::chrono::steady_clock::now() > t->deadline) {
                        t->script->timedOut = true;
                        t->form->SetModalResult(mrCancel);
                        return FALSE;
                    }
                    // Finished steps run on in the same tick; the first one that returns false
                    // gives control back to the main loop, which can then deliver the events that
                    // step waits for. done is raised after a step returns, so during a check it is
                    // still the index of that check.
                    while (t->script->done < t->script->steps.size() && t->script->steps[t->script->done]())
                        ++t->script->done;
                    return TRUE;
                },
                &tick);
            const TModalResult result = form.RunModal();
            g_source_remove(source);
            return result;
        };
        Application->Dispatch([] { FrmMain->BtnPickClick(FrmMain->BtnPick); });
        EXPECT_FALSE(script.timedOut) << "stuck at step " << script.done;
        // A pick that ends early leaves its later steps, and what they check, undone.
        EXPECT_EQ(script.done, script.steps.size()) << "the pick ended after step " << script.done;
    }
    // The picker is up and its modal run goes on.
    static bool picking() {
        TForm* form = FrmMain->PickForm;
        return form && gtk_widget_get_mapped(form->Widget()) && form->ModalResult() == mrNone;
    }

    // A whole pick: the picker up, one move to (x, y), `button` released there.
    void pickAt(int x, int y, unsigned button = 1) {
        PickScript script;
        script.steps = {shown(script), moveTo(x, y), moved(x, y), release(button)};
        pick(script);
    }

    // Steps.
    // The picker is up with the capture painted, and has stopped painting: a repaint after a move
    // would wipe the preview (as it may, until the next move).
    std::function<bool()> shown(PickScript& script) {
        // paints is tested before lastPaint is used, as the time is not set until the first paint.
        // A later paint starts the 150 ms of quiet again.
        return [&script] {
            TForm* form = FrmMain->PickForm;
            return form && gtk_widget_get_mapped(form->Widget()) && script.paints > 0 &&
                   std::chrono::steady_clock::now() - script.lastPaint > 150ms;
        };
    }
    std::function<bool()> moveTo(int x, int y) {
        return [this, x, y] {
            session->moveTo(x, y);
            return true;
        };
    }
    // PickX and PickY change when the window handles a move, so this waits for the window and not
    // just for the pointer. The sync then pushes GDK's drawing through to the server before the
    // next step takes a screenshot. A position already held passes at once, so consecutive moves
    // need different targets.
    std::function<bool()> moved(int x, int y) {
        return [x, y] {
            if (FrmMain->PickX != x || FrmMain->PickY != y) return false;
            gdk_display_sync(gdk_display_get_default());
            return true;
        };
    }
    std::function<bool()> release(unsigned button) {
        return [this, button] {
            session->buttonPress(button);
            session->buttonRelease(button);
            return true;
        };
    }
    std::function<bool()> check(std::function<void()> what) {
        return [what] {
            what();
            return true;
        };
    }

    TColor panelColour() const { return FrmMain->PanelColor->Color(); }

    std::optional<PaintedWindow> painted;
};

struct Slot {
    TColor colour;
    std::string hint;
};

std::vector<Slot> slots() {
    std::vector<Slot> all;
    for (TShape* s : {FrmMain->Color1, FrmMain->Color2, FrmMain->Color3, FrmMain->Color4, FrmMain->Color5,
                      FrmMain->Color6, FrmMain->Color7, FrmMain->Color8, FrmMain->Color9, FrmMain->Color10})
        all.push_back({s->Brush().Color(), s->Hint()});
    return all;
}

// The shift binds tighter than the mask, so 0x0A14F0 expects 10, 20 and 240 in the spin boxes and
// sliders. The panel, its inverted text colour and both texts are worked out from the same value,
// so a control left behind by a pick shows up here.
void expectCurrentColour(std::uint32_t rgb) {
    const TColor c = colourOf(rgb);
    EXPECT_EQ(FrmMain->PanelColor->Color(), c);
    EXPECT_EQ(FrmMain->PanelColor->Font().Color(), InvertColor(c));
    EXPECT_EQ(FrmMain->SpinRed->Value(), int(rgb >> 16 & 0xFF));
    EXPECT_EQ(FrmMain->SpinGreen->Value(), int(rgb >> 8 & 0xFF));
    EXPECT_EQ(FrmMain->SpinBlue->Value(), int(rgb & 0xFF));
    EXPECT_EQ(FrmMain->TrackRed->Position(), int(rgb >> 16 & 0xFF));
    EXPECT_EQ(FrmMain->TrackGreen->Position(), int(rgb >> 8 & 0xFF));
    EXPECT_EQ(FrmMain->TrackBlue->Position(), int(rgb & 0xFF));
    EXPECT_EQ(FrmMain->TxtDec->Text(), TColorToDec(c));
    EXPECT_EQ(FrmMain->TxtWeb->Text(), TColorToWeb(c));
}

class PickingButtonTest : public PickingTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(PickingButtonTest, AnyButtonTakesTheCapturedPixelOfTheLastMove) {
    const std::vector<Slot> before = slots();
    FrmMain->SelectedSwatch = FrmMain->Color3;
    PickScript script;
    // The first move ends in the top right quadrant and the second in the bottom left one, index
    // 2, so a pick that kept the first position would give 0x12AB34 and not 0x0A14F0. Reading the
    // painted window at release time would give black.
    script.steps = {shown(script),
                    moveTo(kPaintedX + 150, kPaintedY + 40),
                    moved(kPaintedX + 150, kPaintedY + 40),
                    moveTo(kPaintedX + 20, kPaintedY + 180),
                    moved(kPaintedX + 20, kPaintedY + 180),
                    check([this] {
                        painted->paint({0, 0, 0, 0});
                    }),  // the capture stays as it was
                    release(GetParam())};
    pick(script);
    expectCurrentColour(kQuadrants[2]);
    EXPECT_EQ(FrmMain->PickForm, nullptr);
    EXPECT_EQ(FrmMain->ScreenBitmap, nullptr);
    EXPECT_EQ(FrmMain->ScreenImage, nullptr);
    const std::vector<Slot> after = slots();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].colour, before[i].colour) << "slot " << i + 1;
        EXPECT_EQ(after[i].hint, before[i].hint) << "slot " << i + 1;
    }
    EXPECT_EQ(FrmMain->SelectedSwatch, FrmMain->Color3);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, PickingButtonTest, ::testing::Values(1u, 2u, 3u), [](const auto& param) {
    return std::string(param.param == 1 ? "Left" : param.param == 2 ? "Middle" : "Right");
});

TEST_F(PickingTest, AReleaseWithoutAMoveTakesThePixelUnderThePointerAtTheStart) {
    // Offset (150, 150) is in the bottom right quadrant. The pointer is put there before the
    // picker opens, so the script itself sends no move.
    session->moveTo(kPaintedX + 150, kPaintedY + 150);
    settle();
    const ts::Image before = session->grabScreen();
    PickScript script;
    script.steps = {shown(script), check([&] {
                        EXPECT_TRUE(session->grabScreen().pixels == before.pixels) << "a preview before any move";
                    }),
                    release(1)};
    pick(script);
    expectCurrentColour(kQuadrants[3]);
}

// The expose the server sends for the new window is not painted a second time.
TEST_F(PickingTest, TheCaptureIsPaintedOnceWhenThePickerOpens) {
    PickScript script;
    script.steps = {shown(script), check([&] { EXPECT_EQ(script.paints, 1); }), release(1)};
    pick(script);
}

TEST_F(PickingTest, EscapeDoesNotEndThePick) {
    PickScript script;
    // The move after Escape is the proof: moved() finishes only if the picker still handles input,
    // and picking() then confirms that no result was set.
    script.steps = {shown(script),
                    check([this] { session->keyTap(XK_Escape); }),
                    moveTo(kPaintedX + 150, kPaintedY + 40),
                    moved(kPaintedX + 150, kPaintedY + 40),
                    check([] { EXPECT_TRUE(picking()); }),
                    release(1)};
    pick(script);
    expectCurrentColour(kQuadrants[1]);
}

TEST_F(PickingTest, ThePickerCoversMonitorZeroWithThePickerCursor) {
    PickScript script;
    std::optional<ts::CursorImage> cursor;
    script.steps = {shown(script),
                    moveTo(400, 300),
                    moved(400, 300),
                    [&] {
                        // Polled rather than checked once, since the cursor on the server may
                        // change later than the window handles the move; a width of 32 ends the
                        // wait.
                        cursor = session->cursorImage();
                        return cursor && cursor->width == 32;
                    },
                    check([this] {
                        TForm* form = FrmMain->PickForm;
                        EXPECT_EQ(session->geometry(GDK_WINDOW_XID(gtk_widget_get_window(form->Widget()))),
                                  (ts::Rect{0, 0, Screen->Width(), Screen->Height()}));
                        EXPECT_EQ(form->BorderStyle(), bsNone);
                        EXPECT_EQ(form->FormStyle(), fsStayOnTop);
                        EXPECT_EQ(FrmMain->PickImage->Width(), Screen->Width());
                        EXPECT_EQ(FrmMain->PickImage->Height(), Screen->Height());
                    }),
                    release(1)};
    pick(script);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->xhot, 1);
    EXPECT_EQ(cursor->yhot, 30);
    EXPECT_NE(Screen->Cursors(1), nullptr);
}

// The expected top left corner of the 50 x 50 frame lies 10 pixels beyond the pointer, or 60
// before it. At width 1366, x = 683 doubles to 1366 and gives 683 - 60 = 623, while 682 gives 692.
// Vertically the height decides in the same way: with 768, y = 383 gives 393 and y = 400 gives
// 340.
struct PreviewCase {
    int width;  // the server this row is for
    int x, y;
    int frameLeft, frameTop;
};

// Frame corners worked out by hand from the side rule: 2 x X >= width puts it left of the pointer.
const PreviewCase kPreviews[] = {
    {1366, 683, 400, 623, 340}, {1366, 682, 400, 692, 340}, {1366, 682, 383, 692, 393},     {1366, 0, 0, 10, 10},
    {1366, 1365, 0, 1305, 10},  {1366, 0, 767, 10, 707},    {1366, 1365, 767, 1305, 707},   {1920, 959, 539, 969, 549},
    {1920, 960, 540, 900, 480}, {1920, 0, 0, 10, 10},       {1920, 1919, 1079, 1859, 1019}, {1920, 1919, 0, 1859, 10},
};

TEST_F(PickingTest, EachMoveRedrawsTheCaptureWithTheDottedFrameAndTheSquare) {
    const ts::Image capture = session->grabScreen();
    std::vector<PreviewCase> rows;
    for (const PreviewCase& c : kPreviews)
        if (c.width == Screen->Width()) rows.push_back(c);
    ASSERT_FALSE(rows.empty());

    PickScript script;
    script.steps.push_back(shown(script));
    for (const PreviewCase& c : rows) {
        script.steps.push_back(moveTo(c.x, c.y));
        script.steps.push_back(moved(c.x, c.y));
        script.steps.push_back(check([&, c] {
            SCOPED_TRACE("pointer " + std::to_string(c.x) + ", " + std::to_string(c.y));
            const ts::Image shot = session->grabScreen();
            const std::uint32_t under = capture.at(c.x, c.y);
            std::size_t dots = 0, square = 0, wrong = 0;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x) {
                    // dx and dy count from the frame's corner. Each side adds 25 dots, at even
                    // offsets on the top and right and at odd ones on the bottom and left, which
                    // makes 100 with a dot in all four corners. Inside the frame lies the 48 x 48
                    // square.
                    const int dx = x - c.frameLeft, dy = y - c.frameTop;
                    const bool inFrame = dx >= 0 && dx < 50 && dy >= 0 && dy < 50;
                    const bool inSquare = dx >= 1 && dx < 49 && dy >= 1 && dy < 49;
                    const bool dot =
                        inFrame && ((dy == 0 && dx % 2 == 0 && dx <= 48) || (dx == 49 && dy % 2 == 0 && dy <= 48) ||
                                    (dy == 49 && dx % 2 == 1) || (dx == 0 && dy % 2 == 1));
                    // Outside the preview the capture itself is expected, so remains of an earlier
                    // preview count as wrong. The square has the captured colour under the
                    // pointer, and a dot is the captured pixel inverted, for example 0x2B4D6F to
                    // 0xD4B290.
                    std::uint32_t expected = capture.at(x, y);
                    if (inSquare)
                        expected = under;
                    else if (dot)
                        expected ^= 0xFFFFFF;
                    if (shot.at(x, y) != expected) {
                        if (++wrong <= 5)
                            ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << shot.at(x, y)
                                          << " not " << expected;
                    }
                    // These counts come from the row's corner and not from the colours in the
                    // screenshot; they fall short if the frame would reach off the screen.
                    dots += dot;
                    square += inSquare;
                }
            EXPECT_EQ(wrong, 0u);
            EXPECT_EQ(dots, 100u);
            EXPECT_EQ(square, 48u * 48u);
        }));
    }
    script.steps.push_back(release(1));
    pick(script);
}

// Pixels that differ between two screenshots, the first few of them reported.
std::size_t differences(const ts::Image& shown, const ts::Image& whole) {
    std::size_t count = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.at(x, y) != whole.at(x, y) && ++count <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is " << std::hex << shown.at(x, y) << " not "
                              << whole.at(x, y);
    return count;
}

TEST_F(PickingTest, AfterEveryRunOfMovesTheScreenIsWhatAWholeRedrawShowsAlsoAfterTheWindowWasExposed) {
    const int midX = Screen->Width() / 2, midY = Screen->Height() / 2;
    PickScript script;
    ts::Image capture;
    script.steps.push_back(shown(script));
    script.steps.push_back(check([&] { capture = session->grabScreen(); }));
    // The screen after the moves, beside the same position drawn over the whole capture afresh.
    auto compareWithWholeRedraw = [&](const char* when) {
        // Draws over the picker by hand: first the whole bitmap, then the move handler for the
        // position it already holds. Anything the normal moves failed to restore is gone after
        // that, and shows as a difference from the earlier shot.
        script.steps.push_back(check([this, when] {
            SCOPED_TRACE(when);
            const ts::Image shownNow = session->grabScreen();
            Application->Dispatch([] {
                FrmMain->PickForm->Canvas().Draw(0, 0, *FrmMain->ScreenBitmap);
                FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, FrmMain->PickX, FrmMain->PickY);
            });
            gdk_display_sync(gdk_display_get_default());
            EXPECT_EQ(differences(shownNow, session->grabScreen()), 0u);
        }));
    };
    // small steps across the middle of both axes, each preview overlapping the one before, then jumps
    auto run = [&](int fromX, int fromY, int stepX, int stepY, int steps) {
        for (int i = 0; i < steps; ++i) {
            const int x = fromX + i * stepX, y = fromY + i * stepY;
            script.steps.push_back(moveTo(x, y));
            script.steps.push_back(moved(x, y));
        }
    };
    // Goes from nine left of the middle to nine right of it in steps of three. The fourth move
    // reaches midX exactly, where the preview changes to the left side, and the fifth passes midY,
    // where it changes to above the pointer.
    run(midX - 9, midY - 7, 3, 2, 7);
    run(midX + 40, midY - 30, -17, 13, 5);
    compareWithWholeRedraw("after the moves");

    // a window of another program over part of the preview and gone again: the picker repaints there
    int paintsBefore = 0;
    // The cover is 80 x 80 around the pointer, so it overlaps the part of the preview nearest to
    // it. The sync between map and destroy has the server show it first, and the destroy then
    // exposes the picker beneath. paintsBefore is read before all this, so that the repaint can be
    // told from earlier ones.
    script.steps.push_back(check([&] {
        paintsBefore = script.paints;
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        attrs.background_pixel = 0xFF00FF;
        const Window cover =
            XCreateWindow(session->display(), session->root(), FrmMain->PickX - 40, FrmMain->PickY - 40, 80, 80, 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
        XMapRaised(session->display(), cover);
        session->sync();
        XDestroyWindow(session->display(), cover);
        session->sync();
    }));
    script.steps.push_back([&] { return script.paints > paintsBefore; });
    // The repaint restores the plain capture, so the covered part of the preview is gone until the
    // next move; the comparison expects exactly that.
    script.steps.push_back(check([&] {
        gdk_display_sync(gdk_display_get_default());
        const ts::Image shot = session->grabScreen();
        std::size_t wrong = 0;
        for (int y = FrmMain->PickY - 40; y < FrmMain->PickY + 40; ++y)
            for (int x = FrmMain->PickX - 40; x < FrmMain->PickX + 40; ++x) wrong += shot.at(x, y) != capture.at(x, y);
        EXPECT_EQ(wrong, 0u) << "the exposed part does not show the capture";
    }));
    // on from where the last preview was, the next one overlapping it
    run(midX + 40 - 4 * 17 + 1, midY - 30 + 4 * 13 + 1, 4, -5, 4);
    compareWithWholeRedraw("after the expose and more moves");
    script.steps.push_back(release(1));
    pick(script);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PickingTest, PickingTheCurrentColourRunsNoSliderHandlerButRewritesBothTexts) {
    pickAt(kPaintedX + 40, kPaintedY + 40);
    expectCurrentColour(kQuadrants[0]);

    int sliderRuns = 0;
    for (TTrackBar* track : {FrmMain->TrackRed, FrmMain->TrackGreen, FrmMain->TrackBlue}) {
        // Each wrapper counts and still calls the handler it replaces, so the sliders work as
        // before. They go in after the first pick, whose slider changes are not to be counted.
        TNotifyEvent original = track->OnChange;
        track->OnChange = [&sliderRuns, original](TObject* sender) {
            ++sliderRuns;
            original(sender);
        };
    }
    // Both texts are spoiled on purpose: were they still right, a pick that left them alone would
    // go unnoticed. The second point is in the same quadrant as the first and so has the same
    // colour.
    FrmMain->TxtWeb->SetText("#FF");
    FrmMain->TxtDec->SetText("12");
    pickAt(kPaintedX + 60, kPaintedY + 60, 3);
    EXPECT_EQ(sliderRuns, 0);
    expectCurrentColour(kQuadrants[0]);
}

TEST_F(PickingTest, EveryPickCapturesTheScreenAnewAndLoadsTheCursorAnew) {
    pickAt(kPaintedX + 40, kPaintedY + 40);
    expectCurrentColour(kQuadrants[0]);
    GdkCursor* firstCursor = Screen->Cursors(1);
    ASSERT_NE(firstCursor, nullptr);
    // The test's own reference keeps the old cursor alive, so its address cannot be given to the
    // new one and the two pointers can be compared. It also makes the later count of exactly 1
    // mean that no other reference is left.
    gdk_cursor_ref(firstCursor);

    // the first picker has gone from the screen before the picture changes
    gdk_display_sync(gdk_display_get_default());
    ts::pumpEvents();
    painted->paint({0x5A0F77, 0x5A0F77, 0x5A0F77, 0x5A0F77});
    // One pixel beside the first pick, because a move to where the pointer already is produces no
    // motion event.
    pickAt(kPaintedX + 41, kPaintedY + 40);
    expectCurrentColour(0x5A0F77);
    EXPECT_NE(Screen->Cursors(1), firstCursor);
    EXPECT_EQ(firstCursor->ref_count, 1u) << "the first pick's cursor is still held";
    gdk_cursor_unref(firstCursor);
}

TEST_F(PickingTest, APickerClosedByTheDesktopTakesNothingAndReleasesTheCapture) {
    const TColor before = panelColour();
    const std::string web = FrmMain->TxtWeb->Text();
    PickScript script;
    // The pointer is over the first quadrant, so there is a colour that a close could take by
    // mistake. No release follows; the close request alone has to end the run.
    script.steps = {
        shown(script), moveTo(kPaintedX + 40, kPaintedY + 40), moved(kPaintedX + 40, kPaintedY + 40),
        check([this] { session->closeWindow(GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->PickForm->Widget()))); })};
    pick(script);
    EXPECT_EQ(panelColour(), before);
    EXPECT_EQ(FrmMain->TxtWeb->Text(), web);
    EXPECT_EQ(FrmMain->PickForm, nullptr);
    EXPECT_EQ(FrmMain->ScreenBitmap, nullptr);
    EXPECT_EQ(FrmMain->ScreenImage, nullptr);
}

TEST_F(PickingTest, APixelOutsideTheCaptureIsReportedAndThePickGoesOn) {
    PickScript script;
    // The second bad move stays the current position, so the release reports 99999 again although
    // its own arguments are (0, 0): a pick goes by the last move. None of this ends the run, and a
    // valid move afterwards makes the pick work.
    script.steps = {shown(script),
                    check([] {
                        Application->Dispatch([] { FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, -7, 10); });
                        Application->Dispatch([] { FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, 10, 99999); });
                        Application->Dispatch([] { FrmMain->ImgPickMouseUp(FrmMain->PickImage, mbLeft, {}, 0, 0); });
                    }),
                    check([this] {
                        EXPECT_TRUE(picking());
                        EXPECT_NE(FrmMain->ScreenImage, nullptr);
                        EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid horizontal pixel index -7.",
                                                                        "Invalid vertical pixel index 99999.",
                                                                        "Invalid vertical pixel index 99999."}));
                    }),
                    moveTo(kPaintedX + 150, kPaintedY + 150),
                    moved(kPaintedX + 150, kPaintedY + 150),
                    release(1)};
    pick(script);
    expectCurrentColour(kQuadrants[3]);
}

TEST_F(PickingTest, MovesAndReleasesAfterTheCaptureIsGoneDoNothing) {
    PickScript script;
    // The first release takes the colour and frees the capture, but the modal run cannot return
    // while this step is still on the stack, so the next two calls arrive with the capture gone.
    // Column -7 would be reported as an error if it were still looked up.
    script.steps = {shown(script), moveTo(kPaintedX + 40, kPaintedY + 40), moved(kPaintedX + 40, kPaintedY + 40),
                    check([] {
                        Application->Dispatch([] { FrmMain->ImgPickMouseUp(FrmMain->PickImage, mbLeft, {}, 0, 0); });
                        Application->Dispatch([] { FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, -7, 10); });
                        Application->Dispatch([] { FrmMain->ImgPickMouseUp(FrmMain->PickImage, mbLeft, {}, 0, 0); });
                    })};
    pick(script);
    EXPECT_TRUE(errors.empty());
    expectCurrentColour(kQuadrants[0]);
}

}  // namespace
