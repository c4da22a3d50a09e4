// Start-up time and peak memory of the program beside a plain GTK 2 window of the same widgets.
//
//   cmake --build build --target bench_startup      (builds tintlifter and startup_floor with it)
//   build/bench/startup/bench_startup [--runs N] [--warmup N] [--ours PATH] [--floor PATH] [--check]
//                                     [--shots DIR]
//
// On an Xvfb of its own (1920x1080x24, 96 dpi, no window manager) it starts each program N times,
// alternating, each in a fresh scratch working directory, and measures from just before the fork
// to the main window mapped (MapNotify on the root) and drawn (the panel shows its black with the
// white caption on it), then closes the window as a window manager's close box does (WM_DELETE_WINDOW)
// and takes the peak resident memory from wait4. --check makes the exit status 1 when a requirement
// fails (ours within 1.5 x the floor's median time, under 25 MB peak). --shots saves a PNG of each
// window as it was when found drawn in the last run, to check that the probe looks at the panel.
#include "support/childprocess.h"
#include "support/xsession.h"
#include "support/xvfb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <poll.h>

namespace ts = testsupport;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int clientWidth = 354;
constexpr int clientHeight = 213;
constexpr std::uint32_t backdrop = 0x3366AA;
// The panel at client (248, 87), 104 x 67, inside its one-pixel border.
constexpr ts::Rect panel{249, 88, 102, 65};

struct Program {
    std::string label;
    std::string path;
    std::string title;
};

struct Run {
    double mappedMs = 0;
    double drawnMs = 0;
    long peakRssKb = 0;  // wait4
    long ownHwmKb = 0;   // VmHWM of the program's own image, read just before closing
    bool closedByRequest = false;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

long vmHwmKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

bool nearWhite(std::uint32_t p) {
    return (p >> 16 & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
}

// Black over most of the panel and its white caption drawn on it: the client has painted the window.
bool panelDrawn(ts::XSession& x, const ts::Rect& client) {
    ts::Image img = x.grab(ts::Rect{client.x + panel.x, client.y + panel.y, panel.width, panel.height});
    std::size_t white = static_cast<std::size_t>(std::count_if(img.pixels.begin(), img.pixels.end(), nearWhite));
    return img.count(0x000000) * 2 > img.pixels.size() && white >= 10;
}

std::optional<Run> measureOnce(ts::XSession& x, const ts::XvfbServer& server, const Program& prog,
                               const fs::path& scratch, const std::string& shot) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    Display* dpy = x.display();
    XSelectInput(dpy, x.root(), SubstructureNotifyMask);
    XSync(dpy, True);

    ts::ChildOptions options;
    options.argv = {prog.path};
    options.cwd = scratch.string();
    options.env = {{"DISPLAY", server.display()}};
    options.stdoutPath = (scratch / "stdout").string();
    options.stderrPath = (scratch / "stderr").string();
    ts::ChildProcess child(options);
    const auto deadline = child.startTime() + 10s;

    // Mapped: a MapNotify for a top-level window with the program's title.
    std::optional<Window> window;
    Clock::time_point mapped;
    while (!window) {
        while (!window && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.event == x.root() && x.title(ev.xmap.window) == prog.title) {
                mapped = Clock::now();
                window = ev.xmap.window;
            }
        }
        if (window) {
            break;
        }
        if (Clock::now() > deadline || !child.running()) {
            std::fprintf(stderr, "%s: no window \"%s\" (%s)\n%s", prog.label.c_str(), prog.title.c_str(),
                         child.running() ? "timeout" : child.status()->describe().c_str(),
                         ts::readFile(options.stderrPath).c_str());
            return std::nullopt;
        }
        pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&pfd, 1, 1);
    }
    XSelectInput(dpy, x.root(), NoEventMask);

    // Drawn: the window lies where it will stay (no window manager moves it), its client area is at
    // the bottom below the menu bar.
    ts::Rect whole = x.geometry(*window);
    ts::Rect client{whole.x, whole.y + whole.height - clientHeight, clientWidth, clientHeight};
    Clock::time_point drawn;
    for (;;) {
        if (panelDrawn(x, client)) {
            drawn = Clock::now();
            break;
        }
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "%s: window mapped but its panel never drawn\n", prog.label.c_str());
            x.grabScreen().savePng((scratch.parent_path() / (prog.label + "-undrawn.png")).string());
            return std::nullopt;
        }
        std::this_thread::sleep_for(200us);
    }

    if (!shot.empty()) {
        x.grab(whole).savePng(shot);
    }
    Run run;
    run.mappedMs = ms(mapped - child.startTime());
    run.drawnMs = ms(drawn - child.startTime());
    run.ownHwmKb = vmHwmKb(child.pid());
    x.closeWindow(*window);
    auto status = child.waitExit(5s);
    run.closedByRequest = status && status->exited() && status->code == 0;
    if (!status) {
        child.killAndWait();
    }
    run.peakRssKb = child.peakRssKb();
    return run;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        return 0;
    }
    // Nearest rank.
    std::size_t rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

struct Summary {
    double mappedMedian = 0, drawnMedian = 0, drawnP90 = 0, drawnMin = 0, drawnMax = 0;
    double rssMedianMb = 0, rssMaxMb = 0, hwmMaxMb = 0;
    int closed = 0;
};

