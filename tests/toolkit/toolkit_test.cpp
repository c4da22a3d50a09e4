// Modal runs, popup menus and hints of the toolkit.
#include "tests/fixtures/mainwindow.h"

#include "support/xsession.h"

#include "toolkit/controls/image.h"
#include "toolkit/controls/shape.h"
#include "toolkit/core/component.h"
#include "toolkit/core/events.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/modalresult.h"
#include "toolkit/menus/menu.h"
#include "toolkit/menus/menuitem.h"
#include "toolkit/services/seams.h"
#include "toolkit/services/timer.h"
#include <functional>

namespace ts = testsupport;

namespace {

// Gives a test a shown main form and a dialog that is still hidden. Ownership runs from the main
// form to the dialog and on to the timer, so the fixture deletes none of them itself and leaves
// the cleanup to releaseApplication.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshApplication();
        // Created first, and the tests below rely on it being the main form: closing it ends the
        // application.
        Application->CreateForm(mainForm);
        mainForm->SetBounds(20, 20, 300, 200);
        mainForm->Show();
        dialog = new TForm(mainForm);
        dialog->SetBounds(100, 100, 200, 100);
        timer = new TTimer(dialog);
        timer->SetInterval(20);
    }
    void TearDown() override { releaseApplication(); }
    TForm* mainForm = nullptr;
    TForm* dialog = nullptr;
    TTimer* timer = nullptr;
};

}  // namespace

TEST_F(ToolkitTest, ModalFormRunsANestedLoopWithTimersTickingUntilItsResultIsSet) {
    int ticks = 0;
    bool modalWhileTicking = false, mainInsensitive = false;
    // Runs inside the loop that ShowModal starts. The two flags are overwritten on each tick, so
    // they end up describing the third one, when the dialog has had time to appear.
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        modalWhileTicking =
            dialog->Modal() && gtk_window_get_modal(dialog->WindowWidget()) && gtk_widget_get_mapped(dialog->Widget());
        // A modal window holds the input: the main window's widgets do not get it.
        mainInsensitive = gtk_grab_get_current() == dialog->Widget();
        // Setting the result is what ends the loop; a count of exactly 3 afterwards shows that no
        // further tick got in.
        if (ticks == 3) dialog->SetModalResult(mrOK);
    };
    std::vector<TCloseAction> closes;
    dialog->OnClose = [&](TObject*, TCloseAction& action) { closes.push_back(action); };
    EXPECT_EQ(dialog->ShowModal(), mrOK);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(modalWhileTicking);
    EXPECT_TRUE(mainInsensitive);
    // Ending the run through the result still asks the close handler, once, with hiding as the
    // proposed action.
    EXPECT_EQ(closes, (std::vector<TCloseAction>{caHide}));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->Modal());
    EXPECT_FALSE(gtk_window_get_modal(dialog->WindowWidget()));
    EXPECT_FALSE(Application->Terminated());
}

// Nothing that waits in the loop comes before it, not even what runs ahead of GTK's own redraws.
TEST_F(ToolkitTest, AModalFormIsPaintedBeforeItsLoopHandlesAnything) {
    auto* image = new TImage(dialog);
    image->SetParent(dialog);
    // Covers the dialog's whole 200 x 100 area, so a paint of the form reaches this handler.
    image->SetBounds(0, 0, 200, 100);
    int paints = 0;
    image->OnPaint = [&](TObject*) { ++paints; };
    // The idle callback is a plain C function with one pointer, so what it needs travels in this
    // struct. A paintsThen of -1 means it did not run, 0 that it ran ahead of the painting. The
    // struct may live on the stack because ShowModal returns only after the callback has set the
    // result.
    struct First {
        int* paints;
        TForm* dialog;
        int paintsThen = -1;
    } first{&paints, dialog};
    // In GLib a lower number runs earlier, and G_PRIORITY_HIGH lies below the priority of GDK's
    // redraws. A paint left to the loop would therefore come after this callback.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto* f = static_cast<First*>(data);
            f->paintsThen = *f->paints;
            f->dialog->SetModalResult(mrOK);
            return FALSE;
        },
        &first, nullptr);
    EXPECT_EQ(dialog->ShowModal(), mrOK);
    EXPECT_EQ(first.paintsThen, 1);
}

TEST_F(ToolkitTest, CloseOnAModalFormAnswersCancelUnlessItsCloseHandlerRefuses) {
    int ticks = 0;
    // The first tick's Close is refused with caNone, so the run goes on; the second tick's Close
    // keeps the proposed action and ends it with mrCancel. That makes two ticks and two closes.
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        dialog->Close();
    };
    int closes = 0;
    dialog->OnClose = [&](TObject*, TCloseAction& action) {
        if (++closes == 1) action = caNone;
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ((std::array{ticks, closes}), (std::array{2, 2}));
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
}

