/*
 * Checks that the tips line in Label4 moves on with its timer, shows the right text and keeps
 * moving while a dialog is open. The first tests drive FakeClock by hand, so tick counts are
 * exact. RealLoopTips uses sped-up GLib timers instead: a polling source and a guard source are
 * armed first, then a call that blocks in a nested loop is made, and the sources record captions
 * and close the dialog from inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "program.h"
#include "support/guitest.h"
#include "toolkit/forms.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

namespace {

const char* const kTips[] = {
    "Click on Sniff to get any color on your screen",
    "Drag 'n' drop from/to color boxes",
    "Hover the color boxes to get a hint",
    "Right click on a color box to set a name",
    "The right click allow to copy the color code",
    "You can import and export colors to files",
    "Help->Visit website to get support and news",
    "Can you believe this is open-source? :D",
};

using Tips = Program;

TEST_F(Tips, StartOnLineOneAndCycleTwoToSevenThenOneNeverZero) {
    EXPECT_EQ(FrmMain->TipIndex, 1);
    EXPECT_EQ(FrmMain->TipLast, 7);
    EXPECT_EQ(FrmMain->Label4->Caption(), kTips[1]);
    clock.Advance(14999);
    EXPECT_EQ(FrmMain->Label4->Caption(), kTips[1]) << "a tick before 15 s";
    clock.Advance(1);
    EXPECT_EQ(FrmMain->Label4->Caption(), kTips[2]);
    const int expected[] = {3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 2};
    for (int line : expected) {
        clock.Advance(15000);
        EXPECT_EQ(FrmMain->TipIndex, line);
        EXPECT_EQ(FrmMain->Label4->Caption(), kTips[line]);
    }
    for (int tick = 0; tick < 100; ++tick) {
        clock.Advance(15000);
        ASSERT_NE(FrmMain->Label4->Caption(), kTips[0]) << "tick " << tick;
    }
}

TEST_F(Tips, ShowTheValuePartOfANameValueLine) {
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"plain tip", "plain tip"}, {"key=value", "value"}, {"a=b=c", "b=c"}, {"=lead", "lead"}, {"tail=", ""},
    };
    for (const Case& c : cases) {
        FrmMain->Memo1->Lines().SetStrings(2, c.line);
        FrmMain->TipIndex = 1;
        clock.Advance(15000);
        EXPECT_EQ(FrmMain->Label4->Caption(), c.shown) << c.line;
    }
}

TEST_F(Tips, TickWhileAModalDialogIsOpen) {
    std::vector<std::string> seen;
    Seams().ErrorDialog = [&](const std::string&, const std::string&) {
        for (int tick = 0; tick < 2; ++tick) {
            clock.Advance(15000);
            seen.push_back(FrmMain->Label4->Caption());
        }
        return true;
    };
    Application->ShowException("something failed");
    EXPECT_EQ(seen, (std::vector<std::string>{kTips[2], kTips[3]}));
}

// GLib timers at a thousand times the speed, so the real nested loops have to deliver the ticks.
class RealLoopTips : public Program {
protected:
    void InstallClock() override { InstallFastClock(1000); }

    // Inside the loop: waits for two tips changes after `opened` holds, then calls `close`.
    void closeAfterTwoTicks(std::function<bool()> opened, std::function<void()> close) {
        watch_ = Watch{std::move(opened), std::move(close), {}, false};
        // Polling every 2 ms is well inside the 15 ms between sped-up tips, so a caption is not
        // easily missed.
        watchSource_ = g_timeout_add(2, onWatch, this);
        guard_ = g_timeout_add(10000, onGuard, this);
    }
    void TearDown() override {
        // Both sources hold a raw pointer to this fixture and must not outlive it. An id of 0
        // means the source has already ended itself and may not be removed again.
        if (watchSource_) g_source_remove(watchSource_);
        if (guard_) g_source_remove(guard_);
        Program::TearDown();
    }

    struct Watch {
        std::function<bool()> opened;
        std::function<void()> close;
        std::vector<std::string> seenWhileOpen;
        bool timedOut;
    } watch_;

private:
    static gboolean onWatch(gpointer self) {
        auto* test = static_cast<RealLoopTips*>(self);
        Watch& w = test->watch_;
        if (!w.opened()) return TRUE;
        const std::string caption = FrmMain->Label4->Caption();
        // A caption is stored when it differs from the last one stored. The first is the tip
        // already showing, so three entries mean two changes.
        if (w.seenWhileOpen.empty() || w.seenWhileOpen.back() != caption) w.seenWhileOpen.push_back(caption);
        if (w.seenWhileOpen.size() < 3) return TRUE;
        test->watchSource_ = 0;
        w.close();
        return FALSE;
    }
    static gboolean onGuard(gpointer self) {
        auto* test = static_cast<RealLoopTips*>(self);
        test->guard_ = 0;
        // Closing here lets the blocked call return, so a tips line that stands still fails the
        // test instead of hanging it.
        test->watch_.timedOut = true;
        test->watch_.close();
        return FALSE;
    }
    guint watchSource_ = 0;
    guint guard_ = 0;
};

TEST_F(RealLoopTips, KeepTickingWhileTheAboutWindowIsShown) {
    FrmMain->Show();
    // Armed before the click, which does not return until the About window is closed.
    closeAfterTwoTicks([] { return FrmAbout->Visible() && FrmAbout->Modal(); }, [] { FrmAbout->Close(); });
    FrmMain->MnuAbout->Click();
    EXPECT_FALSE(watch_.timedOut) << "the tips line did not change while the About window was open";
    EXPECT_GE(watch_.seenWhileOpen.size(), 3u);
    EXPECT_FALSE(FrmAbout->Visible());
}

GtkDialog* openDialog() {
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) found = GTK_DIALOG(w->data);
    }
    // Frees the list alone; the windows in it belong to GTK.
    g_list_free(windows);
    return found;
}

TEST_F(RealLoopTips, KeepTickingWhileAGtkDialogRuns) {
    // Removes the ErrorDialog seam from SetUp, which would fail the test, so that a real GTK
    // dialog opens. The timer seams go with it and are installed again.
    ResetSeams();
    InstallFastClock(1000);
    FrmMain->Show();
    bool answered = false;
    closeAfterTwoTicks([] { return openDialog() != nullptr; },
                       [&] {
                           if (GtkDialog* dialog = openDialog()) {
                               answered = true;
                               gtk_dialog_response(dialog, GTK_RESPONSE_OK);
                           }
                       });
    Application->ShowException("something failed");
    EXPECT_TRUE(answered);
    EXPECT_FALSE(watch_.timedOut) << "the tips line did not change while the dialog was open";
    EXPECT_GE(watch_.seenWhileOpen.size(), 3u);
}

}  // namespace
