/*
 * Starts a window manager, and where asked a dock, on a given X server and holds the constructor
 * until they can be seen working from outside. The children share a scratch home and a small
 * environment, each with its own log, and join processes_ in starting order, which the destructor
 * walks backwards. Readiness is judged through short-lived X connections polled with waitUntil;
 * tint2 is started only once windows are managed. A failed wait throws, and the constructor adds
 * the children's output to the message before letting them go.
 */
#include "support/desktop.h"

#include "support/childprocess.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xvfb.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// Each wait gets this long for itself: announcing, managing, finding the dock and seeing it drawn
// are timed separately.
constexpr auto kStartTimeout = 20s;

// One connection of our own for watching them come up, closed on every way out.
class Connection {
public:
    // A failed connection throws before the error handler is touched, and as the destructor then
    // does not run, nothing is left to restore.
    explicit Connection(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        if (!dpy_) {
            throw std::runtime_error("Desktop: cannot connect to " + display);
        }
        // Xlib's default handler ends the process on a protocol error. A window can vanish between
        // two requests here, so errors are swallowed and show only as failed calls. The handler is
        // process-wide, hence the saved one.
        previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Connection() {
        // Closing first keeps the silent handler in place for errors that still arrive while the
        // connection is shut.
        XCloseDisplay(dpy_);
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return dpy_; }

private:
    Display* dpy_;
    XErrorHandler previous_ = nullptr;
};

// Reads a property that holds one window id. Gives 0 when the property is absent, has another type
// or the window is gone, so a caller can test the result as a truth value.
Window windowProperty(Display* dpy, Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = 0;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1) {
        // Xlib hands out format 32 items as C longs, which is the width of Window, whatever their
        // size on the wire.
        value = *reinterpret_cast<Window*>(data);
    }
    if (data) {
        XFree(data);
    }
    return value;
}

// The value does not matter: for a missing property the server answers with type None, and
// AnyPropertyType accepts whatever is there.
bool hasProperty(Display* dpy, Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1, False, AnyPropertyType, &type,
                                          &format, &count, &after, &data) == Success &&
                       type != None;
    if (data) {
        XFree(data);
    }
    return found;
}

// IsViewable also asks that every ancestor is mapped; a mapped window inside an unmapped one does
// not count.
bool viewable(Display* dpy, Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

// A viewable window of that WM_CLASS class near the top of the tree, with its place on the screen.
bool findByClass(Display* dpy, const char* windowClass, Rect& area) {
    std::deque<std::pair<Window, int>> queue{{DefaultRootWindow(dpy), 0}};
    while (!queue.empty()) {
        auto [parent, level] = queue.front();
        queue.pop_front();
        Window rootRet = 0, up = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, parent, &rootRet, &up, &kids, &n)) {
            continue;
        }
        for (unsigned i = 0; i < n; ++i) {
            const Window w = kids[i];
            // A window under an unviewable one cannot be viewable either, so the whole branch is
            // skipped.
            if (!viewable(dpy, w)) {
                continue;
            }
            XClassHint hint{};
            bool match = false;
            if (XGetClassHint(dpy, w, &hint)) {
                match = hint.res_class && std::string(hint.res_class) == windowClass;
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            XWindowAttributes a{};
            int x = 0, y = 0;
            Window child = 0;
            if (match && XGetWindowAttributes(dpy, w, &a) &&
                XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child)) {
                area = Rect{x, y, a.width, a.height};
                XFree(kids);
                return true;
            }
            // The root is level 0 and windows are queued up to level 3, so matches are looked for
            // down to four levels below the root.
            if (level < 3) {
                queue.emplace_back(w, level + 1);
            }
        }
        if (kids) {
            XFree(kids);
        }
    }
    return false;
}

std::uint32_t pixelAt(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    // An unreadable point counts as black.
    if (!image) {
        return 0;
    }
    const std::uint32_t rgb = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;  // 24-bit TrueColor
    XDestroyImage(image);
    return rgb;
}

