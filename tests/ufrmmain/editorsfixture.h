#pragma once
// The real main window on this process's Xvfb, with its current-colour handlers counted as they run.

#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/mainwindow.h"
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "ufrmmain/frmmain.h"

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
    return {f->PanelColor->Color(),    f->PanelColor->Font().Color(), f->SpinRed->Value(),
            f->SpinGreen->Value(),     f->SpinBlue->Value(),          f->TrackRed->Position(),
            f->TrackGreen->Position(), f->TrackBlue->Position(),      f->TxtDec->Text(),
            f->TxtWeb->Text()};
}

// The mirrors of a colour after a complete update.
inline Mirrors mirrorsOf(TColor c) {
    int r = 0, g = 0, b = 0;
    MyColorToRGB(c, r, g, b);
    return {c, InvertColor(c), r, g, b, r, g, b, TColorToDec(c), TColorToWeb(c)};
}

class EditorsTest : public MainWindowFixture {
protected:
    // No settings file: the window starts black.
    void SetUp() override {
        MainWindowFixture::SetUp();
        startWindow();
    }

    // A new window, as after start-up, within one test.
    void freshWindow() { startWindow(); }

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

    // Events sent through XTest have arrived and been handled once the server has answered a round
    // trip on GDK's own connection after ours.
    void settle() {
        session->sync();
        testsupport::pumpEvents();
        testsupport::pumpEvents();
    }

private:
    void startWindow() {
        startMainWindow();
        runs.clear();
        shown.clear();
        countHandlers();
        showMainWindow();
        focusMainWindow();
    }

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
