/*
 * Finds, inspects and drives windows on one X screen through a connection that the constructor
 * opens and the methods share. Xlib reports errors late and through a process-wide handler, so
 * queries about foreign windows run inside an ErrorTrap, which waits for the server before it
 * judges or leaves. Input is faked with XTest and synced after each event, so the server has taken
 * it when a call returns, though the program may not have reacted yet. Clipboard reads go through
 * a requestor window of their own: ask, wait for the answer, take the property.
 */
#include "support/xsession.h"

#include "support/wait.h"

#include <deque>
#include <stdexcept>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace testsupport {

namespace {

// Windows of the program under test come and go while we look at them; an error about a vanished
// window must not end the test process (Xlib's default handler exits). The handler is swapped in only
// around our own requests, and errors of other connections (GDK's, in-process) go to the old handler.
struct ErrorTrap {
    // Errors of earlier requests are fetched first, so that they reach the handler in force before
    // the trap and do not mark this one.
    explicit ErrorTrap(Display* dpy) : dpy_(dpy) {
        XSync(dpy_, False);
        outer_ = current;
        current = this;
        previous_ = XSetErrorHandler(&ErrorTrap::handle);
    }
    // Requests made under the trap may still fail on the server; the sync brings those errors in
    // before the old handler returns. Traps must end in reverse order of creation, as nested
    // scopes do, since outer_ restores the one before.
    ~ErrorTrap() {
        XSync(dpy_, False);
        XSetErrorHandler(previous_);
        current = outer_;
    }
    // Waits for the server, so the answer covers each request made so far. Once set, the mark
    // stays for the life of the trap.
    bool failed() {
        XSync(dpy_, False);
        return failed_;
    }

    static int handle(Display* dpy, XErrorEvent* e) {
        if (current && dpy == current->dpy_) {
            current->failed_ = true;
            return 0;
        }
        return current && current->previous_ ? current->previous_(dpy, e) : 0;
    }

    // XSetErrorHandler takes a plain function with no user data, so handle reaches its object
    // through this pointer.
    static inline ErrorTrap* current = nullptr;
    ErrorTrap* outer_ = nullptr;
    Display* dpy_;
    XErrorHandler previous_ = nullptr;
    bool failed_ = false;
};

// Where a visual's channel lies in a pixel: its lowest bit, and its largest value from there.
struct ChannelSpan {
    int shift = 0;
    unsigned long top = 0;
};

// Mask 0xF800 gives shift 11 and top 31, mask 0xFF gives 0 and 255. An empty mask gives 0 and 0;
// without the first test the loop would find no set bit to stop at.
ChannelSpan spanOf(unsigned long mask) {
    ChannelSpan span;
    while (mask && !((mask >> span.shift) & 1)) {
        ++span.shift;
    }
    span.top = mask >> span.shift;
    return span;
}

// Scales a channel to 0..255, rounding down: with mask 0xF800 the channel value 16 becomes 16 *
// 255 / 31 = 131, and 31 becomes 255.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
    const ChannelSpan span = spanOf(mask);
    if (span.top == 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(((pixel & mask) >> span.shift) * 255 / span.top);
}

// The way back, rounded to nearest by the added 127: 128 under mask 0xF800 gives (128 * 31 + 127)
// / 255 = 16, shifted to 0x8000.
unsigned long toPixelChannel(std::uint32_t v8, unsigned long mask) {
    const ChannelSpan span = spanOf(mask);
    return ((v8 * span.top + 127) / 255) << span.shift;
}

}  // namespace

XSession::XSession(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_) {
        throw std::runtime_error("XSession: cannot connect to " + display);
    }
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        XCloseDisplay(dpy_);
        throw std::runtime_error("XSession: " + display + " has no XTest");
    }
    // XFixes is optional; without it cursorImage has no answer. The version has to be exchanged
    // before its other requests are used.
    if (XFixesQueryExtension(dpy_, &ev, &err)) {
        int fixMajor = 0, fixMinor = 0;
        XFixesQueryVersion(dpy_, &fixMajor, &fixMinor);
        haveXFixes_ = fixMajor >= 1;
    }
    // Our fake input must not be held back by a grab this connection never sees.
    XTestGrabControl(dpy_, True);
}

