// Palette slots on the real program: drags with real presses, moves and releases, the popup at the
// pointer, the drag cursors, and a copied colour handed to a clipboard manager when the program ends.
// What the window holds is read back from the screen and from the settings file it writes on closing.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "tests/fixtures/runningprogram.h"
#include "tests/fixtures/settingsfiles.h"

using namespace std::chrono_literals;
namespace ts = testsupport;

namespace {

struct Point {
    int x, y;
};

class PaletteEndToEnd : public EndToEndTest {
protected:
    void SetUp() override {
        startServer();
        session->moveTo(5, 5);
        rootCursor = session->cursorImage();
        ASSERT_TRUE(rootCursor.has_value());
    }
    void start(const std::string& settings = "") {
        if (!settings.empty()) ts::writeFile(dir.file("tintlifter.cfg"), settings);
        startProgram();
        // Drawn: slot 3 shows its colour (every start here has the factory one).
        ASSERT_TRUE(ts::waitUntil([&] { return slotPixel(2) == 0xFF6600; }, 10s));
    }
    // Closes the window and returns the settings file it wrote.
    std::string closeAndRead() {
        closeProgram();
        return ts::readFile(dir.file("tintlifter.cfg"));
    }

    Point client(int cx, int cy) {
        const ts::Rect area = program->clientArea();
        return Point{area.x + cx, area.y + cy};
    }
    Point slot(int n) { return client(kSlotLefts[n - 1] + kSlotMiddleOffset, kSlotMiddleY); }
    std::uint32_t slotPixel(int index) { return program->slotPixel(index); }
    Point panel() { return client(300, 100); }
    std::uint32_t panelPixel() { return program->panelPixel(); }
    // Black dots along a slot's top edge: its selection outline.
    bool outlined(int n) {
        Point p = client(kSlotLefts[n - 1], 160);
        auto row = session->grab(ts::Rect{p.x + 4, p.y, 17, 1});
        return row.count(0x000000) >= 3;
    }

    // A left-button drag with real input. The program shows its drag cursor from the press to the
    // release, so the test waits for it: input sent while the program still holds the pointer would
    // go to the drag, not where the test points.
    void dragAndDrop(Point from, Point to) {
        Point park = slot(10);
        session->moveTo(from.x, from.y);
        auto before = session->cursorImage();
        ASSERT_TRUE(before.has_value());
        session->buttonPress(1);
        // Over its own source a drag shows as accepted.
        ASSERT_TRUE(ts::waitUntil(
            [&] {
                auto now = session->cursorImage();
                if (!now) return false;
                if (dragCursor) return now->sameImage(*dragCursor);
                // Not what was there, not the desktop's, not the blank one a text box shows while typing.
                if (now->sameImage(*before) || now->sameImage(*rootCursor) || now->width <= 1) return false;
                dragCursor = now;
                return true;
            },
            5s))
            << "no drag started" << describe(before);
        for (int step = 1; step <= 6; ++step) {
            session->moveTo(from.x + (to.x - from.x) * step / 6, from.y + (to.y - from.y) * step / 6);
        }
        session->buttonRelease(1);
        // Over slot 10 a drag would still show as accepted.
        session->moveTo(park.x, park.y);
        ASSERT_TRUE(ts::waitUntil(
            [&] {
                auto now = session->cursorImage();
                return now && !now->sameImage(*dragCursor);
            },
            5s))
            << "the drag did not end" << describe(dragCursor);
    }
    std::optional<ts::CursorImage> dragCursor;
    std::optional<ts::CursorImage> rootCursor;
    std::string describe(const std::optional<ts::CursorImage>& expected) {
        auto now = session->cursorImage();
        auto d = [](const std::optional<ts::CursorImage>& c) {
            return c ? std::to_string(c->width) + "x" + std::to_string(c->height) + " hot " + std::to_string(c->xhot) +
                           "," + std::to_string(c->yhot) + " '" + c->name + "' serial " + std::to_string(c->serial)
                     : std::string("none");
        };
        return ": cursor " + d(now) + ", against " + d(expected);
    }
    // Types a web colour into the web box and applies it with Enter.
    void typeWebColour(const std::string& web) {
        session->focus(window);
        Point box = client(172 + 36, 133 + 11);
        session->moveTo(box.x, box.y);
        session->click(1);
        session->keyTap(XK_a, ts::Control);
        session->typeText(web + "\n");
    }
};

}  // namespace