std::string hex(std::uint32_t rgb) {
    // Room for '#', six digits and the terminator: 0x3C6E8C becomes #3C6E8C.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
    return text;
}

}  // namespace

const char* nameOf(WindowManager manager) {
    switch (manager) {
    case WindowManager::Openbox: return "Openbox";
    case WindowManager::IceWM: return "IceWM";
    case WindowManager::Xfwm4: return "Xfwm4";
    }
    return "?";
}

Desktop::Desktop(const XvfbServer& server, const DesktopOptions& options)
    : options_(options), display_(server.display()), home_(std::make_unique<TempDir>("desktop")) {
    try {
        switch (options_.manager) {
        case WindowManager::Openbox: processes_.push_back(start({"openbox", "--sm-disable"}, "wm")); break;
        case WindowManager::IceWM: processes_.push_back(start({"icewm"}, "wm")); break;
        case WindowManager::Xfwm4:
            // Its settings live in xfconfd, which a session bus of its own starts.
            processes_.push_back(
                start({"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"}, "wm"));
            break;
        }
        waitUntilManaging();
        if (options_.manager == WindowManager::IceWM) {
            waitForDock("TaskBar", false);
        } else if (options_.dock) {
            startTint2();
            waitForDock("Tint2", true);
        }
    } catch (const std::exception& e) {
        // The destructor does not run for a constructor that throws. The logs are read here
        // because they lie in the scratch home, which goes with this object.
        const std::string output = log();
        processes_.clear();
        throw std::runtime_error(std::string(e.what()) + "\n" + output);
    }
}

Desktop::~Desktop() {
    // The dock first, then the window manager, each asked to end before it is made to.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        (*it)->killGroup(SIGTERM);
        if (!(*it)->waitExit(2s)) {
            (*it)->killGroup(SIGKILL);
        }
        it->reset();
    }
}

std::unique_ptr<ChildProcess> Desktop::start(const std::vector<std::string>& argv, const std::string& logName) {
    ChildOptions child;
    child.argv = argv;
    child.cwd = home_->path();
    // Nothing of the calling environment: no session bus or settings of the machine's user.
    child.inheritEnvironment = false;
    // PATH alone is taken over, so that the programs are found.
    const char* path = std::getenv("PATH");
    child.env = {{"PATH", path ? path : "/usr/bin:/bin"},
                 {"DISPLAY", display_},
                 {"HOME", home_->path()},
                 {"XDG_CONFIG_HOME", home_->file(".config")},
                 {"XDG_CACHE_HOME", home_->file(".cache")},
                 {"XDG_DATA_HOME", home_->file(".local/share")},
                 {"NO_AT_BRIDGE", "1"},
                 {"LANG", "C.UTF-8"}};
    child.stdoutPath = home_->file(logName + ".log");
    child.stderrPath = child.stdoutPath;
    child.ownProcessGroup = true;
    return std::make_unique<ChildProcess>(child);
}

std::string Desktop::log() const {
    std::string text;
    for (const char* name : {"wm", "dock"}) {
        // readFile gives an empty string for a missing file, so without a dock its part is left
        // out.
        const std::string part = readFile(home_->file(std::string(name) + ".log"));
        if (!part.empty()) {
            text += std::string(name) + ": " + part;
        }
    }
    return text;
}

