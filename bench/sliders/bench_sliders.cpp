// Cost of one slider change on the real main window: the slider's handler chain (spin box, panel,
// caption colour, both text boxes) and the repaint it causes, down to the X server having drawn it.
// Each change moves TrackRed to a new position, either through its GTK adjustment as a drag does or
// through Position as the program does; then the pending expose events are processed and the
// connection is synced. Runs on an Xvfb of its own; prints the median, 90th percentile and maximum
// of the wall time, and the median of this process's CPU time (which other load on the machine
// does not inflate; the server's own work is not in it).
//
//   bench_sliders [--changes N] [--parts]   (default 10000 changes; --parts also times each piece alone)
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/tempdir.h"
#include "support/xvfb.h"
#include "toolkit/forms.h"
#include "ufrmmain/frmmain.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
    double median, p90, max, cpu;
    double chain;  // median of the move alone: the handlers it sets off, before any repaint
};

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void pump() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Positions 1, 2, ... 255, 254, ... 0, 1, ...: every step a new position.
int positionAt(int i) {
    const int phase = (i + 1) % 510;
    return phase <= 255 ? phase : 510 - phase;
}

// Times `changes` slider moves made by `move`, each followed by the repaint of what it changed.
Stats measure(int changes, const std::function<void(int)>& move) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    std::vector<double> wall, cpu, chain;
    wall.reserve(static_cast<std::size_t>(changes));
    cpu.reserve(static_cast<std::size_t>(changes));
    chain.reserve(static_cast<std::size_t>(changes));
    for (int i = 0; i < changes; ++i) {
        const double cpuStart = cpuMs();
        const auto start = Clock::now();
        move(positionAt(i));
        chain.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The loop's own order first: the entries' layout idles, then GDK's redraw; then anything
        // still invalid, and the server's answer once it has drawn it all.
        pump();
        gdk_window_process_all_updates();
        XSync(display, False);
        pump();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpu.push_back(cpuMs() - cpuStart);
    }
    const double wallMedian = median(wall);  // sorts
    return {wallMedian, wall[std::min(wall.size() - 1, wall.size() * 9 / 10)], wall.back(), median(cpu),
            median(chain)};
}

void print(const char* name, const Stats& s, const std::string& note = "") {
    std::printf("  %-30s median %.4f ms  p90 %.4f ms  max %.3f ms  cpu %.4f ms  handlers alone %.4f ms%s\n", name,
                s.median, s.p90, s.max, s.cpu, s.chain, note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int changes = 10000;
    bool parts = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc) {
            changes = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--parts") == 0) {
            parts = true;
        } else {
            std::fprintf(stderr, "usage: %s [--changes N] [--parts]\n", argv[0]);
            return 2;
        }
    }

    testsupport::XvfbServer server(testsupport::XvfbOptions{1280, 1024, 24, 96, 96});
    setenv("DISPLAY", server.display().c_str(), 1);
    gtk_init(&argc, &argv);
    // No settings file: the window starts black; the close handler's file lands in the scratch folder.
    testsupport::TempDir scratch("bench-sliders");
    if (chdir(scratch.path().c_str()) != 0) return 1;

    RegisterFrmMainUnit();
    Application->SetTitle("Tintlifter");
    Application->Initialize();
    Application->CreateForm(FrmMain);
    FrmMain->Show();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!gtk_widget_get_mapped(FrmMain->Widget()) && Clock::now() < deadline) {
        pump();
        g_usleep(1000);
    }
    pump();

    TTrackBar* track = FrmMain->TrackRed;
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(track->Widget()));
    int handlerRuns = 0;
    TNotifyEvent bound = track->OnChange;
    track->OnChange = [&](TObject* sender) {
        ++handlerRuns;
        bound(sender);
    };

    struct Mode {
        const char* name;
        std::function<void(int)> move;
    };
    TFrmMain* f = FrmMain;
    GtkAdjustment* blue = gtk_range_get_adjustment(GTK_RANGE(f->TrackBlue->Widget()));
    // Each piece of the chain alone, on controls whose handlers it does not set off.
    const Mode pieces[] = {
        {"TrackBlue moved, no handler", [&](int p) {
             g_signal_handlers_block_matched(f->TrackBlue->Widget(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             f->TrackBlue);
             gtk_adjustment_set_value(blue, p);
             g_signal_handlers_unblock_matched(f->TrackBlue->Widget(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                               f->TrackBlue);
         }},
        {"SpinBlue.Value", [&](int p) { f->SpinBlue->SetValue(p); }},
        {"PanelColor.Color", [&](int p) { f->PanelColor->SetColor(p); }},
        {"PanelColor.Font.Color", [&](int p) { f->PanelColor->Font().SetColor(p); }},
        {"TxtDec.Text", [&](int p) { f->TxtDec->SetText(std::to_string(p)); }},
    };
    std::printf("bench_sliders: %d changes per line, each followed by its repaint and an XSync\n", changes);
    print("floor (no change, round trip)", measure(changes, [](int) {}));
    if (parts) {
        for (const Mode& piece : pieces) print(piece.name, measure(changes, piece.move));
        f->CurrentColourUpdate(clBlack);
    }

    const Mode modes[] = {
        {"TrackRed dragged (adjustment)", [&](int p) { gtk_adjustment_set_value(adjustment, p); }},
        {"TrackRed.Position from code", [&](int p) { track->SetPosition(p); }},
    };
    bool ok = true;
    bool chainOk = true;
    for (const Mode& mode : modes) {
        handlerRuns = 0;
        const Stats s = measure(changes, mode.move);
        const bool consistent = handlerRuns == changes && f->SpinRed->Value() == track->Position() &&
                                f->TxtWeb->Text() == TColorToWeb(f->PanelColor->Color());
        print(mode.name, s, "  (handler runs " + std::to_string(handlerRuns) + ")" + (consistent ? "" : "  MIRRORS OUT OF STEP"));
        ok = ok && consistent && s.median < 0.2;
        chainOk = chainOk && consistent && s.chain < 0.2;
    }
    std::printf("requirement: median under 0.2 ms per change, handler chain alone: %s\n", chainOk ? "met" : "NOT MET");
    std::printf("requirement: median under 0.2 ms per change, with its repaint and a round trip: %s\n",
                ok ? "met" : "NOT MET");

    delete Application;
    Application = nullptr;
    return ok ? 0 : 1;
}