TEST_F(PaletteEndToEnd, SlotDroppedOnThePanelBecomesTheCurrentColour) {
    start();
    ASSERT_EQ(slotPixel(2), 0xFF6600u);
    dragAndDrop(slot(3), panel());
    ASSERT_TRUE(ts::waitUntil([&] { return panelPixel() == 0xFF6600; }, 5s));
    // The caption in the inverse colour.
    Point p = client(249, 88);
    EXPECT_GT(session->grab(ts::Rect{p.x, p.y, 102, 65}).count(0x0099FF), 10u);
    EXPECT_EQ(slotPixel(2), 0xFF6600u);
    EXPECT_TRUE(outlined(3));
    std::string written = closeAndRead();
    EXPECT_EQ(storedValue(written, "Color"), "#FF6600");  // the web box
    EXPECT_EQ(storedValue(written, "Color3"), "#FF6600");
    EXPECT_EQ(storedValue(written, "Color3Name"), "#FF6600 Orange");
}

TEST_F(PaletteEndToEnd, PanelDroppedOnASlotStoresTheColourAndKeepsItsName) {
    start();
    dragAndDrop(slot(7), slot(7));
    ASSERT_TRUE(ts::waitUntil([&] { return outlined(7); }, 5s));
    typeWebColour("#123456");
    ASSERT_TRUE(ts::waitUntil([&] { return panelPixel() == 0x123456; }, 5s));
    dragAndDrop(panel(), slot(2));
    ASSERT_TRUE(ts::waitUntil([&] { return slotPixel(1) == 0x123456; }, 5s));
    EXPECT_EQ(panelPixel(), 0x123456u);
    EXPECT_TRUE(outlined(7));
    EXPECT_FALSE(outlined(2));
    std::string written = closeAndRead();
    EXPECT_EQ(storedValue(written, "Color2"), "#123456");
    EXPECT_EQ(storedValue(written, "Color2Name"), "#123456 Yellow");
    EXPECT_EQ(storedValue(written, "Color"), "#123456");
}

TEST_F(PaletteEndToEnd, ShortLabelsBecomeTheWebTextAlone) {
    std::string settings = golden("factory_settings.cfg");
    settings = std::regex_replace(settings, std::regex("Color4Name=\"[^\"]*\""), "Color4Name=\"abc\"");
    settings = std::regex_replace(settings, std::regex("Color5Name=\"[^\"]*\""), "Color5Name=\"\"");
    settings = std::regex_replace(settings, std::regex("Color6Name=\"[^\"]*\""), "Color6Name=\"#0000FF\"");
    start(settings);
    typeWebColour("#123456");
    ASSERT_TRUE(ts::waitUntil([&] { return panelPixel() == 0x123456; }, 5s));
    for (int n : {4, 5, 6}) {
        dragAndDrop(panel(), slot(n));
        ASSERT_TRUE(ts::waitUntil([&] { return slotPixel(n - 1) == 0x123456; }, 5s)) << n;
    }
    std::string written = closeAndRead();
    for (const char* key : {"Color4Name", "Color5Name", "Color6Name"})
        EXPECT_EQ(storedValue(written, key), "#123456") << key;
}

