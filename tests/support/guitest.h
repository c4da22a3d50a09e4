#pragma once
// For in-process GUI test executables: link `testsupport_guimain` instead of GTest::gtest_main. Its
// main() starts one XvfbServer for the whole process, sets DISPLAY, calls gtk_init and runs the tests.
// The server's geometry and resolution come from one environment variable, set per test in CMake:
//   TESTSUPPORT_XVFB=WxHxD[@DPI][/F] e.g. 1366x768x24, 1920x1080x24@120, 1920x1080x24@96x120 (across x down),
//                                    1920x1080x24@96/144 (the desktop's font resolution, Xft.dpi, at 144)
// (default 1920x1080x24 at 96 dpi). testsupport_gui_tests(<target> [SCREEN WxHxD] [DPI N|NxM|N/F])
// in tests/support/CMakeLists.txt does the gtest_discover_tests call with it. Listing the tests
// (--gtest_list_tests) starts no server.

#include "support/xvfb.h"

#include <chrono>
#include <functional>

namespace testsupport {

// The server of this process (started by the GUI main); nullptr before it starts.
XvfbServer* guiServer();

// Runs the GTK main loop's pending events, after an XSync of GDK's connection so that input sent
// through another connection has arrived, and syncs again afterwards, so that the server has carried
// out every request the handlers made before the test's next input reaches it. What the handlers'
// requests bring back (a popup mapped, a dialog shown) may still be on its way: wait with pumpUntil.
void pumpEvents();
// Pumps events until `pred` holds or the timeout passes; returns the last result of `pred`.
bool pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);

// For an executable with its own main(): start the server, set DISPLAY, gtk_init, RUN_ALL_TESTS.
int runGuiTests(int argc, char** argv, const XvfbOptions& options);

}  // namespace testsupport
