/*
 * Drives the ways out of the main window and its website item the way a user would, through GTK
 * signals and requests to the X window. The closing test runs once for each CloseWay. It first
 * closes while the file size limit makes saving the settings fail, so the window has to stay, and
 * then closes again without the limit, which ends the application. The error list is shared by
 * both steps, so the last count shows that only the first close failed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include "buildsettings/buildsettings.h"
#include "support/childprocess.h"
#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "tests/fixtures/program.h"
#include "toolkit/forms/application.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;
namespace ts = testsupport;

namespace {

// While it lives, files cannot grow past a few bytes: the settings file's write fails half-way.
class TinyFiles {
public:
    TinyFiles() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tiny = saved_;
        tiny.rlim_cur = 64;
        // The signal is ignored before the limit drops. By default SIGXFSZ ends the process, while
        // an ignored one lets the write return an error that the program can report.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    ~TinyFiles() {
        // Only the soft limit was lowered, so it may be raised again. It goes back before the
        // signal handling does, so a write in between cannot end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

struct CloseWay {
    const char* name;
    std::function<void(ts::XSession&)> close;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const CloseWay& way, std::ostream* out) {
    *out << way.name;
}

// As the menu bar does when the item is chosen: through the item's own GTK signal.
void choose(TMenuItem* item) {
    gtk_menu_item_activate(GTK_MENU_ITEM(item->Widget()));
}

class Closing : public Program, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(Closing, RunsTheCloseHandlerWhichWritesTheSettingsOrKeepsTheWindowOpenOnFailure) {
    answerErrorDialogs();
    showMainWindow();
    {
        TinyFiles tiny;
        GetParam().close(*session);
        // A failed assertion returns from the test, and the destructor of `tiny` still lifts the
        // limit.
        ASSERT_TRUE(ts::pumpUntil([&] { return !errors.empty(); }, 5s)) << "the close handler did not run";
    }
    EXPECT_NE(errors[0].find("tintlifter.cfg"), std::string::npos) << errors[0];
    EXPECT_TRUE(FrmMain->Visible()) << "the window stays open";
    EXPECT_FALSE(Application->Terminated());

    GetParam().close(*session);
    ASSERT_TRUE(ts::pumpUntil([] { return Application->Terminated(); }, 5s));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ts::readFile("tintlifter.cfg"),
              ts::readFile(std::string(TINTLIFTER_TEST_DATA) + "/propstorage/factory_settings.cfg"));
}

INSTANTIATE_TEST_SUITE_P(QuitAndCloseBox, Closing,
                         ::testing::Values(CloseWay{"FileQuit", [](ts::XSession&) { choose(FrmMain->MnuQuit); }},
                                           CloseWay{"CloseBox",
                                                    [](ts::XSession& session) {
                                                        session.closeWindow(
                                                            GDK_WINDOW_XID(gtk_widget_get_window(FrmMain->Widget())));
                                                    }}),
                         [](const ::testing::TestParamInfo<CloseWay>& way) { return std::string(way.param.name); });

using VisitWebsite = Program;

TEST_F(VisitWebsite, OpensTheProductPageAndNothingElse) {
    FakeBrowser browser;
    choose(FrmMain->MnuVisitWebsite);
    EXPECT_EQ(browser.Launched(), 1);
    ASSERT_TRUE(ts::pumpUntil([&] { return browser.Starts().size() == 1; }, 5s));
    EXPECT_EQ(browser.Starts()[0], std::string(BuildSettings.WebsiteUrl) + "\n");
    EXPECT_FALSE(Application->Terminated());
}

}  // namespace