Summary summarise(const std::vector<Run>& runs) {
    std::vector<double> mapped, drawn, rss, hwm;
    Summary s;
    for (const Run& r : runs) {
        mapped.push_back(r.mappedMs);
        drawn.push_back(r.drawnMs);
        rss.push_back(static_cast<double>(r.peakRssKb) / 1024.0);
        hwm.push_back(static_cast<double>(r.ownHwmKb) / 1024.0);
        s.closed += r.closedByRequest ? 1 : 0;
    }
    s.mappedMedian = percentile(mapped, 0.5);
    s.drawnMedian = percentile(drawn, 0.5);
    s.drawnP90 = percentile(drawn, 0.9);
    s.drawnMin = percentile(drawn, 0);
    s.drawnMax = percentile(drawn, 1);
    s.rssMedianMb = percentile(rss, 0.5);
    s.rssMaxMb = percentile(rss, 1);
    s.hwmMaxMb = percentile(hwm, 1);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    int warmup = 2;
    bool check = false;
    std::string shots;
    Program ours{"tintlifter", TINTLIFTER_BINARY, "Tintlifter 2.1"};
    Program floor{"floor", STARTUP_FLOOR_BINARY, "Tintlifter floor"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--runs") {
            runs = std::max(1, std::stoi(value()));
        } else if (a == "--warmup") {
            warmup = std::max(0, std::stoi(value()));
        } else if (a == "--ours") {
            ours.path = value();
        } else if (a == "--floor") {
            floor.path = value();
        } else if (a == "--shots") {
            shots = value();
        } else if (a == "--check") {
            check = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--warmup N] [--ours PATH] [--floor PATH] [--check] [--shots DIR]\n",
                         argv[0]);
            return 2;
        }
    }

    std::vector<Program> programs{floor};
    if (!ours.path.empty() && fs::exists(ours.path)) {
        programs.push_back(ours);
    } else {
        std::printf("our binary not found (%s): measuring the floor only\n",
                    ours.path.empty() ? "not built" : ours.path.c_str());
    }

    ts::XvfbServer server(ts::XvfbOptions{1920, 1080, 24, 96, 0});
    ts::XSession x(server.display());
    x.setRootBackground(backdrop);

    const fs::path scratch = fs::temp_directory_path() / ("bench-startup-" + std::to_string(getpid()));
    std::vector<std::vector<Run>> results(programs.size());
    bool failed = false;
    for (int round = 0; round < warmup + runs && !failed; ++round) {
        for (std::size_t p = 0; p < programs.size() && !failed; ++p) {
            std::string shot;
            if (!shots.empty() && round == warmup + runs - 1) {
                fs::create_directories(shots);
                shot = (fs::path(shots) / (programs[p].label + ".png")).string();
            }
            auto run = measureOnce(x, server, programs[p], scratch / programs[p].label, shot);
            if (!run) {
                failed = true;
            } else if (round >= warmup) {
                results[p].push_back(*run);
            }
        }
    }
    if (failed) {
        std::fprintf(stderr, "measurement failed; scratch kept in %s\n", scratch.c_str());
        return 1;
    }
    fs::remove_all(scratch);

    std::printf("start-up, %d runs each after %d warm-up, Xvfb %s 1920x1080x24 96 dpi\n", runs, warmup,
                server.display().c_str());
    std::printf("%-12s %10s %10s %10s %10s %10s %12s %12s %10s\n", "program", "mapped", "drawn", "drawn p90",
                "drawn min", "drawn max", "peak RSS", "RSS max", "closed");
    std::vector<Summary> sums;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        Summary s = summarise(results[p]);
        sums.push_back(s);
        std::printf("%-12s %8.1fms %8.1fms %8.1fms %8.1fms %8.1fms %9.1f MB %9.1f MB %7d/%d\n",
                    programs[p].label.c_str(), s.mappedMedian, s.drawnMedian, s.drawnP90, s.drawnMin, s.drawnMax,
                    s.rssMedianMb, s.rssMaxMb, s.closed, runs);
    }
    std::printf(
        "(times are medians unless marked, from fork to the window mapped / drawn; peak RSS is the\n"
        " wait4 figure, median and maximum; own image high-water mark at most:");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::printf(" %s %.1f MB", programs[p].label.c_str(), sums[p].hwmMaxMb);
    }
    std::printf(")\n");

    if (programs.size() < 2) {
        return 0;
    }
    const Summary& f = sums[0];
    const Summary& o = sums[1];
    const double ratio = o.drawnMedian / f.drawnMedian;
    const double ratioP90 = o.drawnP90 / f.drawnP90;
    const bool timeOk = ratio <= 1.5;
    const bool memoryOk = o.rssMaxMb < 25.0;
    const bool closedOk = o.closed == runs;
    std::printf("ratio tintlifter/floor: median %.2f, p90 %.2f (limit 1.50): %s\n", ratio, ratioP90,
                timeOk ? "PASS" : "FAIL");
    std::printf("peak RSS %.1f MB at most (limit 25 MB): %s\n", o.rssMaxMb, memoryOk ? "PASS" : "FAIL");
    if (!closedOk) {
        std::printf("the close request ended tintlifter with status 0 in only %d of %d runs\n", o.closed, runs);
    }
    return check && !(timeOk && memoryOk && closedOk) ? 1 : 0;
}
