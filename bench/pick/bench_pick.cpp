// Speed of a pick as users feel it, beside what the X server itself needs for the same:
//
// - Start of a pick: the click handler's entry to the picker shown, the capture on the screen
//   (its first paint done and a round trip). Floor: a bare Xlib program copying the root into a
//   fresh pixmap and showing it in a new full-screen window (created, mapped, the capture drawn,
//   a round trip). Goal: within 1.5 x.
// - One pointer move: the move handler and a round trip. Floor: a round trip and drawing the
//   preview's own area (the last preview's area back from the capture, the frame's 100 dots, the
//   square). Goal: within 2 x. Twice: for a pointer going a few pixels per event, and for moves
//   that jump across the screen, each one far from the last.
// - Memory: what a pick adds to this process while it runs and what it leaves once it ended.
//   Goal: under 1 MB added, and what was added given back.
//
// Each floor is taken in turn with the figure it stands beside, so load on the machine falls on both
// alike; medians, with the spread (10th to 90th percentile). Without arguments: for 1920 x 1080 and
// 3840 x 2160, an Xvfb of that size and a fresh process on it (--measure), each run in an empty folder.
//
//   bench_pick [--picks N] [--moves N]     (defaults 40 picks, 400 moves of each kind)
#include "toolkit/graphics/xlib.h"

#include "support/childprocess.h"
#include "support/tempdir.h"
#include "support/xvfb.h"
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/form.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/screen.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double median = 0, p10 = 0, p90 = 0;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    Stats s;
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.p10 = at(0.1);
    s.p90 = at(0.9);
    return s;
}

long rssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

Display* xDisplay() {
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}
void roundTrip() {
    XSync(xDisplay(), False);
}

