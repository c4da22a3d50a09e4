/*
 * Checks which text the tips line in Label4 shows as time passes. The first three tests move the
 * fixture's clock by hand and read the caption after each 15-second step. The last test runs on
 * real GLib timers at high speed instead: a Watch polls the caption from within each modal
 * window's own loop and closes the window once it has seen enough. It must be started before the
 * window is opened, because the opening call is expected to return only after the window has
 * closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/program.h"
#include "toolkit/forms/application.h"
#include "uabout/frmabout.h"
#include "ufrmmain/frmmain.h"

namespace {

// The position in this array is the tip index the tests compare with, so the order matters. Entry
// 0 is there to prove that it is not shown.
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
    // A hundred more ticks make over fourteen rounds of seven lines, so a wrap to 0 would show up
    // here.
    for (int tick = 0; tick < 100; ++tick) {
        clock.Advance(15000);
        ASSERT_NE(FrmMain->Label4->Caption(), kTips[0]) << "tick " << tick;
    }
}

// The text is split at the first equals sign: "a=b=c" shows "b=c", "tail=" shows nothing, and a
// line without the sign is shown whole.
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
    // This handler runs while ShowException is still waiting for its answer, so ticks made here
    // fall inside the dialog's lifetime.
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
};

// Returns the last mapped dialog in the list, or null if there is none. Hidden dialogs are passed
// over.
GtkDialog* openDialog() {
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) found = GTK_DIALOG(w->data);
    }
    // Only the list itself belongs to the caller, not the windows in it.
    g_list_free(windows);
    return found;
}

void answerDialog(int response) {
    if (GtkDialog* dialog = openDialog()) gtk_dialog_response(dialog, response);
}

// Runs inside the modal loop: once the window is open, waits for two changes of the tips line, then
// closes it. A guard closes it anyway after ten seconds.
struct Watch {
    std::function<bool()> opened;
    std::function<void()> close;
    // A caption is added only when it differs from the one before. The first entry is the tip
    // found on opening, so three entries mean two changes.
    std::vector<std::string> seenWhileOpen;
    bool closed = false;
    bool timedOut = false;
    guint poll = 0, guard = 0;

    // The flag is set before close() is called, so a later call from the other timer returns at
    // once and the window is closed a single time.
    void finish(bool byGuard) {
        if (closed) return;
        closed = true;
        timedOut = byGuard;
        close();
    }
    static gboolean onPoll(gpointer self) {
        auto* w = static_cast<Watch*>(self);
        if (w->closed) return FALSE;
        if (!w->opened()) return TRUE;
        const std::string caption = FrmMain->Label4->Caption();
        if (w->seenWhileOpen.empty() || w->seenWhileOpen.back() != caption) w->seenWhileOpen.push_back(caption);
        if (w->seenWhileOpen.size() < 3) return TRUE;
        w->finish(false);
        return FALSE;
    }
    static gboolean onGuard(gpointer self) {
        auto* w = static_cast<Watch*>(self);
        // Returning FALSE removes the source, so its id is cleared to keep the destructor from
        // removing it again.
        w->guard = 0;
        w->finish(true);
        return FALSE;
    }
    void start() {
        // At a thousand times the speed a tip lasts about 15 ms, so polling every 2 ms sees each
        // one.
        poll = g_timeout_add(2, onPoll, this);
        guard = g_timeout_add(10000, onGuard, this);
    }
    ~Watch() {
        if (!closed && poll) g_source_remove(poll);
        // After a normal close the ten-second guard is still pending and holds a pointer to this
        // object.
        if (guard) g_source_remove(guard);
    }
};

TEST_F(RealLoopTips, KeepTickingInsideEveryModalWindow) {
    ResetSeams();  // every dialog real; the fast clock stays
    InstallFastClock(1000);
    showMainWindow();
    auto dialogOpen = [] { return openDialog() != nullptr; };
    auto cancel = [] { answerDialog(GTK_RESPONSE_CANCEL); };
    struct Case {
        const char* window;
        std::function<void()> open;
        std::function<bool()> opened;
        std::function<void()> close;
    } cases[] = {
        {"error dialog", [] { Application->ShowException("something failed"); }, dialogOpen,
         [] { answerDialog(GTK_RESPONSE_OK); }},
        {"colour dialog", [] { FrmMain->BtnChooseColor->Click(); }, dialogOpen, cancel},
        {"input box",
         [] {
             FrmMain->SelectedSwatch = FrmMain->Color1;
             FrmMain->MnuSetColorName->Click();
         },
         dialogOpen, cancel},
        {"open dialog", [] { FrmMain->MnuImport->Click(); }, dialogOpen, cancel},
        {"save dialog", [] { FrmMain->MnuExport->Click(); }, dialogOpen, cancel},
        {"About window", [] { FrmMain->MnuAbout->Click(); },
         [] { return FrmAbout->Modal() && gtk_widget_get_mapped(FrmAbout->Widget()); }, [] { FrmAbout->Close(); }},
        {"picker window", [] { FrmMain->BtnPick->Click(); },
         [] { return FrmMain->PickForm && FrmMain->PickForm->Modal(); }, [&] { session->click(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Watch watch{c.opened, c.close, {}};
        watch.start();
        c.open();
        EXPECT_TRUE(watch.closed);
        EXPECT_FALSE(watch.timedOut) << "the tips line did not change while the window was open";
        EXPECT_GE(watch.seenWhileOpen.size(), 3u);
        testsupport::pumpEvents();
    }
}

}  // namespace