void Desktop::waitUntilManaging() {
    Connection connection(display_);
    Display* dpy = connection.get();
    const Window root = DefaultRootWindow(dpy);
    // The manager's check window names itself: it is up, not a stale property of an earlier one.
    const bool announced = waitUntil(
        [&] {
            // The root names the check window and that window must name itself. If the root says
            // 0x400003 and no such window is left, the second read gives 0 and the wait goes on.
            const Window check = windowProperty(dpy, root, "_NET_SUPPORTING_WM_CHECK");
            return check && windowProperty(dpy, check, "_NET_SUPPORTING_WM_CHECK") == check;
        },
        kStartTimeout);
    if (!announced) {
        throw std::runtime_error(std::string("Desktop: ") + nameOf(options_.manager) + " never announced itself");
    }
    // It manages: a new window gets WM_STATE, which only the manager sets. One asked for while it was
    // still setting itself up may go unanswered (Openbox drops it), so the probe asks again.
    XSetWindowAttributes attrs{};
    const Window probe =
        XCreateWindow(dpy, root, 0, 0, 8, 8, 0, CopyFromParent, InputOutput, CopyFromParent, 0, &attrs);
    // Dated back by 1 s, so the first pass already exceeds the 200 ms and maps the probe at once.
    auto askedAt = std::chrono::steady_clock::now() - 1s;
    const bool managed = waitUntil(
        [&] {
            if (hasProperty(dpy, probe, "WM_STATE")) {
                return true;
            }
            if (std::chrono::steady_clock::now() - askedAt > 200ms && !viewable(dpy, probe)) {
                XMapWindow(dpy, probe);
                XSync(dpy, False);
                askedAt = std::chrono::steady_clock::now();
            }
            return false;
        },
        kStartTimeout);
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    if (!managed) {
        throw std::runtime_error(std::string("Desktop: ") + nameOf(options_.manager) + " does not manage windows");
    }
}

void Desktop::startTint2() {
    const std::string colour = hex(options_.dockColour);
    const std::string rc = home_->file("tint2rc");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // tint2 reads it.
    std::ofstream(rc) << "# Background 1: the panel, one plain colour\n"
                         "rounded = 0\nborder_width = 0\nbackground_color = "
                      << colour
                      << " 100\nborder_color = #000000 0\n"
                         "panel_items = T\npanel_size = 100% 30\npanel_margin = 0 0\npanel_padding = 0 0 0\n"
                         "panel_position = bottom center horizontal\npanel_layer = top\npanel_dock = 0\n"
                         "panel_background_id = 1\nwm_menu = 0\nstrut_policy = follow_size\nautohide = 0\n"
                         "disable_transparency = 1\n"
                         "taskbar_mode = single_desktop\ntaskbar_background_id = 0\ntaskbar_padding = 0 0 0\n"
                         "task_text = 1\ntask_icon = 0\ntask_maximum_size = 160 30\ntask_padding = 2 2 4\n"
                         "task_background_id = 0\ntask_active_background_id = 0\n"
                         "task_font_color = #FFFFFF 100\nmouse_left = toggle_iconify\n";
    processes_.push_back(start({"tint2", "-c", rc}, "dock"));
}

void Desktop::waitForDock(const char* windowClass, bool plainColour) {
    Connection connection(display_);
    Display* dpy = connection.get();
    Rect area;
    if (!waitUntil([&] { return findByClass(dpy, windowClass, area); }, kStartTimeout)) {
        throw std::runtime_error(std::string("Desktop: no ") + windowClass + " window came up");
    }
    // Drawn: a point of its right part, where no task button stands, in the plain colour, or holding
    // still where the colour is the theme's.
    const int x = area.x + area.width * 3 / 4, y = area.y + area.height / 2;
    // The first sample to compare with. For a dock at 0,738 that is 1024 by 30 in size, the point
    // is 768,753.
    std::uint32_t last = pixelAt(dpy, x, y);
    int still = 0;
    const bool drawn = waitUntil(
        [&] {
            const std::uint32_t now = pixelAt(dpy, x, y);
            if (plainColour) {
                // An exact match on 24 bits, so dockColour must have nothing above 0xFFFFFF.
                return now == options_.dockColour;
            }
            // Counts samples equal to the one before. After a first A, the samples A, B, B, B, B
            // give 1, 0, 1, 2, 3 and end the wait; a change starts the count again.
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 3;
        },
        kStartTimeout, 50ms);
    if (!drawn) {
        throw std::runtime_error(std::string("Desktop: the ") + windowClass + " window is not drawn (" + hex(last) +
                                 ")");
    }
    // Set only now, so dock() stays empty unless a dock was found drawn.
    dock_ = area;
}

}  // namespace testsupport