// Another client destroys the native windows: a modal run ends as if closed, the main window's
// end ends the application.
TEST_F(ToolkitTest, WindowsDestroyedByAnotherClientEndTheirModalRunAndTheApplication) {
    ts::XSession session(ts::guiServer()->display());
    timer->OnTimer = [&](TObject*) {
        // Ticks may come before the window is on the screen; those return and leave the work to a
        // later one.
        if (!gtk_widget_get_mapped(dialog->Widget())) return;
        // Stops further ticks first, so the window is destroyed only once.
        timer->SetEnabled(false);
        XDestroyWindow(session.display(), xWindowOf(dialog->Widget()));
        session.sync();
    };
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->Modal());
    EXPECT_FALSE(Application->Terminated());

    XDestroyWindow(session.display(), xWindowOf(mainForm->Widget()));
    session.sync();
    // The news of the destroyed window arrives as an event, so the loop has to be pumped before
    // the application can react.
    EXPECT_TRUE(ts::pumpUntil([] { return Application->Terminated(); }, 5s));
}

TEST_F(ToolkitTest, ModalSeamAnswersWithoutAWindow) {
    int asked = 0;
    // With this hook set, ShowModal hands the form over and returns the hook's answer, which lets
    // a test decide a dialog without running a loop.
    Seams().ShowModal = [&](TForm& form) {
        ++asked;
        EXPECT_EQ(&form, dialog);
        return mrYes;
    };
    EXPECT_EQ(dialog->ShowModal(), mrYes);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(gtk_widget_get_mapped(dialog->Widget()));
}

TEST_F(ToolkitTest, NonMainFormHidesOnCloseAndTheMainFormEndsTheApplication) {
    dialog->Show();
    // Starts at a value the main form is not expected to propose, so caFree below must come from
    // the close itself.
    TCloseAction mainAction = caNone;
    mainForm->OnClose = [&](TObject*, TCloseAction& action) { mainAction = action; };
    dialog->Close();
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(Application->Terminated());
    mainForm->Close();
    EXPECT_EQ(mainAction, caFree);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ToolkitTest, PopupMenuOpensAtThePointersScreenPosition) {
    auto* menu = new TPopupMenu(mainForm);
    auto* item = new TMenuItem(mainForm);
    item->SetCaption("&Copy");
    menu->Add(item);
    int closes = 0;
    menu->OnClose = [&](TObject*) { ++closes; };
    ts::XSession session(ts::guiServer()->display());
    session.moveTo(300, 400);
    // The pointer must have arrived before Popup reads its position.
    session.sync();
    menu->Popup();
    // The menu widget sits inside a window of its own, and that window is what gets mapped and
    // placed.
    GtkWidget* popup = gtk_widget_get_toplevel(menu->Widget());
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(popup) != 0; }, 5s));
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(popup), &x, &y);
    EXPECT_EQ((std::array{x, y}), (std::array{300, 400}));
    EXPECT_EQ((std::array{menu->PopupX(), menu->PopupY()}), (std::array{300, 400}));
    menu->Close();
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(popup) == 0; }, 5s));
    // Read once the popup is off the screen, so a second notification sent while it was being
    // hidden would be counted too.
    EXPECT_EQ(closes, 1);
}

TEST_F(ToolkitTest, HintIsTheTooltipOnlyWhileShowHintIsOn) {
    auto* shape = new TShape(mainForm);
    shape->SetParent(mainForm);
    // GTK returns a copy that the caller frees, or null without a tooltip, which reads as an empty
    // string here.
    auto tooltip = [&]() -> std::string {
        gchar* text = gtk_widget_get_tooltip_text(shape->Widget());
        std::string result = text ? text : "";
        g_free(text);
        return result;
    };
    // The hint is kept while hints are off: turning them on brings it up without setting it again,
    // and a change made while they are on shows at once.
    shape->SetHint("#FF6600 Orange");
    EXPECT_EQ(tooltip(), "");
    shape->SetShowHint(true);
    EXPECT_EQ(tooltip(), "#FF6600 Orange");
    shape->SetHint("#FF6600 Sunset");
    EXPECT_EQ(tooltip(), "#FF6600 Sunset");
    shape->SetShowHint(false);
    EXPECT_EQ(tooltip(), "");
}

