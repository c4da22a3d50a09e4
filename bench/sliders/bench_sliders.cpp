// Cost of one slider change on the real main window: the slider's handler chain (spin box, panel,
// caption colour, both text boxes) and the repaint it causes, down to the X server having drawn it.
// Each change moves TrackRed to a new position, either through its GTK adjustment as a drag does or
// through Position as the program does; then the pending expose events are processed and the
// connection is synced. Runs on an Xvfb of its own; prints the median, 90th percentile and maximum
// of the wall time, and the median of this process's CPU time (which other load on the machine
// does not inflate; the server's own work is not in it).
//
// Beside it, the fair floor: a plain GTK 2 window with the same widgets at the same places and sizes
// (a scale, a spin button, two entries, a panel drawn with its colour, caption and border) whose
// scale's change does the same updates (the spin button's value, the panel's colour and caption
// colour, the decimal and web texts), followed by the same repaint and XSync. Ours and the floor take
// their changes in turns, so load on the machine falls on both alike; the goal is ours within 1.2 x
// the floor's median.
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
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/forms/application.h"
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

struct Samples {
    std::vector<double> wall, cpu, chain;
    Stats stats() {
        const double wallMedian = median(wall);  // sorts
        return {wallMedian, wall[std::min(wall.size() - 1, wall.size() * 9 / 10)], wall.back(), median(cpu),
                median(chain)};
    }
};

// One slider move made by `move`, followed by the repaint of what it changed.
void change(int position, const std::function<void(int)>& move, Samples& into) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const double cpuStart = cpuMs();
    const auto start = Clock::now();
    move(position);
    into.chain.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // The loop's own order first: the entries' layout idles, then GDK's redraw; then anything
    // still invalid, and the server's answer once it has drawn it all.
    pump();
    gdk_window_process_all_updates();
    XSync(display, False);
    pump();
    into.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    into.cpu.push_back(cpuMs() - cpuStart);
}

// Times `changes` slider moves made by `move`, each followed by the repaint of what it changed.
Stats measure(int changes, const std::function<void(int)>& move) {
    Samples samples;
    for (int i = 0; i < changes; ++i) change(positionAt(i), move, samples);
    return samples.stats();
}

// The same, in turns with the floor's moves.
std::pair<Stats, Stats> measureBeside(int changes, const std::function<void(int)>& move,
                                      const std::function<void(int)>& floorMove) {
    Samples ours, floor;
    for (int i = 0; i < changes; ++i) {
        change(positionAt(i), move, ours);
        change(positionAt(i), floorMove, floor);
    }
    return {ours.stats(), floor.stats()};
}

// The fair floor: plain GTK 2 widgets of the main window's kinds, places and sizes, without the
// toolkit. The scale's change sets the spin button and the panel and both texts from its value, as
// TrackRedChange does for the red channel.
class PlainWindow {
public:
    PlainWindow() {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        // the main window's design font (its rc style matches this name)
        gtk_widget_set_name(window_, "tintlifter-form");
        gtk_window_move(GTK_WINDOW(window_), 700, 40);
        GtkWidget* fixed = gtk_fixed_new();
        gtk_container_add(GTK_CONTAINER(window_), fixed);
        gtk_widget_set_size_request(fixed, 354, 213);
        adjustment_ = GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 255, 1, 10, 0));
        scale_ = gtk_hscale_new(adjustment_);
        gtk_scale_set_draw_value(GTK_SCALE(scale_), FALSE);
        gtk_scale_set_digits(GTK_SCALE(scale_), 0);
        place(fixed, scale_, 107, 11, 138, 37);
        spin_ = gtk_spin_button_new(GTK_ADJUSTMENT(gtk_adjustment_new(0, 0, 255, 1, 10, 0)), 1, 0);
        gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin_), TRUE);
        place(fixed, spin_, 49, 15, 56, 23);
        decimal_ = gtk_entry_new();
        gtk_entry_set_max_length(GTK_ENTRY(decimal_), 8);
        gtk_entry_set_text(GTK_ENTRY(decimal_), "0");
        place(fixed, decimal_, 49, 133, 80, 23);
        web_ = gtk_entry_new();
        gtk_entry_set_max_length(GTK_ENTRY(web_), 7);
        gtk_entry_set_text(GTK_ENTRY(web_), "#000000");
        place(fixed, web_, 172, 133, 73, 23);
        panel_ = gtk_drawing_area_new();
        g_signal_connect(panel_, "expose-event", G_CALLBACK(onPanelExpose), this);
        place(fixed, panel_, 248, 87, 104, 67);
        g_signal_connect(adjustment_, "value-changed", G_CALLBACK(onValueChanged), this);
        gtk_widget_show_all(window_);
    }
    ~PlainWindow() {
        if (layout_) g_object_unref(layout_);
        gtk_widget_destroy(window_);
    }
    GtkWidget* Window() const { return window_; }
    // The texts and the spin button show the scale's position.
    bool InStep() const {
        const int red = static_cast<int>(gtk_adjustment_get_value(adjustment_));
        char web[16];
        std::snprintf(web, sizeof web, "#%02X0000", red);
        return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin_)) == red &&
               std::string(gtk_entry_get_text(GTK_ENTRY(web_))) == web &&
               std::string(gtk_entry_get_text(GTK_ENTRY(decimal_))) == std::to_string(red << 16);
    }
    // As a drag moves it.
    void Drag(int position) { gtk_adjustment_set_value(adjustment_, position); }