XSession::~XSession() {
    if (dpy_) {
        XCloseDisplay(dpy_);
    }
}

int XSession::screenWidth() const {
    return DisplayWidth(dpy_, screen_);
}
int XSession::screenHeight() const {
    return DisplayHeight(dpy_, screen_);
}

// Prefers the UTF-8 title and falls back to the older WM_NAME when that is missing or empty.
std::string XSession::title(Window w) {
    ErrorTrap trap(dpy_);
    std::string result;
    Atom netWmName = XInternAtom(dpy_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, netWmName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8) {
        result.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) {
        XFree(data);
    }
    if (result.empty()) {
        char* name = nullptr;
        if (XFetchName(dpy_, w, &name) && name) {
            result = name;
            XFree(name);
        }
    }
    return trap.failed() ? std::string() : result;
}

bool XSession::isViewable(Window w) {
    ErrorTrap trap(dpy_);
    XWindowAttributes a{};
    Status ok = XGetWindowAttributes(dpy_, w, &a);
    return !trap.failed() && ok && a.map_state == IsViewable;
}

// The server lists children from the bottom of the stack to the top, an order searchTitle relies
// on. A vanished window has none.
std::vector<Window> XSession::children(Window w) {
    ErrorTrap trap(dpy_);
    Window rootRet = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> result;
    if (XQueryTree(dpy_, w, &rootRet, &parent, &kids, &n) && kids) {
        result.assign(kids, kids + n);
    }
    if (kids) {
        XFree(kids);
    }
    if (trap.failed()) {
        result.clear();
    }
    return result;
}

// The start window itself is not compared. With depth 4, windows at levels 0 to 3 have their
// children examined, so the search reaches four levels below the start.
std::optional<Window> XSession::searchTitle(Window parent, const std::string& wanted, bool onlyViewable, pid_t pid,
                                            int depth) {
    // Breadth first, topmost first: a top-level window wins over anything nested.
    std::deque<std::pair<Window, int>> queue{{parent, 0}};
    while (!queue.empty()) {
        auto [w, level] = queue.front();
        queue.pop_front();
        std::vector<Window> kids = children(w);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            // Nothing below an unviewable window can be viewable, so its branch is dropped.
            if (onlyViewable && !isViewable(*it)) {
                continue;
            }
            // A pid of 0 accepts any process. A window without _NET_WM_PID reads as 0 and so does
            // not match a given pid.
            if (title(*it) == wanted && (pid == 0 || processOf(*it) == pid)) {
                return *it;
            }
            if (level + 1 < depth) {
                queue.emplace_back(*it, level + 1);
            }
        }
    }
    return std::nullopt;
}

std::optional<Window> XSession::findWindow(const std::string& wanted, bool onlyViewable, pid_t pid) {
    return searchTitle(root_, wanted, onlyViewable, pid, 4);
}

std::optional<Window> XSession::waitForWindow(const std::string& wanted, std::chrono::milliseconds timeout,
                                              bool onlyViewable, pid_t pid) {
    std::optional<Window> found;
    // The result is kept from the last call, so a timeout leaves it empty.
    waitUntil([&] { return (found = findWindow(wanted, onlyViewable, pid)).has_value(); }, timeout,
              std::chrono::milliseconds(2));
    return found;
}

Rect XSession::geometry(Window w) {
    ErrorTrap trap(dpy_);
    XWindowAttributes a{};
    int rx = 0, ry = 0;
    Window child = 0;
    // Attributes give a position relative to the parent, which under a window manager may be a
    // frame; translating the window's own origin gives the place on the screen.
    if (!XGetWindowAttributes(dpy_, w, &a) || !XTranslateCoordinates(dpy_, w, root_, 0, 0, &rx, &ry, &child) ||
        trap.failed()) {
        throw std::runtime_error("XSession::geometry: no such window");
    }
    return Rect{rx, ry, a.width, a.height};
}