TEST_F(PaletteEndToEnd, DropsAnywhereButTheirTargetsChangeNothing) {
    start();
    const std::array<std::uint32_t, 10> factory = {0x00FF00, 0xFFFF00, 0xFF6600, 0xFF0000, 0x800080,
                                                   0x0000FF, 0x00FFFF, 0x800000, 0xFFFFFF, 0x000000};
    struct Case {
        const char* name;
        Point from, to;
    };
    const Case cases[] = {
        {"slot onto slot", slot(1), slot(5)},
        {"slot onto itself", slot(4), slot(4)},
        {"panel onto panel", panel(), client(260, 140)},
        {"slot onto a label", slot(3), client(15, 28)},
        {"slot onto a button", slot(3), client(300, 25)},
        {"slot onto the background", slot(3), client(246, 70)},
        {"slot onto a spin box", slot(6), client(70, 26)},
        {"slot onto the tips line", slot(6), client(100, 201)},
        {"panel outside the window", panel(), client(300, kClientHeight + 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dragAndDrop(c.from, c.to);
        EXPECT_EQ(panelPixel(), 0x000000u);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(slotPixel(i), factory[i]) << "slot " << i + 1;
    }
    EXPECT_EQ(closeAndRead(), golden("factory_settings.cfg"));
}

TEST_F(PaletteEndToEnd, DragOverASpinBoxOrTheTipsLineShowsTheRefusedCursor) {
    start();
    Point from = slot(3);
    session->moveTo(from.x, from.y);
    auto plain = session->cursorImage();
    ASSERT_TRUE(plain.has_value());
    session->buttonPress(1);
    std::optional<ts::CursorImage> accepted;
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            accepted = session->cursorImage();
            return accepted && !accepted->sameImage(*plain);
        },
        5s))
        << "the drag shows its own cursor from the press on";
    // Each stop waits for the cursor the program must show there.
    struct Stop {
        const char* name;
        Point at;
        bool accepts;
    };
    const Stop stops[] = {
        {"red spin box", client(70, 26), false},
        {"Red label", client(15, 28), true},
        {"tips line", client(100, 201), false},
        {"Sniff button", client(300, 25), true},
        {"blue spin box", client(70, 105), false},
        {"web box", client(208, 144), true},
        {"outside the window", client(300, kClientHeight + 60), false},
        {"panel", panel(), true},
    };
    std::optional<ts::CursorImage> refused;
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        session->moveTo(stop.at.x, stop.at.y);
        EXPECT_TRUE(ts::waitUntil(
            [&] {
                auto now = session->cursorImage();
                if (!now) return false;
                if (stop.accepts) return now->sameImage(*accepted);
                if (refused) return now->sameImage(*refused);
                if (now->sameImage(*accepted) || now->sameImage(*plain)) return false;
                refused = now;
                return true;
            },
            5s));
    }
    session->moveTo(client(70, 26).x, client(70, 26).y);
    session->buttonRelease(1);
    ASSERT_TRUE(ts::waitUntil(
        [&] {
            auto now = session->cursorImage();
            return now && !now->sameImage(*accepted) && !(refused && now->sameImage(*refused));
        },
        5s))
        << "the drag's cursor goes with the release";
    EXPECT_EQ(closeAndRead(), golden("factory_settings.cfg"));
}

namespace {

// The top-level window other than `main` that is viewable and holds the root point.
std::optional<ts::Rect> popupAt(ts::XSession& x, Window main, int px, int py) {
    for (Window w : x.children(x.root())) {
        try {
            if (w == main || !x.isViewable(w)) continue;
            ts::Rect r = x.geometry(w);
            if (r.contains(px + 2, py + 2)) return r;
        } catch (const std::runtime_error&) {
            // Gone while we looked (GTK makes and drops windows of its own).
        }
    }
    return std::nullopt;
}

// A desktop clipboard manager reduced to what a program asks of it when it ends: it owns
// CLIPBOARD_MANAGER, and on SAVE_TARGETS fetches the clipboard's text from the owner and answers.
class ClipboardManager {
public:
    explicit ClipboardManager(ts::XSession& session) : session_(session), dpy_(session.display()) {
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        manager_ = XInternAtom(dpy_, "CLIPBOARD_MANAGER", False);
        XSetSelectionOwner(dpy_, manager_, window_, CurrentTime);
        XSync(dpy_, False);
    }
    ~ClipboardManager() { XDestroyWindow(dpy_, window_); }
    bool owns() { return XGetSelectionOwner(dpy_, manager_) == window_; }
    // Handles what has arrived; true once the text is saved and the program told so.
    bool serve() {
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == SelectionRequest && e.xselectionrequest.selection == manager_) {
                request_ = e.xselectionrequest;
                XConvertSelection(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), XInternAtom(dpy_, "UTF8_STRING", False),
                                  XInternAtom(dpy_, "SAVED", False), window_, CurrentTime);
                XFlush(dpy_);
            } else if (e.type == SelectionNotify && e.xselection.requestor == window_ && request_) {
                saveAndAnswer(e.xselection.property);
            }
        }
        return answered_;
    }
    const std::optional<std::string>& saved() const { return saved_; }
    bool asked() const { return request_.has_value(); }

