#pragma once
// The real main window on this process's Xvfb, with its current-colour handlers counted as they run.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "tests/fixtures/guitest.h"
#include "support/tempdir.h"
#include "tests/fixtures/application.h"
#include "support/xsession.h"
#include "toolkit/forms.h"
#include "toolkit/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;

// What the mirrors of the current colour show.
struct Mirrors {
    TColor panel, caption;
    int spinRed, spinGreen, spinBlue, trackRed, trackGreen, trackBlue;
    std::string dec, web;
    bool operator==(const Mirrors&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Mirrors& m) {
    return out << "panel " << TColorToString(m.panel) << " caption " << TColorToString(m.caption) << " spins "
               << m.spinRed << "," << m.spinGreen << "," << m.spinBlue << " tracks " << m.trackRed << ","
               << m.trackGreen << "," << m.trackBlue << " dec '" << m.dec << "' web '" << m.web << "'";
}

inline Mirrors mirrors() {
    TFrmMain* f = FrmMain;
    return {f->PanelColor->Color(), f->PanelColor->Font().Color(), f->SpinRed->Value(), f->SpinGreen->Value(),
            f->SpinBlue->Value(),   f->TrackRed->Position(),       f->TrackGreen->Position(),
            f->TrackBlue->Position(), f->TxtDec->Text(),           f->TxtWeb->Text()};
}

// The mirrors of a colour after a complete update.
inline Mirrors mirrorsOf(TColor c) {
    int r = 0, g = 0, b = 0;
    MyColorToRGB(c, r, g, b);
    return {c, InvertColor(c), r, g, b, r, g, b, TColorToDec(c), TColorToWeb(c)};
}

class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No settings file: the window starts black, and its close handler writes into the scratch folder.
        scratch_ = std::make_unique<testsupport::TempDir>("editors");
        char* cwd = getcwd(nullptr, 0);
        previousDir_ = cwd;
        free(cwd);
        ASSERT_EQ(chdir(scratch_->path().c_str()), 0);
        freshApplication();
        Application->CreateForm(FrmMain);
        runs.clear();
        shown.clear();
        countHandlers();
        FrmMain->Show();
        ASSERT_TRUE(testsupport::pumpUntil([] { return gtk_widget_get_mapped(FrmMain->Widget()) != 0; }, 5s));
        testsupport::pumpEvents();
        session = std::make_unique<testsupport::XSession>(testsupport::guiServer()->display());
        session->focus(GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->Widget())));
        ASSERT_TRUE(testsupport::pumpUntil(
            [] { return gtk_window_has_toplevel_focus(FrmMain->WindowWidget()) != 0; }, 5s));
    }
    void TearDown() override {
        session.reset();
        releaseApplication();
        (void)chdir(previousDir_.c_str());
        scratch_.reset();
    }

    // A new window, as after start-up, within one test.
    void freshWindow() {
        TearDown();
        SetUp();
    }

    // How often each bound handler has run since the last clear, and the panel's colour after each run.
    std::map<std::string, int> runs;
    std::vector<TColor> shown;
    void clearRuns() {
        runs.clear();
        shown.clear();
    }
    int runsOf(const std::string& handler) { return runs[handler]; }
    int totalRuns() {
        int n = 0;
        for (const auto& [name, count] : runs) n += count;
        return n;
    }

    void focusOn(TWinControl* control) {
        control->SetFocus();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return control->Focused(); }, 5s));
    }
    TPoint at(TControl* control, int x, int y) { return control->ClientToScreen(TPoint{x, y}); }
    void clickAt(TPoint p) {
        session->moveTo(p.X, p.Y);
        session->click(1);
    }
    // Events sent through XTest have arrived and been handled once the server has answered a round
    // trip on GDK's own connection after ours.
    void settle() {
        session->sync();
        testsupport::pumpEvents();
        testsupport::pumpEvents();
    }

    std::unique_ptr<testsupport::XSession> session;

private:
    std::unique_ptr<testsupport::TempDir> scratch_;
    std::string previousDir_;

    template <class Control>
    void count(Control* control, TNotifyEvent Control::*event, const std::string& name) {
        TNotifyEvent bound = control->*event;
        ASSERT_TRUE(bound) << name << " is not bound";
        control->*event = [this, bound, name](TObject* sender) {
            ++runs[name];
            bound(sender);
            shown.push_back(FrmMain->PanelColor->Color());
        };
    }
    void countHandlers() {
        TFrmMain* f = FrmMain;
        count(f->SpinRed, &TSpinEdit::OnChange, "SpinRedChange");
        count(f->SpinGreen, &TSpinEdit::OnChange, "SpinGreenChange");
        count(f->SpinBlue, &TSpinEdit::OnChange, "SpinBlueChange");
        count(f->TrackRed, &TTrackBar::OnChange, "TrackRedChange");
        count(f->TrackGreen, &TTrackBar::OnChange, "TrackGreenChange");
        count(f->TrackBlue, &TTrackBar::OnChange, "TrackBlueChange");
    }
};