TEST_F(ToolkitTest, ShapeShowsItsBrushAndItsDottedSelectionOutline) {
    auto* shape = new TShape(mainForm);
    shape->SetParent(mainForm);
    shape->SetBounds(10, 10, 25, 24);
    shape->SetShape(stRoundRect);
    // TColor holds blue, green and red from the high byte down, so 0x0066FF reads as 0xFF6600 in
    // the session's red-first pixels.
    shape->Brush().SetColor(0x0066FF);  // #FF6600
    shape->Pen().SetStyle(psClear);
    shape->Pen().SetWidth(2);
    ts::XSession session(ts::guiServer()->display());
    auto pixel = [&](int x, int y) {
        TPoint at = shape->ClientToScreen(TPoint{x, y});
        return session.pixel(at.X, at.Y);
    };
    ASSERT_TRUE(ts::pumpUntil([&] { return pixel(12, 12) == 0xFF6600; }, 5s));
    EXPECT_EQ(pixel(1, 12), 0xFF6600u);  // no outline: the brush reaches the edge
    shape->Pen().SetStyle(psDot);
    // A dotted outline: some edge pixels turn to the pen's black, the inside keeps the brush.
    ASSERT_TRUE(ts::pumpUntil(
        [&] {
            int black = 0;
            for (int x = 4; x < 20; ++x) black += pixel(x, 0) == 0x000000 || pixel(x, 1) == 0x000000;
            return black >= 4 && black <= 12;
        },
        5s));
    EXPECT_EQ(pixel(12, 12), 0xFF6600u);
}

TEST_F(ToolkitTest, WindowClosedWithCaFreeIsFreedOnceItsHandlerHasReturned) {
    dialog->Show();
    dialog->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    // Counted with the dialog still among the components. The count must hold right after Close,
    // because the form cannot be freed while its own handler is on the stack, and drop by one when
    // the loop runs. The dialog must not be touched after that.
    int owned = mainForm->ComponentCount();
    dialog->Close();
    EXPECT_EQ(mainForm->ComponentCount(), owned);
    EXPECT_FALSE(dialog->Visible());
    ASSERT_TRUE(ts::pumpUntil([&] { return mainForm->ComponentCount() == owned - 1; }, 5s));
    EXPECT_FALSE(Application->Terminated());
}

// One way of configuring the form before it is shown, and whether the server should then fill its
// background. The name becomes part of the test's name.
struct EraseCase {
    const char* name;
    std::function<void(TForm&)> setUp;
    bool erases;
};

class EraseBackgroundTest : public ToolkitTest, public ::testing::WithParamInterface<EraseCase> {};

// Uncovered while the program handles no events, a window shows what the server fills in alone.
TEST_P(EraseBackgroundTest, TheServerFillsAnUncoveredWindowOnlyWhenItErasesItsBackground) {
    GetParam().setUp(*dialog);
    dialog->Show();
    ts::XSession session(ts::guiServer()->display());
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_widget_get_mapped(dialog->Widget()) != 0; }, 5s));
    // Finishes the pending redraws. From here on no events are pumped, so the program cannot
    // repaint and hide what the server did.
    ts::pumpEvents();
    constexpr std::uint32_t coverColour = 0xFF00FF;
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = coverColour;  // the server is 24-bit
    // Covers 120 to 169 across and 110 to 159 down, inside the dialog's 200 x 100 at 100, 100. The
    // sampled point 140, 130 lies in both.
    Window cover = XCreateWindow(session.display(), session.root(), 120, 110, 50, 50, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(session.display(), cover);
    session.sync();
    ASSERT_EQ(session.pixel(140, 130), coverColour);
    XDestroyWindow(session.display(), cover);
    session.sync();
    // A window with a background is filled by the server as soon as it is uncovered. Without one
    // the old pixels stay, so the cover's colour remains although the cover is gone.
    if (GetParam().erases)
        EXPECT_NE(session.pixel(140, 130), coverColour);
    else
        EXPECT_EQ(session.pixel(140, 130), coverColour);
}

INSTANTIATE_TEST_SUITE_P(Cases, EraseBackgroundTest,
                         ::testing::Values(EraseCase{"ByDefault", [](TForm&) {}, true},
                                           EraseCase{"Off", [](TForm& form) { form.SetEraseBackground(false); }, false},
                                           EraseCase{"OffAndStillOffAfterTheStyleChanged",
                                                     [](TForm& form) {
                                                         form.SetEraseBackground(false);
                                                         // Creates the native window first, so that the style
                                                         // change below acts on a live window. Such a change
                                                         // makes GTK set the window's background again, which
                                                         // must not undo the setting.
                                                         form.HandleNeeded();
                                                         GdkColor red{0, 0xFFFF, 0, 0};
                                                         gtk_widget_modify_bg(form.Widget(), GTK_STATE_NORMAL, &red);
                                                     },
                                                     false},
                                           EraseCase{"OffThenOnAgain",
                                                     [](TForm& form) {
                                                         form.SetEraseBackground(false);
                                                         // With the native window already there, switching on
                                                         // again has to reach that window and not just a
                                                         // stored flag.
                                                         form.HandleNeeded();
                                                         form.SetEraseBackground(true);
                                                     },
                                                     true}),
                         [](const auto& param) { return std::string(param.param.name); });
