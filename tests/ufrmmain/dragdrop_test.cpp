// Drag and drop between the panel and the slots, with real presses, moves and releases.
#include "palettefixture.h"

#include <set>

#include "tests/fixtures/design.h"
#include "toolkit/controls/control.h"
#include "toolkit/controls/dragdrop.h"
#include "toolkit/core/colornames.h"
#include "toolkit/core/events.h"
#include "toolkit/core/geometry.h"

namespace ts = testsupport;

namespace {

// Adds known labels, a known colour in slot 3 and a snapshot of the form to the palette fixture,
// so a test can compare everything a drop might touch in one step.
class DragDropTest : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        // The factory palette's labels, so the drops have names to keep.
        for (std::size_t i = 0; i < 10; ++i) slots()[i]->SetHint(kFactoryLabels[i]);
        // Red 255, green 102, blue 0, that is #FF6600: three different channels, so a swapped pair
        // would be noticed.
        FrmMain->Color3->Brush().SetColor(0x0066FF);
    }

    // What a drop could alter: the panel and its caption colour, the channel editors, both text
    // boxes, the ten slots with their labels, and which slot is outlined or selected. The shapes
    // are compared by address.
    struct State {
        TColor panel, caption;
        int red, green, blue, trackRed, trackGreen, trackBlue;
        std::string dec, web;
        std::array<TColor, 10> colours;
        std::array<std::string, 10> labels;
        TShape* outline;
        TShape* selected;
        // Memberwise equality, so a field added to this struct takes part in every before and
        // after comparison without further work.
        bool operator==(const State&) const = default;
    };
    State state() {
        auto* f = FrmMain;
        State s{f->PanelColor->Color(),
                f->PanelColor->Font().Color(),
                f->SpinRed->Value(),
                f->SpinGreen->Value(),
                f->SpinBlue->Value(),
                f->TrackRed->Position(),
                f->TrackGreen->Position(),
                f->TrackBlue->Position(),
                f->TxtDec->Text(),
                f->TxtWeb->Text(),
                {},
                {},
                outlined(),
                f->SelectedSwatch};
        for (std::size_t i = 0; i < 10; ++i) {
            s.colours[i] = slots()[i]->Brush().Color();
            s.labels[i] = slots()[i]->Hint();
        }
        return s;
    }
};

}  // namespace

// What the form description binds: the window, five labels, the slots, the sliders, the two buttons
// and the two text boxes accept drags; only the panel and the slots take drops.
TEST_F(DragDropTest, DragHandlersAreBoundToExactlyTheirControls) {
    const std::set<std::string> acceptsColour = {
        "FrmMain",  "Label1",     "Label2",    "Label3",  "Label5",         "Label6", "Color1", "Color2",
        "Color3",   "Color4",     "Color5",    "Color6",  "Color7",         "Color8", "Color9", "Color10",
        "TrackRed", "TrackGreen", "TrackBlue", "BtnPick", "BtnChooseColor", "TxtDec", "TxtWeb"};
    std::vector<TControl*> controls{FrmMain};
    for (int i = 0; i < FrmMain->ControlCount(); ++i) controls.push_back(FrmMain->Controls(i));
    // The window plus 28 children. A control added to the form fails here until its drag behaviour
    // has been decided in this test.
    EXPECT_EQ(controls.size(), 29u);
    for (TControl* control : controls) {
        const std::string& name = control->Name();
        SCOPED_TRACE(name);
        // A prefix test: Color1 to Color10 match, while PanelColor, which only ends in the word,
        // is handled by the next line.
        bool slot = name.rfind("Color", 0) == 0;
        bool panel = name == "PanelColor";
        EXPECT_EQ(static_cast<bool>(control->OnDragOver), acceptsColour.count(name) == 1 || panel);
        EXPECT_EQ(static_cast<bool>(control->OnDragDrop), slot || panel);
        EXPECT_EQ(control->DragMode(), slot || panel ? dmAutomatic : dmManual);
    }
    // The two drag-over handlers accept whatever comes, in every state.
    for (TDragState s : {dsDragEnter, dsDragMove, dsDragLeave}) {
        // Set back to false before each handler call, so a true afterwards was written by that
        // handler.
        bool accept = false;
        FrmMain->ColorDragOver(FrmMain, FrmMain->PanelColor, 0, 0, s, accept);
        EXPECT_TRUE(accept);
        accept = false;
        FrmMain->PanelColorDragOver(FrmMain->PanelColor, FrmMain->Color1, 0, 0, s, accept);
        EXPECT_TRUE(accept);
    }
}