// Adds the X border, which geometry leaves out: 200 by 80 at 100,50 with a border of 2 becomes 204
// by 84 at 98,48.
Rect XSession::outerGeometry(Window w) {
    Rect r = geometry(w);
    XWindowAttributes a{};
    {
        ErrorTrap trap(dpy_);
        XGetWindowAttributes(dpy_, w, &a);
    }
    return Rect{r.x - a.border_width, r.y - a.border_width, r.width + 2 * a.border_width,
                r.height + 2 * a.border_width};
}

// Goes down one level per round: the server names the mapped child of current that holds the
// point, until there is none. Over bare background the root comes back.
Window XSession::windowAt(int x, int y) {
    ErrorTrap trap(dpy_);
    Window current = root_;
    for (;;) {
        Window child = 0;
        int nx = 0, ny = 0;
        if (!XTranslateCoordinates(dpy_, root_, current, x, y, &nx, &ny, &child) || child == None) {
            return current;
        }
        current = child;
    }
}

// Asks the root alone, so this is a direct child of it, which may be a manager's frame, or 0 over
// bare background.
Window XSession::topLevelAt(int x, int y) {
    ErrorTrap trap(dpy_);
    Window child = 0;
    int nx = 0, ny = 0;
    XTranslateCoordinates(dpy_, root_, root_, x, y, &nx, &ny, &child);
    return child;
}

// Climbs until the parent is the root. The root has no parent and is returned itself; a window
// that vanishes on the way gives 0.
Window XSession::topLevelOf(Window w) {
    ErrorTrap trap(dpy_);
    for (;;) {
        Window rootRet = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int n = 0;
        const bool known = XQueryTree(dpy_, w, &rootRet, &parent, &kids, &n) != 0;
        if (kids) {
            XFree(kids);
        }
        if (!known || trap.failed()) {
            return 0;
        }
        if (parent == root_ || parent == 0) {
            return w;
        }
        w = parent;
    }
}

std::vector<Window> XSession::clientList() {
    ErrorTrap trap(dpy_);
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, XInternAtom(dpy_, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* list = reinterpret_cast<const Window*>(data);
        windows.assign(list, list + count);
    }
    if (data) {
        XFree(data);
    }
    return windows;
}

pid_t XSession::processOf(Window w) {
    ErrorTrap trap(dpy_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32) {
        pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return pid;
}

std::uint32_t XSession::pixel(int x, int y) {
    Image img = grab(Rect{x, y, 1, 1});
    return img.pixels[0];
}

Image XSession::grab(const Rect& area) {
    // The server refuses an area of the root beyond the screen, so it is checked first. On a
    // screen 1024 wide, x 1023 with width 1 passes and x 1024 throws.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x + area.width > screenWidth() ||
        area.y + area.height > screenHeight()) {
        throw std::out_of_range("XSession::grab: area outside the screen");
    }
    XImage* xi = nullptr;
    {
        ErrorTrap trap(dpy_);
        xi = XGetImage(dpy_, root_, area.x, area.y, static_cast<unsigned>(area.width),
                       static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    }
    if (!xi) {
        throw std::runtime_error("XSession::grab: XGetImage failed");
    }
    Visual* v = DefaultVisual(dpy_, screen_);
    Image img;
    img.width = area.width;
    img.height = area.height;
    img.pixels.resize(static_cast<std::size_t>(area.width) * area.height);
    // With this layout each 4-byte word already holds 0xRRGGBB on a little-endian machine, so rows
    // are read straight from memory. Anything else goes through XGetPixel and is scaled channel by
    // channel.
    const bool plain24 = xi->bits_per_pixel == 32 && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
                         v->blue_mask == 0xFF && xi->byte_order == LSBFirst;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            std::uint32_t rgb;
            if (plain24) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(xi->data + y * xi->bytes_per_line);
                rgb = row[x] & 0xFFFFFF;
            } else {
                unsigned long p = XGetPixel(xi, x, y);
                rgb = channel(p, v->red_mask) << 16 | channel(p, v->green_mask) << 8 | channel(p, v->blue_mask);
            }
            img.pixels[static_cast<std::size_t>(y) * area.width + x] = rgb;
        }
    }
    XDestroyImage(xi);
    return img;
}

