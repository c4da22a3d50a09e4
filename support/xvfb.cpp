/*
 * Turns a text description of a screen into options, then runs an Xvfb process built from them and
 * keeps it alive for the lifetime of the server object. The constructor launches the child with
 * its output going to files in a temporary directory, polls one of them for the display number,
 * and only then applies the settings that need a live server. Those setters each open a
 * short-lived connection of their own to display_, so they work only once that string is set, and
 * they record the new values in options_ after the request has gone through.
 */
#include "support/xvfb.h"

#include "support/childprocess.h"
#include "support/tempdir.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace testsupport {

namespace {

// Callers pass only text the regexes matched as digits, so the one failure left is a number too
// big for int, for which std::stoi throws std::out_of_range.
int toInt(const std::string& s) {
    return std::stoi(s);
}

}  // namespace

void parseScreen(const std::string& text, XvfbOptions& options) {
    static const std::regex form(R"((\d+)x(\d+)(?:x(\d+))?)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) {
        throw std::invalid_argument("screen \"" + text + "\" is not WxH or WxHxD");
    }
    options.width = toInt(m[1]);
    options.height = toInt(m[2]);
    // "1280x720" leaves the third group unmatched and gets depth 24, overwriting whatever depth
    // the options held before.
    options.depth = m[3].matched ? toInt(m[3]) : 24;
}

void parseDpi(const std::string& text, XvfbOptions& options) {
    static const std::regex form(R"((\d+)(?:x(\d+))?)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) {
        throw std::invalid_argument("dpi \"" + text + "\" is not N or NxM");
    }
    options.dpiX = toInt(m[1]);
    options.dpiY = m[2].matched ? toInt(m[2]) : 0;
}

// Cuts at '/' first, then at '@' within the left part: "1280x720x24@96x120/144" gives screen
// "1280x720x24", dpi "96x120" and font 144. A missing part leaves its option as it was. Parts are
// stored as they are parsed, so a bad font number throws after the screen and dpi have been
// changed.
void parseXvfbSpec(const std::string& text, XvfbOptions& options) {
    const std::size_t slash = text.find('/');
    const std::string server = text.substr(0, slash);
    std::size_t at = server.find('@');
    parseScreen(server.substr(0, at), options);
    if (at != std::string::npos) {
        parseDpi(server.substr(at + 1), options);
    }
    if (slash != std::string::npos) {
        static const std::regex form(R"(\d+)");
        const std::string font = text.substr(slash + 1);
        if (!std::regex_match(font, form)) {
            throw std::invalid_argument("font resolution \"" + font + "\" is not N");
        }
        options.fontDpi = toInt(font);
    }
}

XvfbServer::XvfbServer(const XvfbOptions& options)
    : options_(options), dir_(std::make_unique<TempDir>("testsupport-xvfb")) {
    const std::string outPath = dir_->file("displayfd");
    const std::string errPath = dir_->file("stderr");

    ChildOptions child;
    // The display number goes to descriptor 1, which is redirected to outPath below. -noreset
    // keeps the root window's state when the last client disconnects; otherwise the setters' own
    // disconnects could undo what they had just set.
    child.argv = {
        "Xvfb",
        "-displayfd",
        "1",
        "-screen",
        "0",
        std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + std::to_string(options.depth),
        "-nolisten",
        "tcp",
        "+extension",
        "RANDR",
        "-noreset"};
    // -dpi takes one value for both axes, so a differing dpiY has to wait until the server runs.
    if (options.dpiX > 0) {
        child.argv.push_back("-dpi");
        child.argv.push_back(std::to_string(options.dpiX));
    }
    child.stdoutPath = outPath;
    child.stderrPath = errPath;
    child.cwd = dir_->path();

    // Reads the log while the temporary directory still exists, then ends the child here, because
    // the destructor does not run for an object whose constructor throws.
    auto fail = [&](const std::string& why) {
        std::string log = readFile(errPath);
        process_.reset();
        throw std::runtime_error("XvfbServer: " + why + "\n" + log);
    };

    try {
        process_ = std::make_unique<ChildProcess>(child);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("XvfbServer: ") + e.what());
    }

    // The server writes its display number and a newline once it accepts connections.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::string out = readFile(outPath);
        // The newline marks the number as complete: without this check a partial write of "12"
        // could be read as display 1.
        if (!out.empty() && out.back() == '\n') {
            number_ = std::stoi(out);
            break;
        }
        if (!process_->running()) {
            fail("Xvfb ended before it was ready (" + process_->status()->describe() + ")");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            fail("Xvfb was not ready within 20 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    display_ = ":" + std::to_string(number_);

    try {
        if (options.dpiX > 0 && options.dpiY > 0 && options.dpiY != options.dpiX) {
            setResolution(options.dpiX, options.dpiY);
        }
        if (options.fontDpi > 0) {
            setFontResolution(options.fontDpi);
        }
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void XvfbServer::setFontResolution(int dpi) {
    Display* dpy = XOpenDisplay(display_.c_str());
    if (!dpy) {
        throw std::runtime_error("XvfbServer: cannot connect to " + display_);
    }
    // What xrdb writes: the resource database as text on the root window.
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    // PropModeReplace swaps out the whole resource database, so Xft.dpi becomes its only entry.
    XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(dpy, False);
    XCloseDisplay(dpy);
    options_.fontDpi = dpi;
}

XvfbServer::~XvfbServer() {
    // The child gets a chance to exit on SIGTERM before it is killed outright, and is released
    // before dir_, which holds its output files.
    if (process_) {
        process_->kill(SIGTERM);
        if (!process_->waitExit(std::chrono::seconds(2))) {
            process_->killAndWait();
        }
        process_.reset();
    }
}

pid_t XvfbServer::pid() const {
    return process_ ? process_->pid() : -1;
}

void XvfbServer::setResolution(int dpiX, int dpiY) {
    // Both values are divisors below, so zero must be rejected first.
    if (dpiX <= 0 || dpiY <= 0) {
        throw std::invalid_argument("XvfbServer::setResolution: resolution must be positive");
    }
    Display* dpy = XOpenDisplay(display_.c_str());
    if (!dpy) {
        throw std::runtime_error("XvfbServer: cannot connect to " + display_);
    }
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(dpy, &eventBase, &errorBase)) {
        XCloseDisplay(dpy);
        throw std::runtime_error("XvfbServer: the server has no RandR");
    }
    // Pixel size stays fixed and only the millimetres change: 1920 pixels at 96 dpi give 508 mm,
    // 1080 at 120 give 228.6, rounded to 229. Whole millimetres make the resulting resolution
    // approximate, here about 119.8.
    const int mmWidth = static_cast<int>(std::lround(options_.width * 25.4 / dpiX));
    const int mmHeight = static_cast<int>(std::lround(options_.height * 25.4 / dpiY));
    XRRSetScreenSize(dpy, DefaultRootWindow(dpy), options_.width, options_.height, mmWidth, mmHeight);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    options_.dpiX = dpiX;
    options_.dpiY = dpiY;
}

}  // namespace testsupport