// Something to capture: a full-screen gradient as the root's background and a few windows over it.
void paintDesktop(int width, int height) {
    Display* dpy = xDisplay();
    const int screen = DefaultScreen(dpy);
    Window root = RootWindow(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            XPutPixel(image, x, y,
                      static_cast<unsigned long>((x * 255 / width) << 16 | (y * 255 / height) << 8 | ((x ^ y) & 0xFF)));
    Pixmap background = XCreatePixmap(dpy, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(depth));
    GC gc = XCreateGC(dpy, background, 0, nullptr);
    XPutImage(dpy, background, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XDestroyImage(image);
    XSetWindowBackgroundPixmap(dpy, root, background);
    XClearWindow(dpy, root);
    XFreePixmap(dpy, background);
    for (int i = 0; i < 4; ++i) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        attrs.background_pixel = 0x203040u * static_cast<unsigned>(i + 1);
        Window w = XCreateWindow(dpy, root, 100 + i * width / 5, 100 + i * height / 6, 354, 450, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
        XMapWindow(dpy, w);
    }
    XFreeGC(dpy, gc);
    XSync(dpy, False);
}

// The start floor: the root into a fresh pixmap, shown in a new full-screen window, as bare as Xlib
// allows (no background fill, no properties, nothing else drawn).
double floorStart(int width, int height) {
    Display* dpy = xDisplay();
    const int screen = DefaultScreen(dpy);
    Window root = RootWindow(dpy, screen);
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    const auto t = Clock::now();
    Pixmap capture = XCreatePixmap(dpy, root, w, h, static_cast<unsigned>(DefaultDepth(dpy, screen)));
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    GC gc = XCreateGC(dpy, capture, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(dpy, root, capture, gc, 0, 0, w, h, 0, 0);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixmap = None;
    Window window = XCreateWindow(dpy, root, 0, 0, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixmap, &attrs);
    XMapWindow(dpy, window);
    XCopyArea(dpy, capture, window, gc, 0, 0, w, h, 0, 0);
    XSync(dpy, False);
    const double ms = msSince(t);
    XDestroyWindow(dpy, window);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, capture);
    XSync(dpy, False);
    return ms;
}

// The frame's dots of a preview with its top-left corner at (left, top), as the picker draws them.
std::vector<XPoint> frameDots(int left, int top) {
    std::vector<XPoint> dots;
    auto add = [&](int x, int y) { dots.push_back(XPoint{static_cast<short>(x), static_cast<short>(y)}); };
    for (int i = 0; i <= 48; i += 2) add(left + i, top);
    for (int i = 0; i <= 48; i += 2) add(left + 49, top + i);
    for (int i = 0; i <= 48; i += 2) add(left + 49 - i, top + 49);
    for (int i = 0; i <= 48; i += 2) add(left, top + 49 - i);
    return dots;
}

// The preview's corner for a pointer at (x, y), toward the middle of the screen.
void previewCorner(int x, int y, int& left, int& top) {
    left = 2 * x >= Screen->Width() ? x - 60 : x + 10;
    top = 2 * y >= Screen->Height() ? y - 60 : y + 10;
}

// The move floor, on the picker's own window: the last preview's area back from the capture, the new
// frame and square, a round trip.
class FloorMove {
public:
    FloorMove(Window window, Pixmap capture) : dpy_(xDisplay()), window_(window), capture_(capture) {
        XGCValues values{};
        values.graphics_exposures = False;
        copy_ = XCreateGC(dpy_, window_, GCGraphicsExposures, &values);
        values.function = GXxor;
        values.foreground = 0xFFFFFF;
        xor_ = XCreateGC(dpy_, window_, GCGraphicsExposures | GCFunction | GCForeground, &values);
    }
    ~FloorMove() {
        XFreeGC(dpy_, copy_);
        XFreeGC(dpy_, xor_);
    }
    double move(int x, int y, unsigned long squarePixel) {
        const auto t = Clock::now();
        if (drawn_) XCopyArea(dpy_, capture_, window_, copy_, lastLeft_, lastTop_, 50, 50, lastLeft_, lastTop_);
        int left = 0, top = 0;
        previewCorner(x, y, left, top);
        std::vector<XPoint> dots = frameDots(left, top);
        XDrawPoints(dpy_, window_, xor_, dots.data(), static_cast<int>(dots.size()), CoordModeOrigin);
        XSetForeground(dpy_, copy_, squarePixel);
        XFillRectangle(dpy_, window_, copy_, left + 1, top + 1, 48, 48);
        XSync(dpy_, False);
        drawn_ = true;
        lastLeft_ = left;
        lastTop_ = top;
        return msSince(t);
    }

private:
    Display* dpy_;
    Window window_;
    Pixmap capture_;
    GC copy_, xor_;
    bool drawn_ = false;
    int lastLeft_ = 0, lastTop_ = 0;
};

struct Figures {
    std::vector<double> start, startFloor;
    std::vector<double> pathMove, pathFloor, jumpMove, jumpFloor, roundTrips;
    long before = 0, peakAdded = 0, afterOne = 0, afterAll = 0;
};

// Pointer positions: a path of a few pixels per event sweeping the screen, and jumps across it.
struct Positions {
    std::vector<std::pair<int, int>> path, jumps;
};

Positions positions(int width, int height, int moves) {
    Positions p;
    int x = width / 7, y = height / 5, dx = 3, dy = 2;
    for (int i = 0; i < moves; ++i) {
        if (x + dx < 0 || x + dx >= width) dx = -dx;
        if (y + dy < 0 || y + dy >= height) dy = -dy;
        x += dx;
        y += dy;
        if (i % 97 == 96) dy = dy > 0 ? -(1 + i % 4) : 1 + i % 4;  // now and then a turn
        p.path.emplace_back(x, y);
        p.jumps.emplace_back((i * 797 + 13) % width, (i * 463 + 7) % height);
    }
    return p;
}

// The moves of one pick, each beside a floor move on the same window, then the release.
struct MoveRun {
    Figures* figures;
    const Positions* at;
    bool measureMoves = false;
};

gboolean runMoves(gpointer data) {
    auto* run = static_cast<MoveRun*>(data);
    Figures& f = *run->figures;
    if (run->measureMoves) {
        const Window window = GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->PickForm->Widget()));
        FloorMove floor(window, FrmMain->ScreenBitmap->XPixmap());
        const unsigned long squarePixel = 0x5080A0;
        auto moves = [&](const std::vector<std::pair<int, int>>& to, std::vector<double>& ours,
                         std::vector<double>& floors) {
            for (const auto& at : to) {
                const int x = at.first, y = at.second;
                const auto t = Clock::now();
                Application->Dispatch([&] { FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, x, y); });
                roundTrip();
                ours.push_back(msSince(t));
                floors.push_back(floor.move(x, y, squarePixel));
                const auto r = Clock::now();
                roundTrip();
                f.roundTrips.push_back(msSince(r));
            }
        };
        moves(run->at->path, f.pathMove, f.pathFloor);
        moves(run->at->jumps, f.jumpMove, f.jumpFloor);
    } else {
        for (int i = 0; i < 20; ++i) {
            const auto& at = run->at->path[static_cast<std::size_t>(i) * 7 % run->at->path.size()];
            const int x = at.first, y = at.second;
            Application->Dispatch([&] { FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, x, y); });
        }
        roundTrip();
    }
    f.peakAdded = std::max(f.peakAdded, rssKb() - f.before);
    Application->Dispatch([] { FrmMain->ImgPickMouseUp(FrmMain->PickImage, mbLeft, {}, 0, 0); });
    return FALSE;
}

void startApplication() {
    Application = new TApplication();
    RegisterFrmMainUnit();
    Application->SetTitle("Tintlifter");
    Application->Initialize();
    Application->CreateForm(FrmMain);
    FrmMain->Show();
    while (!gtk_widget_get_mapped(FrmMain->Widget())) Application->HandleMessage();
    Application->ProcessMessages();
}

// Lets the main window repaint what the floor's window covered, so that a pick starts from a
// program at rest, as a click finds it.
void settle() {
    Application->ProcessMessages();
    roundTrip();
    Application->ProcessMessages();
    roundTrip();
}