Image XSession::grabScreen() {
    return grab(Rect{0, 0, screenWidth(), screenHeight()});
}

void XSession::setRootBackground(std::uint32_t rgb) {
    Visual* v = DefaultVisual(dpy_, screen_);
    unsigned long p = toPixelChannel(rgb >> 16 & 0xFF, v->red_mask) | toPixelChannel(rgb >> 8 & 0xFF, v->green_mask) |
                      toPixelChannel(rgb & 0xFF, v->blue_mask);
    XSetWindowBackground(dpy_, root_, p);
    // A new background shows only where the window is painted again, so the root is cleared.
    XClearWindow(dpy_, root_);
    XSync(dpy_, False);
}

void XSession::moveTo(int x, int y) {
    XTestFakeMotionEvent(dpy_, screen_, x, y, CurrentTime);
    XSync(dpy_, False);
}

void XSession::buttonPress(unsigned button) {
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XSync(dpy_, False);
}

void XSession::buttonRelease(unsigned button) {
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
}

void XSession::click(unsigned button) {
    buttonPress(button);
    buttonRelease(button);
}

unsigned XSession::keycodeFor(KeySym sym, bool& needsShift) {
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (code == 0) {
        const char* name = XKeysymToString(sym);
        throw std::invalid_argument(std::string("XSession: no key produces keysym ") + (name ? name : "?"));
    }
    // Compares the key's first two levels: on a usual layout 'A' is not on level 0 but on level 1
    // of its key, so it needs Shift; 'a' does not.
    needsShift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy_, code, 0, 1) == sym;
    // keyTap tests its modifiers against the X masks directly, so the session's constants have to
    // equal them.
    static_assert(Shift == ShiftMask && Control == ControlMask && Alt == Mod1Mask && Super == Mod4Mask);
    return code;
}

void XSession::fakeKey(unsigned code, bool press) {
    XTestFakeKeyEvent(dpy_, code, press ? True : False, CurrentTime);
    XSync(dpy_, False);
}

void XSession::keyPress(KeySym sym) {
    bool shift = false;
    fakeKey(keycodeFor(sym, shift), true);
}

void XSession::keyRelease(KeySym sym) {
    bool shift = false;
    fakeKey(keycodeFor(sym, shift), false);
}

void XSession::keyTap(KeySym sym, unsigned modifiers) {
    bool shift = false;
    // Looked up before anything is pressed, so an unknown keysym throws with no modifier left
    // down.
    unsigned code = keycodeFor(sym, shift);
    if (shift) {
        modifiers |= ShiftMask;
    }
    static const std::pair<unsigned, KeySym> modifierKeys[] = {
        {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}, {Mod4Mask, XK_Super_L}};
    std::vector<unsigned> held;
    for (const auto& [mask, key] : modifierKeys) {
        if (modifiers & mask) {
            bool unused = false;
            held.push_back(keycodeFor(key, unused));
            fakeKey(held.back(), true);
        }
    }
    fakeKey(code, true);
    fakeKey(code, false);
    // Modifiers leave in reverse order: 'A' sends Shift down, A down, A up, Shift up.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        fakeKey(*it, false);
    }
}

void XSession::typeText(const std::string& text) {
    for (char c : text) {
        if (c == '\n') {
            keyTap(XK_Return);
        } else if (c >= 0x20 && c < 0x7F) {
            keyTap(static_cast<KeySym>(static_cast<unsigned char>(c)));  // Latin-1 keysyms are the codes
        } else {
            throw std::invalid_argument("XSession::typeText: only printable ASCII and newline");
        }
    }
}

void XSession::pointer(int& x, int& y) {
    Window rootRet = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(dpy_, root_, &rootRet, &child, &x, &y, &wx, &wy, &mask);
}