TEST_F(DragDropTest, SlotOntoThePanelBecomesTheCurrentColour) {
    State before = state();
    dragAndDrop(FrmMain->Color3, FrmMain->PanelColor);
    EXPECT_FALSE(Dragging());
    State after = state();
    EXPECT_EQ(after.panel, 0x0066FF);
    // The caption is the panel colour with each channel subtracted from 255: 255, 102, 0 becomes
    // 0, 153, 255.
    EXPECT_EQ(after.caption, 0xFF9900);  // #0099FF
    EXPECT_EQ((std::array{after.red, after.green, after.blue}), (std::array{255, 102, 0}));
    EXPECT_EQ((std::array{after.trackRed, after.trackGreen, after.trackBlue}), (std::array{255, 102, 0}));
    // The decimal text counts red as the highest byte, unlike TColor: 255 * 65536 + 102 * 256 + 0
    // = 16737792.
    EXPECT_EQ(after.dec, "16737792");
    EXPECT_EQ(after.web, "#FF6600");
    EXPECT_EQ(after.colours, before.colours);
    EXPECT_EQ(after.labels, before.labels);
    // The press selected the slot it started on.
    EXPECT_EQ(after.outline, FrmMain->Color3);
}

TEST_F(DragDropTest, PanelOntoASlotStoresTheCurrentColourAndKeepsTheName) {
    FrmMain->CurrentColourUpdate(0x563412);  // #123456
    // Selects a slot other than the drop target, so a drop that moved the outline or the selection
    // to slot 2 would be caught.
    FrmMain->Color7MouseDown(FrmMain->Color7, mbLeft, {}, 0, 0);
    // Typed but never applied: the label follows the dropped colour, not the box.
    FrmMain->TxtWeb->SetText("#AB");
    State before = state();
    dragAndDrop(FrmMain->PanelColor, FrmMain->Color2);
    State after = state();
    EXPECT_EQ(after.colours[1], 0x563412);
    EXPECT_EQ(after.labels[1], "#123456 Yellow");
    // The two expected changes are copied into the old snapshot, so the full comparison proves
    // that nothing else moved.
    before.colours[1] = after.colours[1];
    before.labels[1] = after.labels[1];
    EXPECT_EQ(after, before);  // current colour, outline, selection and the other slots as they were
}

TEST_F(DragDropTest, PanelOntoASlotReplacesOnlyTheColourPartOfAnyLabel) {
    struct Case {
        const char* name;
        std::string label, after;
    };
    // 493 characters after the seven of the colour part make a label of 500.
    std::string longName(493, 'n');
    // The first seven characters are replaced and the rest is kept, separator or not; a shorter
    // label is replaced whole. The count is in characters, not bytes: seven é take 14 bytes in
    // UTF-8, and three € take nine, so a byte count would cut through the text or leave part of it
    // behind.
    const Case cases[] = {
        {"empty", "", "#123456"},
        {"three characters", "abc", "#123456"},
        {"seven characters", "#FF0000", "#123456"},
        {"eight characters", "#FF0000 ", "#123456 "},
        {"no separator", "#FF0000Red", "#123456Red"},
        {"500 characters", "#FF0000" + longName, "#123456" + longName},
        {"non-ASCII colour part", "ééééééé Rot", "#123456 Rot"},
        {"short non-ASCII", "€€€", "#123456"},
    };
    FrmMain->CurrentColourUpdate(0x563412);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrmMain->Color4->SetHint(c.label);
        dragAndDrop(FrmMain->PanelColor, FrmMain->Color4);
        EXPECT_EQ(FrmMain->Color4->Hint(), c.after);
        EXPECT_EQ(FrmMain->Color4->Brush().Color(), 0x563412);
        // Puts a different colour back, so the next case cannot pass on the colour left by this
        // one.
        FrmMain->Color4->Brush().SetColor(clRed);
    }
}

