// The current colour and its channel editors: the colour dialog, the spin boxes and sliders driven by
// real input, and the mirrors they keep in step.
#include "editorsfixture.h"

#include <X11/keysym.h>

#include <optional>
#include <vector>

namespace {

// TColor keeps red in its lowest byte and blue in its highest, so the hex literal reads backwards
// beside a web colour: 0x0066FF is "#FF6600".
constexpr TColor kOrange = 0x0066FF;  // red 255, green 102, blue 0

}  // namespace

// The handlers are already counted when the window is shown and focused, so the zero total also
// says that showing it fires none of them.
TEST_F(EditorsTest, WindowStartsBlackWithEveryMirrorInStep) {
    EXPECT_EQ(mirrors(), mirrorsOf(clBlack));
    EXPECT_EQ(FrmMain->PanelColor->Font().Color(), clWhite);
    EXPECT_EQ(totalRuns(), 0);
}

TEST_F(EditorsTest, DialogChoiceOfOrangeRunsOnlyTheSlidersOfTheChangedChannels) {
    // Optional, so that a dialog that never opens fails the comparison below; a plain colour
    // starting at zero would already equal clBlack.
    std::optional<TColor> openedOn;
    std::string title;
    // Stands in for the dialog: a returned colour is a confirmed choice, nullopt a cancel. Click
    // runs it before returning, so the results are read without pumping events.
    Seams().ColorDialog = [&](const TColorDialog& dialog) -> std::optional<TColor> {
        openedOn = dialog.Color();
        title = dialog.Title();
        return kOrange;
    };
    FrmMain->BtnChooseColor->Click();

    EXPECT_EQ(openedOn, clBlack);
    EXPECT_EQ(title, "Choose a color");
    // Written out by hand because mirrorsOf works through InvertColor, TColorToDec and TColorToWeb
    // and would share a mistake in them. Inverting takes each channel from 255: green gives 255 -
    // 102 = 153, or 0x99. The decimal text has red as its highest byte: 255 * 65536 + 102 * 256 =
    // 16737792.
    const Mirrors expected{0x0066FF, 0xFF9900, 255, 102, 0, 255, 102, 0, "16737792", "#FF6600"};
    EXPECT_EQ(mirrors(), expected);
    EXPECT_EQ(mirrors(), mirrorsOf(kOrange));
    // Comparing the whole map also rules out the other handlers, since one that never ran has no
    // entry.
    EXPECT_EQ(runs, (std::map<std::string, int>{{"TrackRedChange", 1}, {"TrackGreenChange", 1}}));
    // Channel by channel: red on the former green and blue first, then red and green.
    EXPECT_EQ(shown, (std::vector<TColor>{0x0000FF, 0x0066FF}));
}

TEST_F(EditorsTest, DialogConfirmedUnchangedRewritesOnlyTheTwoTexts) {
    FrmMain->CurrentColourUpdate(0xFF0000);  // blue
    // The same number with leading zeros, and below it an unfinished web colour: only a rewrite
    // turns them into "255" and "#0000FF".
    FrmMain->TxtDec->SetText("00000255");
    FrmMain->TxtWeb->SetText("#FF");
    clearRuns();
    std::optional<TColor> openedOn;
    Seams().ColorDialog = [&](const TColorDialog& dialog) -> std::optional<TColor> {
        openedOn = dialog.Color();
        return dialog.Color();
    };
    FrmMain->BtnChooseColor->Click();

    EXPECT_EQ(openedOn, 0xFF0000);
    EXPECT_EQ(mirrors(), mirrorsOf(0xFF0000));
    EXPECT_EQ(FrmMain->TxtDec->Text(), "255");
    EXPECT_EQ(totalRuns(), 0);
}

TEST_F(EditorsTest, DialogCancelledChangesNothing) {
    FrmMain->CurrentColourUpdate(kOrange);
    FrmMain->TxtWeb->SetText("#FF");
    clearRuns();
    // Taken while the box holds "#FF", so the comparison below fails if a cancel tidies even that
    // text.
    const Mirrors before = mirrors();
    int asked = 0;
    Seams().ColorDialog = [&](const TColorDialog&) -> std::optional<TColor> {
        ++asked;
        return std::nullopt;
    };
    FrmMain->BtnChooseColor->Click();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mirrors(), before);
    EXPECT_EQ(FrmMain->ColorDialog1->Color(), kOrange);
    EXPECT_EQ(totalRuns(), 0);
}

