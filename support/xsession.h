#pragma once
// One Xlib connection for driving and watching an X server from a test: finding windows, reading the
// screen back and real input through XTest (what the server delivers is indistinguishable from a
// user's). Every input call flushes and syncs, so the server has processed it when the call returns;
// the target program may still be handling it, so wait for its visible effect (waitUntil; in-process,
// pumpEvents reads and handles everything the server has sent so far).

#include "support/image.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's own types, declared without <X11/Xlib.h> so its macros (None, Bool, Status...) stay out of
// files that include this one; include X headers after <gtest/gtest.h> when a test needs them.
typedef struct _XDisplay Display;
typedef unsigned long Window;
typedef unsigned long KeySym;
typedef unsigned long Atom;

namespace testsupport {

// Modifier masks for keyTap, equal to X's ShiftMask, ControlMask, Mod1Mask and Mod4Mask.
enum Modifier : unsigned { Shift = 1u << 0, Control = 1u << 2, Alt = 1u << 3, Super = 1u << 6 };

struct CursorImage {
    int width = 0, height = 0;
    int xhot = 0, yhot = 0;
    unsigned long serial = 0;         // changes whenever the displayed cursor changes
    std::string name;                 // the cursor's name when it has one (often empty)
    std::vector<std::uint32_t> argb;  // premultiplied 0xAARRGGBB, row by row
    bool sameImage(const CursorImage& o) const {
        return width == o.width && height == o.height && xhot == o.xhot && yhot == o.yhot && argb == o.argb;
    }
};

class XSession {
public:
    // Connects to `display` (":N"); throws std::runtime_error when it cannot, or when XTest is missing.
    explicit XSession(const std::string& display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    Display* display() const { return dpy_; }
    Window root() const { return root_; }
    int screenWidth() const;
    int screenHeight() const;

    // Windows. Titles match exactly, through _NET_WM_NAME (UTF-8) or WM_NAME. Top-level windows (the
    // root's children; there is no window manager) are searched first, then the rest of the tree.
    // With onlyViewable, windows that are not mapped (or have an unmapped ancestor) are skipped; with
    // a pid, windows of other processes (processOf).
    std::optional<Window> findWindow(const std::string& title, bool onlyViewable = true, pid_t pid = 0);
    // Polls findWindow until it succeeds; nullopt after the timeout.
    std::optional<Window> waitForWindow(const std::string& title, std::chrono::milliseconds timeout,
                                        bool onlyViewable = true, pid_t pid = 0);
    // The process a window says it belongs to (_NET_WM_PID, which GTK sets); 0 when it says none.
    pid_t processOf(Window w);
    std::string title(Window w);
    bool isViewable(Window w);
    // Area inside the window's border in root coordinates (for a top-level window without a window
    // manager this is the whole window: a GTK window's menu bar is part of it).
    Rect geometry(Window w);
    // Area of the window including its X border.
    Rect outerGeometry(Window w);
    // Direct children, bottom to top (XQueryTree order).
    std::vector<Window> children(Window w);
    // The deepest viewable window under root coordinates (x, y); root itself if none.
    Window windowAt(int x, int y);
    // The top-level window the screen shows at root coordinates (x, y): a window manager's frame, or
    // a window nothing manages; 0 over the bare root.
    Window topLevelAt(int x, int y);
    // The root's child that holds `w`: its frame under a window manager, `w` itself otherwise; 0 when
    // the window is gone.
    Window topLevelOf(Window w);
    // The windows a window manager lists for task bars and pagers (_NET_CLIENT_LIST on the root).
    std::vector<Window> clientList();

    // Screen read-back (root window, so what is visible on the screen; the software cursor is not in it).
    std::uint32_t pixel(int x, int y);  // 0xRRGGBB
    Image grab(const Rect& area);
    Image grabScreen();
    // Paints the root window's background a plain colour (a known backdrop for picking tests and for
    // telling a window's first drawing apart from the empty screen).
    void setRootBackground(std::uint32_t rgb);

    // Input through XTest. Buttons: 1 left, 2 middle, 3 right, 4/5 wheel.
    void moveTo(int x, int y);
    void buttonPress(unsigned button);
    void buttonRelease(unsigned button);
    void click(unsigned button = 1);
    // Presses the real modifier keys of `modifiers` (Modifier values or'ed; X's masks work too),
    // then the key, then releases in reverse order. Shift is added by itself when the keysym sits on
    // the shifted level of its key (e.g. XK_numbersign). Throws when no key produces the keysym.
    void keyTap(KeySym sym, unsigned modifiers = 0);
    void keyPress(KeySym sym);
    void keyRelease(KeySym sym);
    // Types printable ASCII (and '\n' as Return) with keyTap per character.
    void typeText(const std::string& text);
    // Where the pointer is, in root coordinates.
    void pointer(int& x, int& y);

    // What a window manager does for the close box: a WM_DELETE_WINDOW client message.
    void closeWindow(Window w);
    // Asks the window manager to close `w`, as its close button does (_NET_CLOSE_WINDOW): it handles
    // the request after everything it was sent before, a drag's last moves included.
    void closeThroughWindowManager(Window w);
    // True while another client holds the pointer grabbed, as a window manager does while it
    // moves a window.
    bool pointerGrabbedElsewhere();
    // Gives the keyboard focus to the window (there is no window manager to do it).
    void focus(Window w);
    void raise(Window w);

    // The pointer's current cursor (XFixes); nullopt when the server lacks XFixes.
    std::optional<CursorImage> cursorImage();

    // The CLIPBOARD selection converted to `target` ("UTF8_STRING", "TARGETS"...), asked for as any
    // other client asks: the answer's bytes, or nullopt when the owner refuses, nobody owns it, or no
    // answer comes in 5 s. While it waits, `waitFor` runs (waitUntil when empty); where the owner is
    // this very process, its event loop must run meanwhile (pumpUntil).
    using WaitFor = std::function<bool(const std::function<bool()>& condition, std::chrono::milliseconds timeout)>;
    std::optional<std::string> clipboard(const std::string& target, const WaitFor& waitFor = {});
    // The names of the targets the CLIPBOARD's owner offers.
    std::vector<std::string> clipboardTargets(const WaitFor& waitFor = {});
    // A window property's bytes (32-bit items as Xlib's longs), deleted from the window; nullopt
    // when there is none.
    std::optional<std::string> takeProperty(Window w, Atom property);

    // XSync; also drops queued events this connection has no use for.
    void sync();

private:
    std::optional<Window> searchTitle(Window parent, const std::string& title, bool onlyViewable, pid_t pid, int depth);
    unsigned keycodeFor(KeySym sym, bool& needsShift);
    void fakeKey(unsigned code, bool press);

    Display* dpy_ = nullptr;
    Window root_ = 0;
    int screen_ = 0;
    bool haveXFixes_ = false;
};

}  // namespace testsupport