// One pick through the click handler, as a click runs it; returns the time to the picker shown.
double programPick(MoveRun& run) {
    Clock::time_point clicked;
    double shownMs = -1;
    Seams().ShowModal = [&](TForm& form) {
        // the capture is on the screen once its first paint has reached the server
        FrmMain->PickImage->OnPaint = [&](TObject*) {
            if (shownMs >= 0) return;
            roundTrip();
            shownMs = msSince(clicked);
            g_idle_add(runMoves, &run);
        };
        return form.RunModal();
    };
    clicked = Clock::now();
    Application->Dispatch([] { FrmMain->BtnPickClick(FrmMain->BtnPick); });
    Application->ProcessMessages();
    roundTrip();
    return shownMs;
}

struct Line {
    const char* what;
    Stats ours, floor;
    double goal;  // ours / floor at most
};

bool printLine(const Line& l) {
    const double ratio = l.ours.median / l.floor.median;
    const bool pass = ratio <= l.goal;
    std::printf("  %-34s %8.3f ms (%.3f-%.3f)  floor %8.3f ms (%.3f-%.3f)  ratio %.2f  goal <= %.1f  %s\n", l.what,
                l.ours.median, l.ours.p10, l.ours.p90, l.floor.median, l.floor.p10, l.floor.p90, ratio, l.goal,
                pass ? "PASS" : "NOT MET");
    return pass;
}

int measure(int width, int height, int picks, int moves) {
    if (!gdk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    paintDesktop(width, height);
    startApplication();
    const Positions at = positions(width, height, moves);
    Figures f;

    // warm-up: fonts, the cursor, the first window of its kind, the server's first full-screen pixmaps
    MoveRun warm{&f, &at, false};
    programPick(warm);
    floorStart(width, height);
    settle();

    // memory first, with nothing else in between
    f.before = rssKb();
    f.peakAdded = 0;
    for (int i = 0; i < 10; ++i) {
        MoveRun run{&f, &at, false};
        programPick(run);
        if (i == 0) f.afterOne = rssKb() - f.before;
    }
    f.afterAll = rssKb() - f.before;

    for (int i = 0; i < picks; ++i) {
        f.startFloor.push_back(floorStart(width, height));
        settle();
        MoveRun run{&f, &at, i == 0};
        f.start.push_back(programPick(run));
    }

    std::printf("%d x %d: %d picks, %d moves of each kind\n", width, height, picks, moves);
    std::printf("  %-34s median (10th-90th percentile)\n", "");
    bool ok = printLine({"start of a pick", stats(f.start), stats(f.startFloor), 1.5});
    ok = printLine({"one move, pointer path", stats(f.pathMove), stats(f.pathFloor), 2.0}) && ok;
    ok = printLine({"one move, jumps across the screen", stats(f.jumpMove), stats(f.jumpFloor), 2.0}) && ok;
    std::printf("  %-34s %8.3f ms\n", "one round trip", stats(f.roundTrips).median);
    const bool memoryOk = f.peakAdded < 1024 && f.afterAll < 1024;
    std::printf("  %-34s added during a pick %ld kB, left after one %ld kB, after ten %ld kB  goal < 1024 kB  %s\n",
                "memory", f.peakAdded, f.afterOne, f.afterAll, memoryOk ? "PASS" : "NOT MET");
    std::fflush(stdout);
    delete Application;
    Application = nullptr;
    return ok && memoryOk ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    int picks = 40, moves = 400;
    if (argc == 6 && std::strcmp(argv[1], "--measure") == 0)
        return measure(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--picks") == 0 && i + 1 < argc) {
            picks = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--moves") == 0 && i + 1 < argc) {
            moves = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--picks N] [--moves N]\n", argv[0]);
            return 2;
        }
    }

    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0) return 1;
    self.resize(static_cast<std::size_t>(n));
    int status = 0;
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        testsupport::XvfbOptions options;
        options.width = width;
        options.height = height;
        options.dpiX = 96;
        testsupport::XvfbServer server(options);
        // the program reads and writes its settings file where it runs: an empty folder
        const testsupport::TempDir folder("bench_pick");
        const std::string scratch = folder.file("output");
        testsupport::ChildOptions child;
        child.cwd = folder.path();
        child.argv = {self,
                      "--measure",
                      std::to_string(width),
                      std::to_string(height),
                      std::to_string(picks),
                      std::to_string(moves)};
        child.env = {{"DISPLAY", server.display()}};
        child.stdoutPath = scratch;
        child.stderrPath = scratch;
        testsupport::ChildProcess run(child);
        const auto exit = run.waitExit(std::chrono::minutes(4));
        std::cout << testsupport::readFile(scratch);
        if (!exit || (exit->code != 0 && exit->code != 3)) {
            std::cout << "measuring at " << width << " x " << height << " failed ("
                      << (exit ? exit->describe() : std::string("timed out")) << ")\n";
            status = 1;
        } else if (exit->code == 3) {
            status = status ? status : 3;
        }
        std::cout << "\n";
    }
    return status;
}