TEST_F(EditorsTest, SpinBoxArrowClickedMovesTheChannelEverywhereAndStopsAtItsBounds) {
    TSpinEdit* red = FrmMain->SpinRed;
    const TPoint up = at(red, red->Width() - 4, 5);
    const TPoint down = at(red, red->Width() - 4, red->Height() - 5);
    struct Case {
        TColor start;
        TPoint arrow;
        TColor expected;
        std::map<std::string, int> runs;
    };
    // At a bound the arrow must run no handler at all. One step inside it, 254 to 255 or 1 to 0,
    // the spin box handler runs once and so does that of the slider it moves.
    const Case cases[] = {
        {MyRGBToColor(254, 10, 20), up, MyRGBToColor(255, 10, 20), {{"SpinRedChange", 1}, {"TrackRedChange", 1}}},
        {MyRGBToColor(255, 10, 20), up, MyRGBToColor(255, 10, 20), {}},
        {MyRGBToColor(0, 10, 20), down, MyRGBToColor(0, 10, 20), {}},
        {MyRGBToColor(1, 10, 20), down, MyRGBToColor(0, 10, 20), {{"SpinRedChange", 1}, {"TrackRedChange", 1}}},
    };
    for (const Case& c : cases) {
        FrmMain->CurrentColourUpdate(c.start);
        clearRuns();
        clickAt(c.arrow);
        // With no run expected there is nothing to wait for. Polling runsOf here would also add a
        // zero entry through operator[], and the map would no longer equal the empty one.
        if (c.runs.empty()) {
            settle();
        } else {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return runsOf("SpinRedChange") > 0; }, 5s));
            settle();
        }
        EXPECT_EQ(mirrors(), mirrorsOf(c.expected)) << "from " << TColorToWeb(c.start);
        EXPECT_EQ(runs, c.runs) << "from " << TColorToWeb(c.start);
    }
}

// Each step counts once for the spin box and once for the slider it moves, so three steps give 3
// and 3. The other way round, a moved slider sets its spin box without running that box's handler.
TEST_F(EditorsTest, UpKeyAndWheelRunTheChannelHandlerOncePerChange) {
    TSpinEdit* green = FrmMain->SpinGreen;
    focusOn(green);
    session->keyTap(XK_Up);
    session->keyTap(XK_Up);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runsOf("SpinGreenChange") == 2; }, 5s));
    EXPECT_EQ(mirrors(), mirrorsOf(MyRGBToColor(0, 2, 0)));

    // Wheel events go to the window under the pointer, so it has to be over the box first.
    const TPoint middle = at(green, green->Width() / 2, green->Height() / 2);
    session->moveTo(middle.X, middle.Y);
    session->click(4);  // wheel up
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runsOf("SpinGreenChange") == 3; }, 5s));
    settle();
    EXPECT_EQ(mirrors(), mirrorsOf(MyRGBToColor(0, 3, 0)));
    // Compared before runsOf is asked about blue, which would add a zero entry to the map.
    EXPECT_EQ(runs, (std::map<std::string, int>{{"SpinGreenChange", 3}, {"TrackGreenChange", 3}}));

    // The wheel over a slider: one handler run for each position it reports, the spin box following.
    TTrackBar* blue = FrmMain->TrackBlue;
    const TPoint knob = at(blue, blue->Width() / 2, blue->Height() / 2);
    session->moveTo(knob.X, knob.Y);
    session->click(5);  // wheel down
    session->click(5);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return runsOf("TrackBlueChange") == 2; }, 5s));
    settle();
    EXPECT_GT(blue->Position(), 1);
    EXPECT_EQ(mirrors(), mirrorsOf(MyRGBToColor(0, 3, blue->Position())));
    EXPECT_EQ(runsOf("TrackBlueChange"), 2);
    EXPECT_EQ(runsOf("SpinBlueChange"), 0);
}

