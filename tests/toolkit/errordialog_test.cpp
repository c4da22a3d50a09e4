// Exceptions that escape handlers: the error dialog, and what goes on after it.
#include "testform.h"
#include "tests/fixtures/design.h"
#include "tests/fixtures/mainwindow.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include "support/childprocess.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xsession.h"

namespace ts = testsupport;

namespace {

// The text that ErrorDialogText puts after the message. It opens with two line feeds, so "Boom" is
// shown as "Boom.", an empty line and then the two instructions.
const std::string kTail = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";

struct ShownDialog {
    std::string caption;
    std::string text;
};

// Answers every error dialog with OK and remembers what it showed.
class ErrorDialogTest : public ::testing::Test {
protected:
    // The seams are replaced before a test builds its form, so a timer that starts while the form
    // loads already lands in `timers`, and an error raised during the build lands in `shown`.
    void SetUp() override {
        freshApplication();
        Seams().ErrorDialog = [this](const std::string& caption, const std::string& text) {
            shown.push_back({caption, text});
            return true;
        };
        // The handle is the vector's size after the push, so the first timer gets 1 and 0 is not
        // handed out. StopTimer subtracts 1 again to find the entry.
        Seams().StartTimer = [this](unsigned ms, std::function<void()> tick) {
            timers.push_back({ms, std::move(tick)});
            return static_cast<TTimerHandle>(timers.size());
        };
        // The entry is emptied but stays in the vector, because erasing it would shift the later
        // timers away from the handles they were given.
        Seams().StopTimer = [this](TTimerHandle handle) { timers[handle - 1].tick = nullptr; };
        // Both strings are static and outlive a test. Text left over from an earlier one would
        // make this test's create or close handler throw.
        TTestForm::CreateError.clear();
        TTestForm::CloseError.clear();
        registerTestForm(kTestFormText);
    }
    void TearDown() override { releaseApplication(); }
    // The interval that was asked for and the callback. No clock runs: a test calls `tick` itself
    // for each tick it wants.
    struct FakeTimer {
        unsigned ms;
        std::function<void()> tick;
    };
    std::vector<ShownDialog> shown;
    std::vector<FakeTimer> timers;
};

}  // namespace

// Only a full stop as the last character counts as an ending, so "Question?" becomes "Question?."
// while "Ends in dots..." stays as it is. An empty message gets no full stop, and its text begins
// directly with kTail.
TEST(ErrorDialogText, AddsAFullStopWhereTheMessageLacksOne) {
    struct Case {
        const char* message;
        const char* shownAs;
    };
    for (const auto& c : {Case{"Boom", "Boom."}, Case{"Done.", "Done."}, Case{"", ""},
                          Case{"\"#FF6600 Orange\" is an invalid integer", "\"#FF6600 Orange\" is an invalid integer."},
                          Case{"Ends in dots...", "Ends in dots..."}, Case{"Question?", "Question?."}}) {
        EXPECT_EQ(TApplication::ErrorDialogText(c.message), c.shownAs + kTail) << c.message;
    }
}

// The click comes from the X server, so the exception is thrown below GTK's signal dispatch, and
// it has to be caught before it unwinds into GTK's C code. The handler throws on the first click
// only; the second shows that the button still works.
TEST_F(ErrorDialogTest, HandlerThatThrowsShowsTheDialogAndTheProgramGoesOn) {
    auto* form = new TForm(Application);
    form->SetBounds(50, 50, 200, 100);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 100, 30);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        if (++clicks == 1) throw EConvertError("\"$0066FF Orange\" is an invalid integer");
    };
    form->Show();
    // Until the button is mapped it has no place on the screen to click at.
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(button->Widget()) != 0; }, 5s));

    ts::XSession session(ts::guiServer()->display());
    // (50, 15) is the middle of the 100 by 30 button. Its screen position is asked for and not
    // computed from the bounds, since a window manager may place the window elsewhere.
    TPoint centre = button->ClientToScreen(TPoint{50, 15});
    session.moveTo(centre.X, centre.Y);
    session.click();
    ASSERT_TRUE(ts::pumpUntil([&] { return clicks == 1; }, 5s));
    // An assertion and not an expectation, because the next lines read shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Tintlifter");
    EXPECT_EQ(shown[0].text, "\"$0066FF Orange\" is an invalid integer." + kTail);

    // The pointer still rests on the button, so the second click needs no move.
    session.click();
    ASSERT_TRUE(ts::pumpUntil([&] { return clicks == 2; }, 5s));
    EXPECT_EQ(shown.size(), 1u);
}