TEST_F(DragDropTest, DropsOfTheWrongKindOrOutsideTheSlotsChangeNothing) {
    struct Case {
        const char* name;
        TControl* from;
        TControl* to;
    };
    FrmMain->CurrentColourUpdate(0x563412);
    // Three reasons for nothing to happen are covered. Slots and the panel take drops but ignore a
    // source of the wrong kind; labels, sliders, buttons and text boxes accept the drag but have
    // no drop handler; the spin boxes and the tips line refuse the drag itself.
    const Case cases[] = {
        {"slot onto slot", FrmMain->Color3, FrmMain->Color5},
        {"slot onto itself", FrmMain->Color3, FrmMain->Color3},
        {"panel onto panel", FrmMain->PanelColor, FrmMain->PanelColor},
        {"slot onto a label", FrmMain->Color3, FrmMain->Label5},
        {"slot onto a slider", FrmMain->Color3, FrmMain->TrackGreen},
        {"slot onto a button", FrmMain->Color3, FrmMain->BtnChooseColor},
        {"slot onto a text box", FrmMain->Color3, FrmMain->TxtDec},
        {"panel onto a button", FrmMain->PanelColor, FrmMain->BtnPick},
        {"slot onto a spin box", FrmMain->Color3, FrmMain->SpinBlue},
        {"slot onto the tips line", FrmMain->Color3, FrmMain->Label4},
        {"panel onto a spin box", FrmMain->PanelColor, FrmMain->SpinRed},
    };
    // Pressing a slot selects it, so slot 3 is selected beforehand; the presses that start the
    // drags below then leave the outline and selection as they were.
    FrmMain->Color3MouseDown(FrmMain->Color3, mbLeft, {}, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State before = state();
        dragAndDrop(c.from, c.to);
        EXPECT_FALSE(Dragging());
        EXPECT_EQ(state(), before);
    }
}

TEST_F(DragDropTest, BackgroundAcceptsButDropsNothing) {
    // Between the slider column and the panel: no control, the window itself.
    TPoint gap = FrmMain->ClientToScreen(TPoint{246, 70});
    // Checks the fixed coordinates first: if the layout moved a control under this point, the rest
    // would be testing something else.
    ASSERT_EQ(FindDragTarget(*FrmMain, gap), FrmMain);
    press(FrmMain->Color3, 1);
    // Taken after the press, which has already selected slot 3, so only the move and the release
    // are compared.
    State before = state();
    moveTo(gap);
    EXPECT_EQ(DragTarget(), FrmMain);
    EXPECT_EQ(DragCursor(), crDrag);
    release(1);
    EXPECT_EQ(state(), before);
}

// Over a spin box, the tips line or outside the window the drag shows as refused, with a cursor of
// its own; over any accepting control as accepted.
TEST_F(DragDropTest, DragCursorTellsAcceptedFromRefused) {
    struct Case {
        const char* name;
        TControl* over;
        TCursor cursor;
    };
    const Case cases[] = {
        {"source itself", FrmMain->Color3, crDrag},   {"panel", FrmMain->PanelColor, crDrag},
        {"spin box red", FrmMain->SpinRed, crNoDrop}, {"spin box blue", FrmMain->SpinBlue, crNoDrop},
        {"tips line", FrmMain->Label4, crNoDrop},     {"label", FrmMain->Label1, crDrag},
        {"slider", FrmMain->TrackBlue, crDrag},       {"web box", FrmMain->TxtWeb, crDrag},
        {"another slot", FrmMain->Color9, crDrag},
    };
    press(FrmMain->Color3, 1);
    ASSERT_TRUE(Dragging());
    EXPECT_EQ(DragSource(), FrmMain->Color3);
    // The cursor image last seen for each outcome. Every later image of the same outcome must
    // equal it, so all accepting controls share one picture and all refusing ones another.
    std::optional<ts::CursorImage> accepted, refused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(middleOf(c.over));
        // A refusing control is still reported as the target; only the cursor tells the refusal.
        // Outside the window there is no target at all.
        EXPECT_EQ(DragTarget(), c.over);
        EXPECT_EQ(DragCursor(), c.cursor);
        auto image = session->cursorImage();
        ASSERT_TRUE(image.has_value());
        // A reference to one of the two optionals, so the assignment at the end of the loop
        // updates the matching one.
        auto& seen = c.cursor == crDrag ? accepted : refused;
        if (seen) {
            EXPECT_TRUE(seen->sameImage(*image));
        }
        seen = image;
    }
    // Outside the window's client area.
    TPoint below = FrmMain->ClientToScreen(TPoint{20, FrmMain->ClientHeight() + 30});
    moveTo(below);
    EXPECT_EQ(DragTarget(), nullptr);
    EXPECT_EQ(DragCursor(), crNoDrop);
    // Both outcomes must have been seen before their images can be compared.
    ASSERT_TRUE(accepted && refused);
    EXPECT_FALSE(accepted->sameImage(*refused));
    release(1);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(DragCursor(), crDefault);
}