TEST_F(EditorsTest, NumberTypedIntoASpinBoxTakesEffectPerKeystrokeAndStopsAtTheBound) {
    TSpinEdit* blue = FrmMain->SpinBlue;
    focusOn(blue);
    // Selects the old "0", so that the first digit replaces it instead of joining it.
    session->keyTap(XK_a, testsupport::Control);
    session->typeText("300");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return blue->Value() == 255; }, 5s));
    settle();
    // Read from the GTK entry itself, as the value could be 255 while the box still showed 300.
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(blue->Widget())), "255");
    EXPECT_EQ(mirrors(), mirrorsOf(MyRGBToColor(0, 0, 255)));
    // 3, 30, then 300 replaced by 255: one change per keystroke that changes the number.
    EXPECT_EQ(runsOf("SpinBlueChange"), 3);
    EXPECT_EQ(runsOf("TrackBlueChange"), 3);
}

TEST_F(EditorsTest, SliderDraggedAcrossItsRangeIsFollowedAtEveryReportedPosition) {
    FrmMain->CurrentColourUpdate(MyRGBToColor(40, 0, 200));
    clearRuns();
    TTrackBar* green = FrmMain->TrackGreen;
    std::vector<std::pair<int, Mirrors>> reported;
    // OnChange already holds the fixture's counting wrapper. It is kept and called first, so
    // mirrors() is read after the form's own handler has finished.
    TNotifyEvent counted = green->OnChange;
    green->OnChange = [&, counted](TObject* sender) {
        counted(sender);
        reported.emplace_back(green->Position(), mirrors());
    };

    gint knobStart = 0, knobEnd = 0;
    // Gives both ends of the knob along the slider. A press in the middle grabs it; a press on the
    // trough beside it would not start a drag.
    gtk_range_get_slider_range(GTK_RANGE(green->Widget()), &knobStart, &knobEnd);
    const TPoint grip = at(green, (knobStart + knobEnd) / 2, green->Height() / 2);
    session->moveTo(grip.X, grip.Y);
    session->buttonPress(1);
    settle();
    // Travels the slider's full width from the grip, so the last moves lie past its end and the
    // position must stop at 255. Settling after each pixel has one move handled before the next is
    // sent.
    for (int x = grip.X; x <= grip.X + green->Width(); ++x) {
        session->moveTo(x, grip.Y);
        settle();
    }
    session->buttonRelease(1);
    settle();

    ASSERT_EQ(green->Position(), 255);
    // The knob is narrower than the range, so each pixel reports a step of about two.
    ASSERT_GT(reported.size(), 60u);
    int last = 0;
    for (const auto& [position, seen] : reported) {
        // Green starts at 0, and each report must lie above the one before: no repeats, no steps
        // back.
        EXPECT_GT(position, last);
        last = position;
        EXPECT_EQ(seen, mirrorsOf(MyRGBToColor(40, position, 200))) << "at " << position;
    }
    EXPECT_EQ(reported.back().first, 255);
    EXPECT_EQ(runsOf("TrackGreenChange"), static_cast<int>(reported.size()));
    EXPECT_EQ(totalRuns(), runsOf("TrackGreenChange"));
}

TEST_F(EditorsTest, HalfTypedTextsAreReplacedAsSoonAsAnyChannelEditorChanges) {
    struct Case {
        const char* name;
        std::function<void()> change;
        TColor expected;
    };
    TFrmMain* f = FrmMain;
    auto spinUp = [](TSpinEdit* spin) {
        gtk_spin_button_spin(GTK_SPIN_BUTTON(spin->Widget()), GTK_SPIN_STEP_FORWARD, 1);
    };
    const Case cases[] = {
        {"SpinRed", [&] { spinUp(f->SpinRed); }, MyRGBToColor(11, 20, 30)},
        {"SpinGreen", [&] { spinUp(f->SpinGreen); }, MyRGBToColor(10, 21, 30)},
        {"SpinBlue", [&] { spinUp(f->SpinBlue); }, MyRGBToColor(10, 20, 31)},
        {"TrackRed", [&] { f->TrackRed->SetPosition(200); }, MyRGBToColor(200, 20, 30)},
        {"TrackGreen", [&] { f->TrackGreen->SetPosition(200); }, MyRGBToColor(10, 200, 30)},
        {"TrackBlue", [&] { f->TrackBlue->SetPosition(200); }, MyRGBToColor(10, 20, 200)},
    };
    for (const Case& c : cases) {
        // The update writes both texts, so it has to come before the half-typed ones are put in.
        f->CurrentColourUpdate(MyRGBToColor(10, 20, 30));
        f->TxtWeb->SetText("#FF");
        f->TxtDec->SetText("12");
        c.change();
        EXPECT_EQ(mirrors(), mirrorsOf(c.expected)) << c.name;
    }
}

