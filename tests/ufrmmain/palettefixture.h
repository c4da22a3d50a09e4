#pragma once
// The real main window on this process's Xvfb, shown, with real pointer input through XTest.

#include <array>
#include <string>

#include "tests/fixtures/mainwindow.h"
#include "toolkit/controls/control.h"
#include "toolkit/core/geometry.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

// The factory palette.
class PaletteTest : public ShownMainWindowTest {
protected:
    void TearDown() override {
        if (FrmMain && FrmMain->MnuColors) FrmMain->MnuColors->Close();
        ShownMainWindowTest::TearDown();
    }

    // The middle of a control on the screen.
    TPoint middleOf(TControl* control) {
        return control->ClientToScreen(TPoint{control->Width() / 2, control->Height() / 2});
    }
    void moveTo(TPoint p) {
        session->moveTo(p.X, p.Y);
        testsupport::pumpEvents();
    }
    void press(TControl* control, unsigned button) {
        moveTo(middleOf(control));
        session->buttonPress(button);
        testsupport::pumpEvents();
    }
    void release(unsigned button) {
        session->buttonRelease(button);
        testsupport::pumpEvents();
    }
    // Left press on `from`, moves across to `to`, release there.
    void dragAndDrop(TControl* from, TControl* to) {
        press(from, 1);
        TPoint a = middleOf(from), b = middleOf(to);
        for (int step = 1; step <= 4; ++step) {
            moveTo(TPoint{a.X + (b.X - a.X) * step / 4, a.Y + (b.Y - a.Y) * step / 4});
        }
        release(1);
    }
    bool popupShown() { return gtk_widget_get_mapped(FrmMain->MnuColors->Widget()) != 0; }

    std::array<TShape*, 10> slots() {
        auto* f = FrmMain;
        return {f->Color1, f->Color2, f->Color3, f->Color4, f->Color5,
                f->Color6, f->Color7, f->Color8, f->Color9, f->Color10};
    }
    // The slot with the dotted outline, or nullptr; fails when more than one has it.
    TShape* outlined() {
        TShape* found = nullptr;
        for (TShape* slot : slots()) {
            if (slot->Pen().Style() == psClear) continue;
            EXPECT_EQ(slot->Pen().Style(), psDot) << slot->Name();
            EXPECT_EQ(found, nullptr) << "two outlined slots";
            found = slot;
        }
        return found;
    }
};