// Building the form starts its Timer1 through the StartTimer seam, which leaves exactly one entry
// with the 250 ms of the description.
TEST_F(ErrorDialogTest, TimerTicksArriveThroughTheDispatchPoint) {
    auto* form = new TTestForm(Application);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].ms, 250u);
    int ticks = 0;
    // The handler is set after the timer has started, so the callback has to look up OnTimer at
    // the tick and not when the timer was started.
    form->Timer1->OnTimer = [&](TObject*) {
        if (++ticks == 2) throw std::runtime_error("tick failed");
    };
    // The second call throws inside the handler. It has to return normally all the same, or the
    // exception would leave the test body and the third tick would not be made.
    timers[0].tick();
    timers[0].tick();
    timers[0].tick();
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "tick failed." + kTail);
}

// The create handler raises Creates twice when it runs through, as the form loader test shows with
// its count of 2. A count of 1 therefore means that it stopped at the throw between them.
TEST_F(ErrorDialogTest, CreateHandlerThatThrowsIsReportedAndTheWindowIsStillBuilt) {
    TTestForm::CreateError = "cannot read settings";
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Creates, 1);  // the rest of the handler was skipped
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "cannot read settings." + kTail);
    // The first form created becomes the main form even though its create handler failed; without
    // one the program would have no window whose closing ends it.
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_TRUE(gtk_widget_get_realized(form->Widget()));
    // The field binding and the caption come from the description, so they show that the failed
    // handler did not cost the window its loaded components.
    ASSERT_NE(form->BtnGo, nullptr);
    EXPECT_EQ(form->BtnGo->Caption(), "Go");
    EXPECT_TRUE(TTestForm::TimerRunningAtCreate);
}

// An exception in the close handler counts as a refusal to close: the window stays visible and the
// application is not terminated. A second request, with the error cleared, goes through.
TEST_F(ErrorDialogTest, CloseHandlerThatThrowsLeavesTheMainWindowOpen) {
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    TTestForm::CloseError = "cannot write settings";
    ts::XSession session(ts::guiServer()->display());
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(form->Widget()) != 0; }, 5s));
    session.closeWindow(xWindowOf(form->Widget()));
    ASSERT_TRUE(ts::pumpUntil([&] { return form->Closes == 1; }, 5s));
    // Closes rises inside the handler, before the close has been decided. Handling the remaining
    // events gives a wrongly accepted close the time to show up in the checks below.
    ts::pumpEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "cannot write settings." + kTail);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(form->Visible());

    // The same window is asked again, which shows that the failed attempt left it able to close.
    // The handler runs once for each request, hence 2.
    TTestForm::CloseError.clear();
    session.closeWindow(xWindowOf(form->Widget()));
    ASSERT_TRUE(ts::pumpUntil([&] { return Application->Terminated(); }, 5s));
    EXPECT_EQ(form->Closes, 2);
}

namespace {

// What the poller saw of the real dialog.
struct RealDialog {
    // Borrowed from the test, which must set it before the poller first finds a dialog, as
    // answerWithReturn uses it without a check.
    ts::XSession* session = nullptr;
    // Set last, after the key press, so true also means that the fields below have been filled in.
    bool answered = false;
    std::string title, text;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    bool hasOk = false, hasCancel = false;
    ts::Rect window, ok, cancel;  // on the screen
};

// Where a widget of a mapped window lies on the screen.
ts::Rect onScreen(GtkWidget* widget) {
    // A widget without a window of its own reports its parent's window, and its allocation is
    // relative to that one. With the parent's origin at (300, 200) and an allocation at (20, 60),
    // the widget lies at (320, 260). A widget with its own window already has its corner as the
    // origin.
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    if (!gtk_widget_get_has_window(widget)) {
        x += a.x;
        y += a.y;
    }
    return ts::Rect{x, y, a.width, a.height};
}

// Edges may touch: x 10 with width 90 fits into x 0 with width 100, and width 91 does not. An
// empty inner rectangle counts as outside, so a button that was given no space fails the check.
bool inside(const ts::Rect& inner, const ts::Rect& outer) {
    return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

// Runs inside the dialog's own loop: finds the dialog, reads it and presses Return.
gboolean answerWithReturn(gpointer data) {
    // A GLib timeout callback: TRUE has it called again after the interval, FALSE removes it. It
    // returns TRUE until a message dialog is mapped, so it may be started before the error occurs.
    auto* seen = static_cast<RealDialog*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* dialog = nullptr;
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) dialog = GTK_WIDGET(w->data);
    }
    // The list belongs to the caller, but the windows in it do not, so only the list is freed.
    g_list_free(windows);
    if (!dialog) return TRUE;
    seen->title = gtk_window_get_title(GTK_WINDOW(dialog));
    gchar* text = nullptr;
    // g_object_get hands out a copy of the string, which is freed below, and writes the enum
    // straight into `seen`. The null pointer ends the argument list.
    g_object_get(dialog, "text", &text, "message-type", &seen->type, nullptr);
    seen->text = text ? text : "";
    g_free(text);
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* cancel = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    seen->hasOk = ok != nullptr;
    seen->hasCancel = cancel != nullptr;
    seen->window = seen->session->geometry(xWindowOf(dialog));
    if (ok) seen->ok = onScreen(ok);
    if (cancel) seen->cancel = onScreen(cancel);
    // The key goes to whichever window has the focus, so the dialog takes it first. gdk_flush then
    // waits until the server has handled GDK's own pending requests before the key is sent.
    seen->session->focus(xWindowOf(dialog));
    gdk_flush();
    seen->session->keyTap(XK_Return);
    seen->answered = true;
    return FALSE;
}

}  // namespace

