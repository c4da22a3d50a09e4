/*
 * Fetches the clipboard as a separate X requestor: a throwaway window asks for a conversion, the
 * event loop is pumped until the owner's notification arrives, and the answer is read from a
 * property on that window. The list of target names is the same read, with its bytes taken as an
 * array of atoms.
 */
#include <gtest/gtest.h>

#include "clipboardreader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/fixtures/guitest.h"

using namespace std::chrono_literals;

std::optional<std::string> readSelection(Display* dpy, const std::string& target) {
    Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    Atom property = XInternAtom(dpy, "TEST_CLIPBOARD_READ", False);
    XConvertSelection(dpy, clipboard, XInternAtom(dpy, target.c_str(), False), property, window, CurrentTime);
    XFlush(dpy);
    XEvent event{};
    bool answered = testsupport::pumpUntil(
        [&] { return XCheckTypedWindowEvent(dpy, window, SelectionNotify, &event) != 0; }, 5s);
    std::optional<std::string> result;
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(dpy, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        if (data) {
            // Xlib hands back format 32 items as C longs, so on a 64-bit build three atoms make 3
            // * 8 = 24 bytes, which selectionTargets divides by sizeof(long) to get three again.
            std::size_t bytes = count * static_cast<std::size_t>(format == 32 ? sizeof(long) : format / 8);
            result = std::string(reinterpret_cast<char*>(data), bytes);
            XFree(data);
        }
    }
    XDestroyWindow(dpy, window);
    return result;
}

std::vector<std::string> selectionTargets(Display* dpy) {
    std::vector<std::string> names;
    auto raw = readSelection(dpy, "TARGETS");
    if (!raw) return names;
    const auto* atoms = reinterpret_cast<const long*>(raw->data());
    for (std::size_t i = 0; i < raw->size() / sizeof(long); ++i) {
        char* name = XGetAtomName(dpy, static_cast<Atom>(atoms[i]));
        if (name) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}