void XSession::closeWindow(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // The trap's final sync also sends the request out, and catches the error if the window is
    // gone.
    ErrorTrap trap(dpy_);
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
}

void XSession::closeThroughWindowManager(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, "_NET_CLOSE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = 2;  // from a pager: the user's own request
    ErrorTrap trap(dpy_);
    // Sent to the root with the masks a window manager listens on; the window field says which one
    // to close.
    XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy_);
}

bool XSession::pointerGrabbedElsewhere() {
    const int status = XGrabPointer(dpy_, DefaultRootWindow(dpy_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime);
    // The test is to try: a grab that succeeds shows that no other client held the pointer, and it
    // is given back at once.
    if (status == GrabSuccess) XUngrabPointer(dpy_, CurrentTime);
    XSync(dpy_, False);
    return status == AlreadyGrabbed;
}

void XSession::focus(Window w) {
    ErrorTrap trap(dpy_);
    XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
}

void XSession::raise(Window w) {
    ErrorTrap trap(dpy_);
    XRaiseWindow(dpy_, w);
}

std::optional<CursorImage> XSession::cursorImage() {
    if (!haveXFixes_) {
        return std::nullopt;
    }
    XFixesCursorImage* ci = XFixesGetCursorImage(dpy_);
    if (!ci) {
        return std::nullopt;
    }
    CursorImage out;
    out.width = ci->width;
    out.height = ci->height;
    out.xhot = ci->xhot;
    out.yhot = ci->yhot;
    out.serial = ci->cursor_serial;
    if (ci->name) {
        out.name = ci->name;
    }
    out.argb.reserve(static_cast<std::size_t>(ci->width) * ci->height);
    for (std::size_t i = 0; i < static_cast<std::size_t>(ci->width) * ci->height; ++i) {
        // Pixels come as C longs, of which the low 32 bits hold the ARGB value.
        out.argb.push_back(static_cast<std::uint32_t>(ci->pixels[i]));
    }
    XFree(ci);
    return out;
}

std::optional<std::string> XSession::takeProperty(Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> bytes;
    if (XGetWindowProperty(dpy_, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Format 32 items arrive as C longs: three atoms take 24 bytes where a long has 8, and not
        // 12. Format 8 gives one byte per item.
        const std::size_t size = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes = std::string(reinterpret_cast<const char*>(data), count * size);
    }
    if (data) {
        XFree(data);
    }
    return bytes;
}

std::optional<std::string> XSession::clipboard(const std::string& target, const WaitFor& waitFor) {
    const Window requestor = XCreateSimpleWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(dpy_, "TESTSUPPORT_CLIPBOARD", False);
    XConvertSelection(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), XInternAtom(dpy_, target.c_str(), False), property,
                      requestor, CurrentTime);
    XFlush(dpy_);
    XEvent event{};
    const auto answered = [&] { return XCheckTypedWindowEvent(dpy_, requestor, SelectionNotify, &event) != 0; };
    const auto timeout = std::chrono::seconds(5);
    // A caller's waitFor replaces the plain polling, for instance to keep an event loop in this
    // process running so that it can answer.
    const bool came = waitFor ? waitFor(answered, timeout) : waitUntil(answered, timeout);
    std::optional<std::string> bytes;
    // None means that the owner could not convert to this target or that there is no owner.
    if (came && event.xselection.property != None) {
        bytes = takeProperty(requestor, property);
    }
    XDestroyWindow(dpy_, requestor);
    return bytes;
}

std::vector<std::string> XSession::clipboardTargets(const WaitFor& waitFor) {
    std::vector<std::string> names;
    const auto raw = clipboard("TARGETS", waitFor);
    if (!raw) {
        return names;
    }
    const auto* atoms = reinterpret_cast<const long*>(raw->data());
    for (std::size_t i = 0; i < raw->size() / sizeof(long); ++i) {
        if (char* name = XGetAtomName(dpy_, static_cast<Atom>(atoms[i]))) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

void XSession::sync() {
    // True also throws away the events still queued on this connection.
    XSync(dpy_, True);
}

}  // namespace testsupport