// This test does without the fixture and its fake answer, so a GTK dialog opens and waits in a
// loop of its own. The poller is the one that answers it; if Return pressed nothing, the ticks
// would not go on as expected.
TEST(RealErrorDialog, ShowsTheMessageWithOkAndCancelAndReturnPressesOk) {
    freshApplication();
    ts::XSession session(ts::guiServer()->display());
    auto* timer = new TTimer(Application);
    int ticks = 0;
    timer->SetInterval(50);
    timer->OnTimer = [&](TObject*) {
        if (++ticks == 1) throw std::runtime_error("Boom");
    };
    RealDialog seen;
    seen.session = &session;
    // Started before the events are pumped, because the throwing tick does not return to the test
    // until the dialog has been answered.
    g_timeout_add(50, answerWithReturn, &seen);
    // The dialog returns to the loop after OK, and the timer ticks on.
    ASSERT_TRUE(ts::pumpUntil([&] { return ticks >= 3; }, 10s));
    EXPECT_TRUE(seen.answered);
    EXPECT_EQ(seen.title, "Tintlifter");
    EXPECT_EQ(seen.text, "Boom." + kTail);
    EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
    EXPECT_TRUE(seen.hasOk);
    EXPECT_TRUE(seen.hasCancel);
    // The handler refers to the local `ticks`, so the timer has to be gone before the function
    // returns.
    delete timer;
}

// The cases differ in where a line can be broken: one very long word and a shorter one offer no
// spaces, the many words offer plenty, and the 2,000 lines are a matter of height. In each of them
// the dialog must stay on the screen with both buttons in reach.
TEST(RealErrorDialog, AMessageOfAnyLengthWrapsAndLeavesOkAndCancelOnTheScreen) {
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + "\n";
    std::string words;
    while (words.size() < 5000) words += "several words that wrap ";
    struct Case {
        const char* what;
        std::string message;
    };
    const Case cases[] = {
        {"a colour of 100,000 characters", "\"$" + std::string(100000, 'A') + "\" is an invalid integer"},
        {"a word of 300 characters", std::string(300, 'n')},
        {"many words", words},
        {"2,000 lines", lines},
    };
    ts::XSession session(ts::guiServer()->display());
    const ts::Rect screen{0, 0, session.screenWidth(), session.screenHeight()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new application for each case, so that a timer or window of the previous one plays no
        // part.
        freshApplication();
        auto* timer = new TTimer(Application);
        int ticks = 0;
        timer->SetInterval(50);
        timer->OnTimer = [&](TObject*) {
            if (++ticks == 1) throw std::runtime_error(c.message);
        };
        RealDialog seen;
        seen.session = &session;
        g_timeout_add(50, answerWithReturn, &seen);
        ASSERT_TRUE(ts::pumpUntil([&] { return ticks >= 2; }, 20s));
        delete timer;
        ASSERT_TRUE(seen.answered);
        // The text is compared in full, so a dialog that fits only because it cuts the message
        // short fails here.
        EXPECT_EQ(seen.text, TApplication::ErrorDialogText(c.message)) << "the whole message is there";
        EXPECT_TRUE(inside(seen.window, screen)) << seen.window.width << " x " << seen.window.height;
        // The width may reach half the screen plus an allowance of 200 pixels: on a screen 1,280
        // wide that makes 840.
        EXPECT_LE(seen.window.width, screen.width / 2 + 200);
        // Both rectangles are needed, as a button can lie inside a dialog that itself reaches past
        // the edge of the screen.
        EXPECT_TRUE(inside(seen.ok, seen.window) && inside(seen.ok, screen)) << "OK is off the dialog or screen";
        EXPECT_TRUE(inside(seen.cancel, seen.window) && inside(seen.cancel, screen)) << "Cancel is off";
    }
}

