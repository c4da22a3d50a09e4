// The toolkit's drag and drop on a window built in code: who is asked, in which order, and what a
// drop receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "support/xsession.h"
#include "tests/fixtures/application.h"
#include "tests/fixtures/guitest.h"
#include "toolkit/controls/control.h"
#include "toolkit/controls/dragdrop.h"
#include "toolkit/controls/shape.h"
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/forms/application.h"
#include "toolkit/forms/form.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;
namespace ts = testsupport;

namespace {

// A form with one shape that starts drags by itself and three that do not. All handlers write to
// one log, so a test can compare the order of calls across controls, and refuse decides what every
// OnDragOver answers.
class DragToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshApplication();  // the main window's unit gives the application its icon
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 300, 200);
        source = shape("Source", 10, 10, 40, 40, dmAutomatic);
        target = shape("Target", 100, 10, 80, 80, dmManual);
        cover = shape("Cover", 150, 50, 80, 80, dmManual);  // placed later: on top of the target's corner
        // It has the target's bounds and is placed after it, so it would take the target's drags
        // if visibility were ignored.
        hidden = shape("Hidden", 100, 10, 80, 80, dmManual);
        hidden->SetVisible(false);
        source->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState, int, int) {
            // The line also records whether a drag was already running, which shows that the
            // handler comes before the start of the drag.
            log.push_back("down " + name(s) +
                          (b == mbLeft    ? " left"
                           : b == mbRight ? " right"
                                          : " middle") +
                          (Dragging() ? " dragging" : ""));
        };
        for (TShape* s : {source, target, cover, hidden}) {
            s->OnDragOver = [this](TObject* sender, TObject* src, int x, int y, TDragState state, bool& accept) {
                // Indexed by the state itself, so the words must stay in the order of TDragState's
                // values.
                const char* states[] = {"enter", "leave", "move"};
                // The value of accept is logged before it is overwritten, to show what the toolkit
                // passed in.
                log.push_back("over " + name(sender) + " " + states[state] + " from " + name(src) + " at " +
                              std::to_string(x) + "," + std::to_string(y) + (accept ? "" : " preset refused"));
                accept = !refuse;
            };
            s->OnDragDrop = [this](TObject* sender, TObject* src, int x, int y) {
                log.push_back("drop on " + name(sender) + " from " + name(src) + " at " + std::to_string(x) + "," +
                              std::to_string(y));
            };
        }
        form->Show();
        // The pointer helpers need the window's real place on the screen, so nothing goes on until
        // it is mapped.
        ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(form->Widget()) != 0; }, 5s));
        ts::pumpEvents();
        session = std::make_unique<ts::XSession>(ts::guiServer()->display());
    }
    void TearDown() override {
        session.reset();
        // The form was made without an owner, so the fixture has to delete it, and it does so
        // while the application still exists.
        delete form;
        releaseApplication();
    }
    TShape* shape(const std::string& n, int l, int t, int w, int h, TDragMode mode) {
        auto* s = new TShape(form);
        s->SetName(n);
        s->SetBounds(l, t, w, h);
        s->SetDragMode(mode);
        s->SetParent(form);
        return s;
    }
    static std::string name(TObject* o) {
        // Handlers receive a bare TObject, so the name is available only after a checked cast; a
        // null sender also gives "?".
        auto* c = dynamic_cast<TComponent*>(o);
        return c ? c->Name() : "?";
    }
    // Real pointer input at a point of the form's client area.
    void moveTo(int x, int y) {
        // The origin is asked for on each move and added, so tests can use the same coordinates as
        // the shapes' bounds.
        gint ox = 0, oy = 0;
        gdk_window_get_origin(form->ClientWindow(), &ox, &oy);
        session->moveTo(ox + x, oy + y);
        // Each step is handled before the next is sent, so successive moves do not pile up in the
        // queue.
        ts::pumpEvents();
    }
    void press(unsigned button) {
        session->buttonPress(button);
        ts::pumpEvents();
    }
    void release(unsigned button) {
        session->buttonRelease(button);
        ts::pumpEvents();
    }

    TForm* form = nullptr;
    TShape *source = nullptr, *target = nullptr, *cover = nullptr, *hidden = nullptr;
    std::vector<std::string> log;
    bool refuse = false;
    std::unique_ptr<ts::XSession> session;
};

}  // namespace