TEST_F(EditorsTest, CurrentColourUpdateRunsTheSliderHandlersOfChangedChannelsOnly) {
    struct Case {
        TColor colour;
        ColourUpdateSteps steps;
        std::map<std::string, int> runs;
        const char* dec;
        const char* web;
    };
    // The cases form a chain: each starts from the colour the one before it left, so their order
    // matters. From white, 0x7FFFFF lowers blue alone to 127; given again, it changes no channel
    // and runs nothing.
    const Case cases[] = {
        {clWhite,
         ColourUpdateSteps::All,
         {{"TrackRedChange", 1}, {"TrackGreenChange", 1}, {"TrackBlueChange", 1}},
         "16777215",
         "#FFFFFF"},
        {0x7FFFFF, ColourUpdateSteps::All, {{"TrackBlueChange", 1}}, "16777087", "#FFFF7F"},
        {0x7FFFFF, ColourUpdateSteps::All, {}, "16777087", "#FFFF7F"},
        // No channel changes: the left-out box keeps what it held.
        {0x7FFFFF, ColourUpdateSteps::NoDec, {}, "typed", "#FFFF7F"},
        {0x7FFFFF, ColourUpdateSteps::NoWeb, {}, "16777087", "typed"},
        // A channel changes: its slider handler writes both texts anyway.
        {0x7FFF7F, ColourUpdateSteps::NoDec, {{"TrackRedChange", 1}}, "8388479", "#7FFF7F"},
        {0x7F7F7F, ColourUpdateSteps::NoWeb, {{"TrackGreenChange", 1}}, "8355711", "#7F7F7F"},
    };
    for (const Case& c : cases) {
        // A text that no update produces, so a box still showing it was left unwritten.
        FrmMain->TxtDec->SetText("typed");
        FrmMain->TxtWeb->SetText("typed");
        clearRuns();
        FrmMain->CurrentColourUpdate(c.colour, c.steps);
        Mirrors expected = mirrorsOf(c.colour);
        expected.dec = c.dec;
        expected.web = c.web;
        EXPECT_EQ(mirrors(), expected) << TColorToWeb(c.colour);
        EXPECT_EQ(runs, c.runs) << TColorToWeb(c.colour);
        // Every spin box holds the new colour before the first slider moves: no other colour on the way.
        for (TColor seen : shown) EXPECT_EQ(seen, c.colour) << TColorToWeb(c.colour);
    }
    FrmMain->CurrentColourUpdate(clWhite);
    EXPECT_EQ(FrmMain->PanelColor->Font().Color(), clBlack);
}

TEST_F(EditorsTest, SpinBoxSetFromCodeShowsWhatAFullRedrawShows) {
    // Set from code, the box redraws only its number, and its arrows only where they grey out.
    TSpinEdit* red = FrmMain->SpinRed;
    const TPoint corner = at(red, 0, 0);
    auto shot = [&] {
        settle();
        return session->grab({corner.X, corner.Y, red->Width(), red->Height()}).pixels;
    };
    struct Case {
        int from, to;
    };
    // The pairs cross each bound both ways: up greys out at 255, down at 0. 100 to 101 changes
    // neither arrow, 0 to 255 changes both.
    for (const Case c : {Case{254, 255}, Case{255, 254}, Case{1, 0}, Case{0, 1}, Case{100, 101}, Case{0, 255}}) {
        red->SetValue(c.from);
        // Starts from a complete picture; the shot that follows is taken only to have it drawn,
        // and its result is dropped.
        gtk_widget_queue_draw(red->Widget());
        shot();
        red->SetValue(c.to);
        const auto drawn = shot();
        // The same value drawn whole: anything the partial redraw left stale makes the two
        // pictures differ.
        gtk_widget_queue_draw(red->Widget());
        EXPECT_EQ(drawn, shot()) << c.from << " to " << c.to;
    }
}
