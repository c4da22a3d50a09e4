// The rules the window's handlers rest on: what runs OnChange and what does not.
#include "tests/fixtures/mainwindow.h"

#include <X11/keysym.h>

#include "support/xsession.h"

namespace ts = testsupport;

namespace {

// Key taps go to whatever holds the focus and clicks need a window on the screen, so both are
// arranged before each test body runs.
class ControlRulesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        showMainWindow();
        focusMainWindow();
    }
};

// Counts OnChange calls and records what Value/Position said inside each.
struct ChangeLog {
    std::vector<int> seen;
    // The cast keeps comparisons with plain int literals free of mixed signedness.
    int count() const { return static_cast<int>(seen.size()); }
};

}  // namespace

TEST_F(ControlRulesTest, SpinBoxSetFromCodeIsClampedAndRunsNoHandler) {
    TSpinEdit* spin = FrmMain->SpinRed;
    ChangeLog log;
    spin->OnChange = [&](TObject*) { log.seen.push_back(spin->Value()); };
    struct Case {
        int set, expected;
    };
    // The second 5 repeats the current value, while -3 and 999 lie outside 0 to 255 and must land
    // on the nearer end.
    for (const auto& c : {Case{5, 5}, Case{5, 5}, Case{-3, 0}, Case{999, 255}, Case{128, 128}}) {
        spin->SetValue(c.set);
        // Pending events are run so that a handler put off to the event loop would also show up in
        // the final count.
        ts::pumpEvents();
        EXPECT_EQ(spin->Value(), c.expected);
        // The control's value, the text shown and the native number are checked separately, since
        // clamping one of them alone would leave the others out of step.
        EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(spin->Widget())), std::to_string(c.expected));
        EXPECT_EQ(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin->Widget())), c.expected);
    }
    EXPECT_EQ(log.count(), 0);
}

TEST_F(ControlRulesTest, SpinBoxRunsOnChangeOnceForEachChangeTheUserMakes) {
    TSpinEdit* spin = FrmMain->SpinGreen;
    ChangeLog log;
    spin->OnChange = [&](TObject*) { log.seen.push_back(spin->Value()); };

    clickAt(at(spin, spin->Width() - 4, 5));  // the up arrow
    // Input travels through the X server and arrives later, so the test waits for the count
    // instead of reading it straight after the click.
    ASSERT_TRUE(ts::pumpUntil([&] { return log.count() == 1; }, 5s));
    EXPECT_EQ(log.seen, (std::vector<int>{1}));

    focusOn(spin);
    session->keyTap(XK_Up);
    session->keyTap(XK_Up);
    session->keyTap(XK_Down);
    ASSERT_TRUE(ts::pumpUntil([&] { return log.count() == 4; }, 5s));
    EXPECT_EQ(log.seen, (std::vector<int>{1, 2, 3, 2}));

    // Typed digits count with each keystroke; a number beyond the top becomes the top.
    session->keyTap(XK_a, ControlMask);
    // Ctrl+A has selected the old 2, so the first digit replaces it: the value goes 3, then 30,
    // and 300 is cut to 255.
    session->typeText("300");
    ASSERT_TRUE(ts::pumpUntil([&] { return log.count() == 7; }, 5s));
    EXPECT_EQ(log.seen, (std::vector<int>{1, 2, 3, 2, 3, 30, 255}));
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(spin->Widget())), "255");
    EXPECT_EQ(spin->Value(), 255);

    session->keyTap(XK_Up);  // already at the top: no change, no handler
    ts::pumpEvents();
    // No change is expected, so there is no condition to wait for. The pause gives a stray event
    // time to arrive before the second pump and the count.
    g_usleep(50000);
    ts::pumpEvents();
    EXPECT_EQ(log.count(), 7);

    clickAt(at(spin, 10, 10), 5);  // one notch of the wheel down
    ASSERT_TRUE(ts::pumpUntil([&] { return log.count() == 8; }, 5s));
    EXPECT_EQ(log.seen.back(), 254);
}

TEST_F(ControlRulesTest, SliderSetFromCodeRunsOnChangeOnceBeforeTheSetterReturns) {
    TTrackBar* track = FrmMain->TrackRed;
    ChangeLog log;
    track->OnChange = [&](TObject*) { log.seen.push_back(track->Position()); };
    struct Case {
        int set;
        std::vector<int> seenAfter;
    };
    // Each row holds the whole log after its call. A repeated 10 adds nothing, 300 is cut to 255,
    // -5 becomes 0, and the final 0 is then no change.
    const Case cases[] = {{10, {10}}, {10, {10}}, {300, {10, 255}}, {-5, {10, 255, 0}}, {0, {10, 255, 0}}};
    for (const auto& c : cases) {
        track->SetPosition(c.set);
        // No events are pumped between the setter and this check, so the entry can only come from
        // a handler run inside SetPosition.
        EXPECT_EQ(log.seen, c.seenAfter) << "set " << c.set;
    }
    ts::pumpEvents();
    EXPECT_EQ(log.count(), 3);
    EXPECT_EQ(gtk_range_get_value(GTK_RANGE(track->Widget())), 0.0);
}