TEST_F(DragToolkitTest, PressStartsTheDragAtOnceAndTheDropGetsTheSourceAndItsOwnPoint) {
    moveTo(20, 25);
    press(1);
    EXPECT_TRUE(Dragging());
    moveTo(110, 20);
    moveTo(120, 30);
    moveTo(130, 40);
    release(1);
    EXPECT_FALSE(Dragging());
    // Points are relative to the control being told, even once the pointer has left it: (110, 20)
    // is 100,10 for the source at (10, 10) and 10,10 for the target at (100, 10). The release at
    // (130, 40) adds one more move, then a leave, and only then the drop, all at 30,30.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "down Source left",
                       "over Source enter from Source at 10,15",
                       "over Source leave from Source at 100,10",
                       "over Target enter from Source at 10,10",
                       "over Target move from Source at 20,20",
                       "over Target move from Source at 30,30",
                       "over Target move from Source at 30,30",
                       "over Target leave from Source at 30,30",
                       "drop on Target from Source at 30,30",
                   }));
}

TEST_F(DragToolkitTest, TheLastPlacedVisibleControlIsAskedAndARefusalDropsNothing) {
    struct Case {
        const char* name;
        int x, y;
        bool refuse;
        TControl* asked;
        TCursor cursor;
        bool dropped;
    };
    // (160, 60) lies in both the target, which spans 100 to 180 by 10 to 90, and the cover, which
    // starts at (150, 50). (260, 180) is inside the form but outside every shape.
    const Case cases[] = {
        {"target", 110, 20, false, target, crDrag, true},
        {"covered corner", 160, 60, false, cover, crDrag, true},
        {"refusing target", 110, 20, true, target, crNoDrop, false},
        {"no control: the form, without a handler", 260, 180, false, form, crNoDrop, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        moveTo(20, 20);
        press(1);
        refuse = c.refuse;
        moveTo(c.x, c.y);
        // Target and cursor must be read before the release, while the drag is still running.
        EXPECT_EQ(DragTarget(), c.asked);
        EXPECT_EQ(DragCursor(), c.cursor);
        release(1);
        // Set back so that the next round's passage over the source is accepted again.
        refuse = false;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the last entry is a drop.
        EXPECT_EQ(!log.empty() && log.back().rfind("drop on ", 0) == 0, c.dropped) << log.back();
        for (const auto& line : log) {
            EXPECT_EQ(line.find("Hidden"), std::string::npos) << line;
            EXPECT_EQ(line.find("preset refused"), std::string::npos) << line;
        }
    }
}

TEST_F(DragToolkitTest, OnlyALeftPressOnAnAutomaticControlDrags) {
    struct Case {
        TControl* on;
        unsigned button;
        bool drags;
    };
    for (const auto& c :
         {Case{source, 1, true}, Case{source, 2, false}, Case{source, 3, false}, Case{target, 1, false}}) {
        SCOPED_TRACE(name(c.on) + " button " + std::to_string(c.button));
        // Five pixels in from the corner is inside either shape and, for the target, clear of the
        // cover.
        moveTo(c.on->Left() + 5, c.on->Top() + 5);
        press(c.button);
        EXPECT_EQ(Dragging(), c.drags);
        release(c.button);
        EXPECT_FALSE(Dragging());
    }
    // The press reached the handler in each case, before the drag began.
    EXPECT_EQ(std::count(log.begin(), log.end(), "down Source left"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "down Source middle"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "down Source right"), 1);
}

TEST_F(DragToolkitTest, ReleaseOutsideTheWindowCancelsWithALeave) {
    moveTo(20, 20);
    press(1);
    moveTo(110, 20);
    // Past the right edge by 50, so the drag has to follow the pointer without any control below
    // it.
    moveTo(form->ClientWidth() + 50, 20);
    EXPECT_EQ(DragTarget(), nullptr);
    EXPECT_EQ(DragCursor(), crNoDrop);
    release(1);
    EXPECT_FALSE(Dragging());
    // The client area is 300 wide, so the pointer is at 350, and 350 - 100 gives 250 in the
    // target's own coordinates. Being the last entry, the leave also shows that no drop followed.
    EXPECT_EQ(log.back(), "over Target leave from Source at 250,10");
}

TEST_F(DragToolkitTest, ASourceThatGoesAwayEndsTheDrag) {
    moveTo(20, 20);
    press(1);
    ASSERT_TRUE(Dragging());
    delete source;
    // Cleared at once, because the shape is gone while the fixture's pointer remains.
    source = nullptr;
    EXPECT_FALSE(Dragging());
    // The button is still held down from the drag and has to go up before it can be pressed again.
    release(1);
    // The pointer is free: a new press reaches the window.
    int downs = 0;
    target->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    moveTo(110, 20);
    press(1);
    release(1);
    // Were the pointer still held by the ended drag, this press would not reach the target's
    // handler.
    EXPECT_EQ(downs, 1);
}