private:
    void saveAndAnswer(Atom property) {
        if (property != None) saved_ = session_.takeProperty(window_, property);
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = dpy_;
        reply.requestor = request_->requestor;
        reply.selection = manager_;
        reply.target = request_->target;
        reply.property = request_->property != None ? request_->property : request_->target;
        reply.time = request_->time;
        XChangeProperty(dpy_, reply.requestor, reply.property, XInternAtom(dpy_, "NULL", False), 32, PropModeReplace,
                        nullptr, 0);
        XSendEvent(dpy_, reply.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy_);
        answered_ = true;
    }
    ts::XSession& session_;
    Display* dpy_;
    Window window_ = 0;
    Atom manager_ = 0;
    std::optional<XSelectionRequestEvent> request_;
    std::optional<std::string> saved_;
    bool answered_ = false;
};

}  // namespace

TEST_F(PaletteEndToEnd, PopupOpensAtThePointerWithRenameOnlyForSlots) {
    start();
    std::optional<ts::Rect> slotMenu, panelMenu;
    for (auto [name, at, menu] :
         {std::tuple{"slot 6", client(190, 170), &slotMenu}, std::tuple{"panel", client(330, 140), &panelMenu},
          std::tuple{"slot 1", client(14, 165), &slotMenu}}) {
        SCOPED_TRACE(name);
        session->moveTo(at.x, at.y);
        session->buttonPress(3);
        session->buttonRelease(3);
        std::optional<ts::Rect> found;
        ASSERT_TRUE(
            ts::waitUntil([&, at = at] { return (found = popupAt(*session, window, at.x, at.y)).has_value(); }, 5s));
        EXPECT_EQ((std::array{found->x, found->y}), (std::array{at.x, at.y}));
        if (*menu) {
            EXPECT_EQ(found->height, (*menu)->height);
        }
        *menu = found;
        session->keyTap(XK_Escape);
        // The menu lets the pointer go before it leaves the screen.
        ASSERT_TRUE(ts::waitUntil([&, at = at] { return !popupAt(*session, window, at.x, at.y); }, 5s));
    }
    // Without "Set color name" the panel's popup is one item shorter.
    EXPECT_LT(panelMenu->height, slotMenu->height);
}

TEST_F(PaletteEndToEnd, CopiedTextsReachOtherProgramsAndOutliveTheProgramWithAManager) {
    start();
    struct Case {
        int downs;  // in the submenu: 0 web, 1 RGB, 2 TColor
        const char* text;
    };
    for (const auto& c : {Case{1, "(128, 0, 0)"}, Case{2, "$000080"}, Case{0, "#800000"}}) {
        SCOPED_TRACE(c.text);
        session->moveTo(slot(8).x, slot(8).y);
        session->buttonPress(3);
        session->buttonRelease(3);
        ASSERT_TRUE(ts::waitUntil([&] { return popupAt(*session, window, slot(8).x, slot(8).y).has_value(); }, 5s));
        // "Set color name", "Copy color", into its submenu, down to the item, and take it.
        session->keyTap(XK_Down);
        session->keyTap(XK_Down);
        session->keyTap(XK_Right);
        for (int i = 0; i < c.downs; ++i) session->keyTap(XK_Down);
        session->keyTap(XK_Return);
        std::optional<std::string> text;
        EXPECT_TRUE(ts::waitUntil([&] { return (text = session->clipboard("UTF8_STRING")) == c.text; }, 5s))
            << (text ? *text : "<nothing>");
    }
    ClipboardManager manager(*session);
    ASSERT_TRUE(manager.owns());
    session->closeWindow(window);
    EXPECT_TRUE(ts::waitUntil([&] { return manager.serve(); }, 10s)) << "asked: " << manager.asked();
    EXPECT_EQ(manager.saved().value_or("<nothing>"), "#800000");
    auto status = program->waitExit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, (ts::ExitStatus{0, 0}));
}