// Another program's window over the panel: only the part of the panel the screen shows takes the drag.
TEST_F(DragDropTest, AWindowOverThePanelTakesNeitherTheDragNorTheDrop) {
    Display* dpy = session->display();
    const TPoint corner = FrmMain->PanelColor->ClientToScreen(TPoint{0, 0});
    XSetWindowAttributes attrs{};
    // Keeps a window manager from moving or framing the window, so it stays exactly over the left
    // half of the panel.
    attrs.override_redirect = True;
    const Window over = XCreateWindow(dpy, session->root(), corner.X, corner.Y, FrmMain->PanelColor->Width() / 2,
                                      FrmMain->PanelColor->Height(), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect, &attrs);
    XMapRaised(dpy, over);
    // The server must have mapped the window before the hit tests below ask what lies under a
    // point.
    session->sync();
    // Ten pixels in from the left edge lies under the other window, and ten in from the right edge
    // lies in the half left visible.
    const TPoint covered = FrmMain->PanelColor->ClientToScreen(TPoint{10, 10});
    const TPoint shown = FrmMain->PanelColor->ClientToScreen(TPoint{FrmMain->PanelColor->Width() - 10, 10});
    EXPECT_EQ(FindDragTarget(*FrmMain, covered), nullptr);
    EXPECT_EQ(FindDragTarget(*FrmMain, shown), FrmMain->PanelColor);

    press(FrmMain->Color3, 1);
    // Snapshot after the press, since the press itself selects slot 3.
    const State before = state();
    moveTo(shown);
    EXPECT_EQ(DragTarget(), FrmMain->PanelColor);
    EXPECT_EQ(DragCursor(), crDrag);
    // Going from the visible half to the covered one shows that the panel is given up as target
    // once the pointer leaves what the screen shows of it.
    moveTo(covered);
    EXPECT_EQ(DragTarget(), nullptr);
    EXPECT_EQ(DragCursor(), crNoDrop);
    release(1);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(state(), before) << "the hidden part of the panel took the drop";
    // Destroyed and synced so that the window does not stay over the form on the display.
    XDestroyWindow(dpy, over);
    session->sync();
}

TEST_F(DragDropTest, ReleaseOutsideTheWindowCancels) {
    FrmMain->CurrentColourUpdate(0x563412);
    State before = state();
    press(FrmMain->PanelColor, 1);
    // 40 pixels to the right of the client area, so the release finds no control to drop on.
    moveTo(FrmMain->ClientToScreen(TPoint{FrmMain->ClientWidth() + 40, 100}));
    release(1);
    EXPECT_FALSE(Dragging());
    EXPECT_EQ(state(), before);
    // The pointer is free again: a right press on a slot opens the popup.
    press(FrmMain->Color1, 3);
    release(3);
    // The popup appears through the event loop, so it is awaited for up to five seconds and not
    // checked at once.
    EXPECT_TRUE(ts::pumpUntil([&] { return popupShown(); }, 5s));
}

TEST_F(DragDropTest, ACopyAfterADropCopiesTheNewColour) {
    // Selects slot 2, which the copy commands read; its factory colour gives #FFFF00 in the first
    // copy.
    FrmMain->Color2MouseDown(FrmMain->Color2, mbLeft, {}, 0, 0);
    FrmMain->MnuCopyAsWebColorClick(FrmMain->MnuCopyAsWebColor);
    EXPECT_EQ(session->clipboard("UTF8_STRING", ts::pumpUntil).value_or(""), "#FFFF00");
    FrmMain->CurrentColourUpdate(0x563412);
    dragAndDrop(FrmMain->PanelColor, FrmMain->Color2);
    // The drag began on the panel, so the selection stays on slot 2. Without that, the copies
    // below would say nothing about the dropped colour.
    ASSERT_EQ(FrmMain->SelectedSwatch, FrmMain->Color2);
    FrmMain->MnuCopyAsWebColor->Click();
    EXPECT_EQ(session->clipboard("UTF8_STRING", ts::pumpUntil).value_or(""), "#123456");
    FrmMain->MnuCopyAsRGB->Click();
    // The same colour in decimal: 0x12, 0x34 and 0x56 are 18, 52 and 86, with red first although
    // it is the low byte of 0x563412.
    EXPECT_EQ(session->clipboard("UTF8_STRING", ts::pumpUntil).value_or(""), "(18, 52, 86)");
}
