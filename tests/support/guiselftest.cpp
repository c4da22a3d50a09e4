// The GUI test main as the project's in-process suites use it: a GTK window on the process's own Xvfb.
#include <gtest/gtest.h>

#include "support/guitest.h"
#include "support/xsession.h"

#include <cmath>
#include <cstdlib>

#include <X11/keysym.h>
#include <gtk/gtk.h>

namespace ts = testsupport;
using namespace std::chrono_literals;

// Passes only when the process was started with a screen of 1366x768 at 96 across and 120 down.
// The two resolutions differ so that swapped axes would show.
TEST(GuiMain, ServerHasTheGeometryAndResolutionGivenInCMake) {
    ASSERT_NE(ts::guiServer(), nullptr);
    EXPECT_EQ(std::getenv("DISPLAY"), ts::guiServer()->display());
    GdkScreen* screen = gdk_screen_get_default();
    EXPECT_EQ(gdk_screen_get_width(screen), 1366);
    EXPECT_EQ(gdk_screen_get_height(screen), 768);
    // X reports the size in whole millimetres, so the quotient is seldom exact: 1366 px over 361
    // mm is 96.11, which rounds to 96.
    EXPECT_EQ(std::lround(gdk_screen_get_width(screen) * 25.4 / gdk_screen_get_width_mm(screen)), 96);
    EXPECT_EQ(std::lround(gdk_screen_get_height(screen) * 25.4 / gdk_screen_get_height_mm(screen)), 120);
}

TEST(GuiMain, GtkWindowIsSeenAndDrivenThroughTheSession) {
    // A second connection beside GDK's own, so what it reports is what the server holds and not
    // what GTK believes.
    ts::XSession session(ts::guiServer()->display());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "guimain self-test");
    gtk_window_move(GTK_WINDOW(window), 100, 80);
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 150);
    GdkColor red = {0, 0xFFFF, 0, 0};
    gtk_widget_modify_bg(window, GTK_STATE_NORMAL, &red);
    int presses = 0;
    gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
    // The plus sign turns the captureless lambda into a plain function pointer, which G_CALLBACK
    // can cast. The counter therefore travels as user data.
    g_signal_connect(window, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer n) -> gboolean {
                         ++*static_cast<int*>(n);
                         return TRUE;
                     }),
                     &presses);
    gtk_widget_show_all(window);

    std::optional<Window> found;
    // The predicate also stores the window it found. GTK has to be pumped meanwhile, since its own
    // events are handled only in this thread.
    ASSERT_TRUE(ts::pumpUntil([&] { return (found = session.findWindow("guimain self-test")).has_value(); }, 5s));
    EXPECT_EQ(session.geometry(*found), (ts::Rect{100, 80, 200, 150}));
    // A mapped window may not be painted yet, hence the wait. The point (200, 150) lies inside the
    // window, which spans 100 to 299 across and 80 to 229 down.
    ASSERT_TRUE(ts::pumpUntil([&] { return session.pixel(200, 150) == 0xFF0000; }, 5s));

    session.moveTo(150, 100);
    session.click(1);
    EXPECT_TRUE(ts::pumpUntil([&] { return presses == 1; }, 5s));
    gtk_widget_destroy(window);
}

TEST(GuiMain, RealKeyPressesTypeIntoAGtkEntry) {
    ts::XSession session(ts::guiServer()->display());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "typing");
    gtk_window_move(GTK_WINDOW(window), 300, 300);
    GtkWidget* entry = gtk_entry_new();
    gtk_container_add(GTK_CONTAINER(window), entry);
    int activated = 0;
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkEntry*, gpointer n) { ++*static_cast<int*>(n); }),
                     &activated);
    gtk_widget_show_all(window);
    std::optional<Window> found;
    ASSERT_TRUE(ts::pumpUntil([&] { return (found = session.findWindow("typing")).has_value(); }, 5s));
    // No window manager gives the focus; the test does.
    session.focus(*found);
    // The X focus is set on the server first and GTK learns of it by an event. Keys typed before
    // that could miss the entry.
    ASSERT_TRUE(ts::pumpUntil([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(window)); }, 5s));

    // The mixed case makes the session press and release Shift within one text.
    session.typeText("#Ff6600");
    session.keyTap(XK_Return);
    EXPECT_TRUE(ts::pumpUntil([&] { return activated == 1; }, 5s));
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "#Ff6600");
    // Control+A selects the whole text, so a single BackSpace must empty the entry.
    session.keyTap(XK_a, ts::Control);
    session.keyTap(XK_BackSpace);
    EXPECT_TRUE(ts::pumpUntil([&] { return *gtk_entry_get_text(GTK_ENTRY(entry)) == 0; }, 5s));
    gtk_widget_destroy(window);
}