private:
    static void place(GtkWidget* fixed, GtkWidget* widget, int x, int y, int width, int height) {
        gtk_widget_set_size_request(widget, width, height);
        gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
    }
    static void onValueChanged(GtkAdjustment* adjustment, gpointer self) {
        static_cast<PlainWindow*>(self)->changed(static_cast<int>(gtk_adjustment_get_value(adjustment)));
    }
    static gboolean onPanelExpose(GtkWidget*, GdkEventExpose*, gpointer self) {
        static_cast<PlainWindow*>(self)->paintPanel();
        return TRUE;
    }
    void changed(int red) {
        gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin_), red);
        rgb_ = static_cast<unsigned>(red) << 16 | (rgb_ & 0xFFFF);
        gtk_widget_queue_draw(panel_);
        char text[16];
        std::snprintf(text, sizeof text, "%u", rgb_);
        gtk_entry_set_text(GTK_ENTRY(decimal_), text);
        std::snprintf(text, sizeof text, "#%06X", rgb_);
        gtk_entry_set_text(GTK_ENTRY(web_), text);
    }
    static GdkColor colour(unsigned rgb) {
        return GdkColor{0, static_cast<guint16>((rgb >> 16 & 0xFF) * 257),
                        static_cast<guint16>((rgb >> 8 & 0xFF) * 257), static_cast<guint16>((rgb & 0xFF) * 257)};
    }
    // The panel's colour, its caption centred in the inverse colour, a one-pixel black border.
    void paintPanel() {
        GdkWindow* window = gtk_widget_get_window(panel_);
        if (!gc_) gc_ = gdk_gc_new(window);
        const GdkColor fill = colour(rgb_), caption = colour(~rgb_ & 0xFFFFFF);
        gdk_gc_set_rgb_fg_color(gc_, &fill);
        gdk_draw_rectangle(window, gc_, TRUE, 0, 0, 104, 67);
        if (!layout_) layout_ = gtk_widget_create_pango_layout(panel_, "Drag from/to here");
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout_, &w, &h);
        gdk_draw_layout_with_colors(window, gc_, (104 - w) / 2, (67 - h) / 2, layout_, &caption, nullptr);
        gdk_draw_rectangle(window, gtk_widget_get_style(panel_)->black_gc, FALSE, 0, 0, 103, 66);
    }

    GtkWidget* window_ = nullptr;
    GtkAdjustment* adjustment_ = nullptr;
    GtkWidget *scale_ = nullptr, *spin_ = nullptr, *decimal_ = nullptr, *web_ = nullptr, *panel_ = nullptr;
    GdkGC* gc_ = nullptr;
    PangoLayout* layout_ = nullptr;
    unsigned rgb_ = 0;
};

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
        {"TrackBlue moved, no handler",
         [&](int p) {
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
    PlainWindow plain;
    while (!gtk_widget_get_mapped(plain.Window()) && Clock::now() < deadline + std::chrono::seconds(10)) {
        pump();
        g_usleep(1000);
    }
    pump();

    std::printf("bench_sliders: %d changes per line, each followed by its repaint and an XSync\n", changes);
    print("round trip (no change)", measure(changes, [](int) {}));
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
    bool fairOk = true;
    for (const Mode& mode : modes) {
        handlerRuns = 0;
        const auto [s, floor] = measureBeside(changes, mode.move, [&](int p) { plain.Drag(p); });
        const bool consistent = handlerRuns == changes && f->SpinRed->Value() == track->Position() &&
                                f->TxtWeb->Text() == TColorToWeb(f->PanelColor->Color());
        print(mode.name, s,
              "  (handler runs " + std::to_string(handlerRuns) + ")" + (consistent ? "" : "  MIRRORS OUT OF STEP"));
        const double ratio = s.median / floor.median;
        print("  plain GTK 2 floor, in turns", floor,
              "  ratio " + std::to_string(ratio).substr(0, 4) + (ratio <= 1.2 ? "  PASS" : "  NOT MET") +
                  (plain.InStep() ? "" : "  FLOOR OUT OF STEP"));
        ok = ok && consistent && s.median < 0.2;
        chainOk = chainOk && consistent && s.chain < 0.2;
        fairOk = fairOk && consistent && ratio <= 1.2;
    }
    std::printf("requirement: median under 0.2 ms per change, handler chain alone: %s\n", chainOk ? "met" : "NOT MET");
    std::printf("requirement: median under 0.2 ms per change, with its repaint and a round trip: %s\n",
                ok ? "met" : "NOT MET");
    std::printf("goal: median within 1.2 x the plain GTK 2 floor's, with its repaint and a round trip: %s\n",
                fairOk ? "PASS" : "NOT MET");

    delete Application;
    Application = nullptr;
    return ok && fairOk ? 0 : 1;
}
