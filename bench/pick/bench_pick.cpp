// Speed of a pick as users feel it: its start (capture, pixel-readable copy, picker window mapped
// with the capture drawn) and each pointer move (whole capture redrawn, frame, square, round trip),
// beside two floors: a memcpy of one frame and a bare XCopyArea of a full-screen pixmap onto a
// window. Also the memory a pick adds and returns.
//
// Without arguments: for 1920 x 1080 and 3840 x 2160, starts an Xvfb of that size and runs itself
// with --measure on it, so every size gets a fresh process and server.
#include "toolkit/screen_x11.h"

#include <X11/extensions/XShm.h>

#include "support/childprocess.h"
#include "support/xvfb.h"
#include "toolkit/forms.h"
#include "toolkit/graphics.h"
#include "toolkit/screen.h"
#include "toolkit/seams.h"
#include "ufrmmain/frmmain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double median = 0, min = 0, p90 = 0, max = 0;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    Stats s;
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.p90 = v[std::min(v.size() - 1, v.size() * 9 / 10)];
    return s;
}

long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}
long rssKb() { return statusKb("VmRSS"); }

Display* xDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }
void roundTrip() { gdk_display_sync(gdk_display_get_default()); }

// Something to capture: a full-screen gradient as the root's background and a few windows over it.
void paintDesktop(int width, int height) {
    Display* dpy = xDisplay();
    const int screen = DefaultScreen(dpy);
    Window root = RootWindow(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    XImage* image = XCreateImage(dpy, DefaultVisual(dpy, screen), static_cast<unsigned>(depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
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

// The picker window stands in for: borderless, kept above, at the origin with monitor 0's size.
GdkWindow* newPickerWindow() {
    GdkWindowAttr attr{};
    attr.window_type = GDK_WINDOW_TEMP;
    attr.wclass = GDK_INPUT_OUTPUT;
    attr.x = 0;
    attr.y = 0;
    attr.width = Screen->Width();
    attr.height = Screen->Height();
    attr.event_mask = GDK_POINTER_MOTION_MASK | GDK_BUTTON_RELEASE_MASK;
    return gdk_window_new(nullptr, &attr, GDK_WA_X | GDK_WA_Y);
}

// One pick under way, made in the order of the click handler.
struct Pick {
    std::unique_ptr<TBitmap> screenBitmap;
    std::unique_ptr<TPixelImage> screenImage;
    std::unique_ptr<TBitmap> picture;  // the picker image's own copy
    GdkWindow* window = nullptr;
    std::unique_ptr<TCanvas> canvas;
    double captureMs = 0, pixelsMs = 0, pictureMs = 0, showMs = 0;

    void start(bool sharedMemory) {
        auto t = Clock::now();
        screenBitmap = std::make_unique<TBitmap>();
        screenBitmap->LoadFromScreen();
        captureMs = msSince(t);
        t = Clock::now();
        screenImage = std::make_unique<TPixelImage>(*screenBitmap, sharedMemory);
        pixelsMs = msSince(t);
        t = Clock::now();
        picture = std::make_unique<TBitmap>(*screenBitmap);
        roundTrip();  // only to charge the server's copy to this step
        pictureMs = msSince(t);
        t = Clock::now();
        window = newPickerWindow();
        gdk_window_show(window);
        canvas = std::make_unique<TCanvas>(GDK_DRAWABLE(window));
        canvas->Draw(0, 0, *picture);
        roundTrip();
        showMs = msSince(t);
    }

    // The whole redraw of one pointer move.
    void move(int x, int y) {
        const int width = Screen->Width(), height = Screen->Height();
        canvas->Draw(0, 0, *screenBitmap);
        const bool right = 2 * x >= width, lower = 2 * y >= height;
        const int fx = right ? x - 60 : x + 10, fy = lower ? y - 60 : y + 10;
        canvas->DrawFocusRect(Rect(fx, fy, fx + 50, fy + 50));
        const TFPColor c = screenImage->Colors(x, y);
        canvas->Brush().Color = BytesToColor(static_cast<Byte>(c.Red), static_cast<Byte>(c.Green),
                                             static_cast<Byte>(c.Blue));
        canvas->FillRect(Rect(fx + 1, fy + 1, fx + 49, fy + 49));
        roundTrip();
    }

    void end() {
        screenBitmap.reset();
        screenImage.reset();
        canvas.reset();
        gdk_window_destroy(window);
        window = nullptr;
        picture.reset();
        roundTrip();
    }
};

// Picks made by the program itself: the click handler run as a click runs it, the picker's modal
// run going on until the moves are done, each move through the move handler as the pointer's event
// reaches it, then the release.
struct ProgramPicks {
    std::vector<double> startMs, moveMs;
    long before = 0, peak = 0, afterOne = 0, afterTen = 0;
};

struct PickRun {
    ProgramPicks* picks;
    Clock::time_point clicked;
    int moves = 0;
    bool shown = false;
};

gboolean whenShown(gpointer data) {
    auto* run = static_cast<PickRun*>(data);
    roundTrip();
    run->picks->startMs.push_back(msSince(run->clicked));
    const int width = Screen->Width(), height = Screen->Height();
    for (int i = 0; i < run->moves; ++i) {
        const int x = (i * 97) % width, y = (i * 61) % height;
        const auto t = Clock::now();
        Application->Dispatch([&] { FrmMain->ImgPickMouseMove(FrmMain->PickImage, {}, x, y); });
        roundTrip();
        run->picks->moveMs.push_back(msSince(t));
    }
    run->picks->peak = std::max(run->picks->peak, rssKb());
    Application->Dispatch([] { FrmMain->ImgPickMouseUp(FrmMain->PickImage, mbLeft, {}, 0, 0); });
    return FALSE;
}

ProgramPicks programPicks() {
    ProgramPicks picks;
    Application = new TApplication();
    RegisterFrmMainUnit();
    Application->SetTitle("Tintlifter");
    Application->Initialize();
    Application->CreateForm(FrmMain);
    FrmMain->Show();
    while (!gtk_widget_get_mapped(FrmMain->Widget())) Application->HandleMessage();
    Application->ProcessMessages();

    PickRun run{&picks, Clock::now()};
    Seams().ShowModal = [&run](TForm& form) {
        run.shown = false;
        // the capture is on the screen once the picture's first paint has reached the server
        FrmMain->PickImage->OnPaint = [&run](TObject*) {
            if (run.shown) return;
            run.shown = true;
            g_idle_add(whenShown, &run);
        };
        return form.RunModal();
    };
    auto pickOnce = [&](int moves) {
        run.moves = moves;
        run.clicked = Clock::now();
        Application->Dispatch([] { FrmMain->BtnPickClick(FrmMain->BtnPick); });
        Application->ProcessMessages();
        roundTrip();
    };
    pickOnce(0);  // warm-up: fonts, cursor, first window of its kind
    picks.startMs.clear();
    picks.before = rssKb();
    for (int i = 0; i < 10; ++i) {
        pickOnce(i == 0 ? 300 : 20);
        if (i == 0) picks.afterOne = rssKb();
    }
    picks.afterTen = rssKb();
    return picks;
}

void line(const char* what, double value, const std::string& note = "") {
    std::printf("  %-52s %9.2f ms%s%s\n", what, value, note.empty() ? "" : "   ", note.c_str());
}

int measure(int width, int height) {
    if (!gdk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    InitScreen();
    paintDesktop(width, height);
    Display* dpy = xDisplay();
    const std::size_t frame = static_cast<std::size_t>(width) * height * 4;
    std::printf("%d x %d, frame %.1f MB, MIT-SHM %s\n", width, height, static_cast<double>(frame) / 1048576.0,
                XShmQueryExtension(dpy) ? "yes" : "no");

    // floor 1: one frame through memory
    std::vector<double> memcpyMs;
    {
        std::vector<unsigned char> from(frame, 1), to(frame, 2);
        for (int i = 0; i < 30; ++i) {
            from[static_cast<std::size_t>(i) * 4099 % frame] = static_cast<unsigned char>(i);
            const auto t = Clock::now();
            std::memcpy(to.data(), from.data(), frame);
            memcpyMs.push_back(msSince(t));
            if (to[static_cast<std::size_t>(i) * 4099 % frame] != static_cast<unsigned char>(i)) return 1;
        }
    }

    // floor 2: a full-screen pixmap onto a mapped full-screen window, with a round trip
    std::vector<double> copyAreaMs;
    {
        GdkWindow* window = newPickerWindow();
        gdk_window_show(window);
        roundTrip();
        const Window xid = GDK_WINDOW_XID(window);
        Pixmap pixmap = XCreatePixmap(dpy, xid, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(DefaultDepth(dpy, DefaultScreen(dpy))));
        GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
        XCopyArea(dpy, RootWindow(dpy, DefaultScreen(dpy)), pixmap, gc, 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), 0, 0);
        XSync(dpy, False);
        for (int i = 0; i < 100; ++i) {
            const auto t = Clock::now();
            XCopyArea(dpy, pixmap, xid, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
            XSync(dpy, False);
            copyAreaMs.push_back(msSince(t));
        }
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, pixmap);
        gdk_window_destroy(window);
        roundTrip();
    }
    const Stats memcpyStats = stats(memcpyMs), copyStats = stats(copyAreaMs);

    // (a) start of a pick, both ways of making the pixel-readable copy
    struct Start {
        std::vector<double> total, capture, pixels, picture, show;
    };
    auto starts = [&](bool sharedMemory) {
        Start s;
        for (int i = 0; i < 15; ++i) {
            Pick pick;
            const auto t = Clock::now();
            pick.start(sharedMemory);
            s.total.push_back(msSince(t));
            s.capture.push_back(pick.captureMs);
            s.pixels.push_back(pick.pixelsMs);
            s.picture.push_back(pick.pictureMs);
            s.show.push_back(pick.showMs);
            pick.end();
        }
        return s;
    };
    const Start shm = starts(true);
    const Start socket = starts(false);

    // (b) pointer moves over the whole screen, both halves of each axis
    std::vector<double> moveMs;
    {
        Pick pick;
        pick.start(true);
        for (int i = 0; i < 300; ++i) {
            const int x = (i * 97) % width, y = (i * 61) % height;
            const auto t = Clock::now();
            pick.move(x, y);
            moveMs.push_back(msSince(t));
        }
        pick.end();
    }
    const Stats moveStats = stats(moveMs);

    // (c) memory: resident size added during a pick and left after it, over ten picks
    struct Memory {
        long before = 0, during = 0, afterOne = 0, afterTen = 0;
    };
    auto memory = [&](bool sharedMemory) {
        Memory m;
        m.before = rssKb();
        for (int i = 0; i < 10; ++i) {
            Pick pick;
            pick.start(sharedMemory);
            for (int j = 0; j < 20; ++j) pick.move((j * 211) % width, (j * 113) % height);
            m.during = std::max(m.during, rssKb());
            pick.end();
            if (i == 0) m.afterOne = rssKb();
        }
        m.afterTen = rssKb();
        return m;
    };
    const Memory memShm = memory(true);
    const Memory memSocket = memory(false);

    const ProgramPicks program = programPicks();
    const Stats programStart = stats(program.startMs), programMove = stats(program.moveMs);

    const double startTarget = width <= 1920 ? 40.0 : 150.0;
    auto verdict = [](bool ok) { return std::string(ok ? "ok" : "OVER"); };
    std::printf("floors (median of %zu / %zu)\n", memcpyMs.size(), copyAreaMs.size());
    line("memcpy of one frame", memcpyStats.median);
    line("XCopyArea full-screen pixmap -> window + XSync", copyStats.median);
    std::printf("(a) start of a pick\n");
    line("the program: click handler entry -> picker shown", programStart.median,
         "median of " + std::to_string(program.startMs.size()) + ", max " +
             std::to_string(programStart.max).substr(0, 6) + "; target <= " +
             std::to_string(static_cast<int>(startTarget)) + " ms: " + verdict(programStart.median <= startTarget));
    std::printf("  its parts, measured on a bare window of the same kind (median of %zu)\n", shm.total.size());
    line("capture + copy + picker window mapped and drawn", stats(shm.total).median);
    line("  root -> server pixmap (XCopyArea, IncludeInferiors)", stats(shm.capture).median);
    line("  pixel-readable copy, MIT-SHM (XShmGetImage)", stats(shm.pixels).median);
    line("  picker image's own copy (server side)", stats(shm.picture).median);
    line("  window mapped + capture drawn + round trip", stats(shm.show).median);
    line("the same with XGetImage over the socket", stats(socket.total).median);
    line("  pixel-readable copy, XGetImage", stats(socket.pixels).median);
    std::printf("(b) one pointer move\n");
    line("the program: move handler + XSync, median", programMove.median,
         "of " + std::to_string(program.moveMs.size()) + "; target <= 2 x floor = " +
             std::to_string(2 * copyStats.median).substr(0, 5) + " ms: " +
             verdict(programMove.median <= 2 * copyStats.median));
    line("  90th percentile", programMove.p90);
    line("  max", programMove.max);
    line("bare window: redraw + frame + square + XSync, median", moveStats.median);
    line("  min", moveStats.min);
    line("  90th percentile", moveStats.p90);
    line("  max", moveStats.max);
    std::printf("(c) memory (frame %ld kB; target: added <= %ld kB, after 10 within 2048 kB of after 1)\n",
                static_cast<long>(frame / 1024), static_cast<long>(3 * frame / 1024));
    auto memLine = [&](const char* what, const Memory& m) {
        std::printf("  %-28s added during pick %7ld kB, left after %5ld kB, after 10 - after 1 %5ld kB: %s\n", what,
                    m.during - m.before, m.afterOne - m.before, m.afterTen - m.afterOne,
                    verdict(m.during - m.before <= static_cast<long>(3 * frame / 1024) &&
                            std::labs(m.afterTen - m.afterOne) <= 2048)
                        .c_str());
    };
    std::printf("  (with MIT-SHM the copy lives in a %ld kB shared segment that the server fills; it is\n"
                "   resident here only where pixels are read, and removed when the pick ends)\n",
                static_cast<long>(frame / 1024));
    {
        const ProgramPicks& m = program;
        std::printf("  %-28s added during pick %7ld kB, left after %5ld kB, after 10 - after 1 %5ld kB: %s\n",
                    "the program (MIT-SHM)", m.peak - m.before, m.afterOne - m.before, m.afterTen - m.afterOne,
                    verdict(m.peak - m.before <= static_cast<long>(3 * frame / 1024) &&
                            std::labs(m.afterTen - m.afterOne) <= 2048)
                        .c_str());
    }
    memLine("bare window, MIT-SHM copy", memShm);
    memLine("bare window, XGetImage copy", memSocket);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) return measure(std::atoi(argv[2]), std::atoi(argv[3]));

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
        char folder[] = "/tmp/bench_pick-XXXXXX";
        if (!mkdtemp(folder)) return 1;
        const std::string scratch = std::string(folder) + "/output";
        testsupport::ChildOptions child;
        child.cwd = folder;
        child.argv = {self, "--measure", std::to_string(width), std::to_string(height)};
        child.env = {{"DISPLAY", server.display()}};
        child.stdoutPath = scratch;
        child.stderrPath = scratch;
        testsupport::ChildProcess run(child);
        const auto exit = run.waitExit(std::chrono::minutes(4));
        std::cout << testsupport::readFile(scratch);
        std::filesystem::remove_all(folder);
        if (!exit || exit->code != 0) {
            std::cout << "measuring at " << width << " x " << height << " failed ("
                      << (exit ? exit->describe() : std::string("timed out")) << ")\n";
            status = 1;
        }
        std::cout << "\n";
    }
    return status;
}