TEST_F(ControlRulesTest, SliderRunsOnChangeOnceForEachWholePositionTheUserGivesIt) {
    TTrackBar* track = FrmMain->TrackBlue;
    ChangeLog log;
    track->OnChange = [&](TObject*) { log.seen.push_back(track->Position()); };
    focusOn(track);
    session->keyTap(XK_Right);
    session->keyTap(XK_Right);
    session->keyTap(XK_End);
    session->keyTap(XK_End);
    // Four taps give three changes, because the second End finds the slider at 255 already.
    // Waiting for at least three and pumping once more lets a surplus call reach the comparison
    // below.
    ASSERT_TRUE(ts::pumpUntil([&] { return log.count() >= 3; }, 5s));
    ts::pumpEvents();
    EXPECT_EQ(log.seen, (std::vector<int>{1, 2, 255}));

    // Dragging the knob back to the left end: every reported position once, all whole and new.
    log.seen.clear();
    GtkRange* range = GTK_RANGE(track->Widget());
    GdkRectangle knob{};
    // GTK fills in the start and the end of the knob, so knob.width holds an end coordinate here
    // and not a width. That is why the centre is half the sum of the two.
    gtk_range_get_slider_range(range, &knob.x, &knob.width);
    int knobCentre = (knob.x + knob.width) / 2;
    TPoint start = at(track, knobCentre, track->Height() / 2);
    session->moveTo(start.X, start.Y);
    session->buttonPress(1);
    // Pumping after each 10-pixel step lets the slider handle the positions on the way. The path
    // goes on well past the left end, so the knob is sure to reach 0.
    for (int x = start.X; x >= start.X - 200; x -= 10) {
        session->moveTo(x, start.Y);
        ts::pumpEvents();
    }
    session->buttonRelease(1);
    ASSERT_TRUE(ts::pumpUntil([&] { return track->Position() == 0; }, 5s));
    ASSERT_FALSE(log.seen.empty());
    EXPECT_EQ(log.seen.back(), 0);
    // Only neighbours are compared: a repeat would mean that OnChange ran without a new whole
    // position.
    for (std::size_t i = 1; i < log.seen.size(); ++i) EXPECT_NE(log.seen[i], log.seen[i - 1]);

    // One notch of the wheel: one new position, one handler run.
    log.seen.clear();
    clickAt(at(track, track->Width() / 2, track->Height() / 2), 5);
    clickAt(at(track, track->Width() / 2, track->Height() / 2), 5);
    ASSERT_TRUE(ts::pumpUntil([&] { return log.count() == 2; }, 5s));
    EXPECT_EQ(log.seen.back(), track->Position());
    // The drag left the slider at 0, so the first notch must report something else. The size of a
    // notch is left open.
    EXPECT_NE(log.seen[0], 0);
    EXPECT_NE(log.seen[0], log.seen[1]);
}

TEST_F(ControlRulesTest, SpinAndSliderHandlersCallingEachOtherStopAfterOneRound) {
    TSpinEdit* spin = FrmMain->SpinBlue;
    TTrackBar* track = FrmMain->TrackBlue;
    int spinChanges = 0, trackChanges = 0;
    // The loop ends because SetValue runs no handler. Up makes the spin box 1, this handler sets
    // the slider to 1, and the slider's handler writes 1 back silently: one call each.
    spin->OnChange = [&](TObject*) {
        ++spinChanges;
        track->SetPosition(spin->Value());
    };
    track->OnChange = [&](TObject*) {
        ++trackChanges;
        spin->SetValue(track->Position());
    };
    focusOn(spin);
    session->keyTap(XK_Up);
    ASSERT_TRUE(ts::pumpUntil([&] { return spinChanges == 1; }, 5s));
    EXPECT_EQ((std::array{spinChanges, trackChanges, spin->Value(), track->Position()}), (std::array{1, 1, 1, 1}));

    focusOn(track);
    session->keyTap(XK_Right);
    ASSERT_TRUE(ts::pumpUntil([&] { return trackChanges == 2; }, 5s));
    ts::pumpEvents();
    // This round starts at the slider, so only its handler runs again. The spin box follows to 2
    // while its own count stays at 1.
    EXPECT_EQ((std::array{spinChanges, trackChanges, spin->Value(), track->Position()}), (std::array{1, 2, 2, 2}));
}

TEST_F(ControlRulesTest, EditBoxSetToItsOwnTextChangesNothing) {
    TEdit* edit = FrmMain->TxtDec;
    int nativeChanges = 0, changes = 0;
    // The native signal is counted apart from OnChange, which stays silent for text set from code.
    // The unary plus turns the lambda into a plain function pointer, so the counter has to travel
    // as user data.
    g_signal_connect(edit->Widget(), "changed", G_CALLBACK(+[](GtkEditable*, gpointer n) { ++*static_cast<int*>(n); }),
                     &nativeChanges);
    edit->OnChange = [&](TObject*) { ++changes; };
    // Expecting no signal here relies on the box holding "0" when the window opens.
    edit->SetText("0");
    EXPECT_EQ(nativeChanges, 0);
    edit->SetText("123");
    EXPECT_EQ(nativeChanges, 1);
    EXPECT_EQ(edit->Text(), "123");
    EXPECT_EQ(changes, 0);
}

TEST(EditBox, KeepsItsWholeTextUntilTheWindowHasItsNativeWindowThenCutsToMaxLength) {
    freshApplication();
    auto* form = new TForm(Application);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetMaxLength(7);
    edit->SetText("#FF6600 Orange");
    EXPECT_EQ(edit->Text(), "#FF6600 Orange");
    // Creating the native window is the moment the limit takes hold: the 14 characters kept so far
    // shrink to the first 7. After that, SetText cuts at once.
    form->HandleNeeded();
    EXPECT_EQ(edit->Text(), "#FF6600");
    edit->SetText("#123456789");
    EXPECT_EQ(edit->Text(), "#123456");
    delete form;
}
