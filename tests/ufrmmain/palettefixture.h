#pragma once
// The real main window on this process's Xvfb, shown, with real pointer input through XTest.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <unistd.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "tests/fixtures/application.h"
#include "tests/fixtures/guitest.h"
#include "support/tempdir.h"
#include "support/xsession.h"
#include "toolkit/forms.h"
#include "toolkit/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window reads its settings from the working directory: an empty one gives the defaults.
        ASSERT_EQ(chdir(scratch.path().c_str()), 0);
        freshApplication();
        Seams().ErrorDialog = [this](const std::string&, const std::string& text) {
            errors.push_back(text);
            return true;
        };
        Application->CreateForm(FrmMain);
        FrmMain->Show();
        ASSERT_TRUE(testsupport::pumpUntil([] { return gtk_widget_get_mapped(FrmMain->Widget()) != 0; }, 5s));
        testsupport::pumpEvents();
        session = std::make_unique<testsupport::XSession>(testsupport::guiServer()->display());
    }
    void TearDown() override {
        if (FrmMain && FrmMain->MnuColors) FrmMain->MnuColors->Close();
        session.reset();
        releaseApplication();
        EXPECT_TRUE(errors.empty()) << errors.front();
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

    testsupport::TempDir scratch{"palette"};
    std::unique_ptr<testsupport::XSession> session;
    std::vector<std::string> errors;
};