namespace {

struct ChildRun {
    ts::ExitStatus status;
    std::string errors;
};

// Starts gui_child, lets `drive` act on its windows, and waits for it to end.
template <class Drive>
ChildRun runChild(const std::vector<std::string>& args, Drive drive) {
    // Holds the file that the child's stderr goes to, and has to last until that file has been
    // read at the end.
    ts::TempDir dir("gui-child");
    ts::ChildOptions options;
    options.argv = {GUI_CHILD};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    // The child shows its windows on the test's own X server, where the caller's session can find
    // them and send them keys.
    options.env = {{"DISPLAY", ts::guiServer()->display()}};
    options.stderrPath = dir.file("stderr");
    ts::ChildProcess child(options);
    drive(child);
    // An empty result means that the child was still running after 10 seconds. It is then killed,
    // so a hang ends in a failed status check and does not block the test run. stderr is read
    // after that, when nothing more can be written to it.
    auto status = child.waitExit(10s);
    ChildRun run;
    run.status = status ? *status : child.killAndWait();
    run.errors = ts::readFile(dir.file("stderr"));
    return run;
}

// False on every failure of stat, not just for a path that does not exist.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

// The child's close handler writes the marker file, so its absence shows that Cancel ended the
// process without closing the main window in the usual way.
TEST(RealErrorDialog, CancelEndsTheProcessAtOnceWithStatusZeroAndNoCloseHandler) {
    ts::TempDir dir("error-cancel");
    std::string marker = dir.file("closed");
    ts::XSession session(ts::guiServer()->display());
    ChildRun run = runChild({"error-dialog", marker}, [&](ts::ChildProcess&) {
        auto dialog = session.waitForWindow("Tintlifter", 10s);
        // An ASSERT inside the lambda leaves only the lambda. runChild still waits for the child,
        // or kills it, and the checks after it still run.
        ASSERT_TRUE(dialog.has_value());
        session.focus(*dialog);
        session.keyTap(XK_c, Mod1Mask);  // the Cancel button's access key
    });
    EXPECT_EQ(run.status, (ts::ExitStatus{0, 0})) << run.status.describe() << run.errors;
    EXPECT_FALSE(exists(marker));
}

// The counterpart to Cancel: after OK the child's main window is closed by request, its handler
// writes the marker, and the message loop ends with status 0.
TEST(RealErrorDialog, OkInTheChildKeepsItRunningUntilItsWindowIsClosed) {
    ts::TempDir dir("error-ok");
    std::string marker = dir.file("closed");
    ts::XSession session(ts::guiServer()->display());
    ChildRun run = runChild({"error-dialog", marker}, [&](ts::ChildProcess& child) {
        auto dialog = session.waitForWindow("Tintlifter", 10s);
        ASSERT_TRUE(dialog.has_value());
        session.focus(*dialog);
        session.keyTap(XK_Return);
        // OK has taken effect once the dialog is gone. Asking earlier whether the child runs would
        // prove nothing, as it also runs while the dialog waits.
        ASSERT_TRUE(ts::waitUntil([&] { return !session.findWindow("Tintlifter"); }, 5s));
        EXPECT_TRUE(child.running());
        auto main = session.findWindow("Error dialog child");
        ASSERT_TRUE(main.has_value());
        session.closeWindow(*main);
    });
    EXPECT_EQ(run.status, (ts::ExitStatus{0, 0})) << run.status.describe() << run.errors;
    EXPECT_TRUE(exists(marker));
}

// Both start-ups fail inside CreateForm, before the message loop is entered. The child catches the
// exception, prints it after "tintlifter: " and returns 1.
TEST(StartUp, MalformedOrMissingDescriptionFailsLoudlyWithoutAWindow) {
    struct Case {
        const char* mode;
        const char* message;
    };
    for (const auto& c : {Case{"broken-description", "tintlifter: TFrmMain: line 4: Label1.Left: expected an integer"},
                          Case{"missing-description", "tintlifter: TFrmOrphan: no form description registered"}}) {
        SCOPED_TRACE(c.mode);
        ts::XSession session(ts::guiServer()->display());
        // Nothing to drive: the child ends by itself.
        ChildRun run = runChild({c.mode}, [](ts::ChildProcess&) {});
        EXPECT_EQ(run.status, (ts::ExitStatus{1, 0})) << run.status.describe();
        // rfind with position 0 can match only at the start, so this is a prefix test. The
        // loader's message may go on after the expected part, for instance with what it found in
        // place of the integer.
        EXPECT_EQ(run.errors.rfind(c.message, 0), 0u) << run.errors;
        EXPECT_FALSE(session.findWindow(kMainTitle, false).has_value());
    }
}
