#include "support/guitest.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace testsupport {

namespace {
std::unique_ptr<XvfbServer> server;
}

XvfbServer* guiServer() { return server.get(); }

void pumpEvents() {
    gdk_flush();
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
    // What the handlers asked of the server (maps, moves, grabs, focus) is only flushed so far; input
    // the test sends next through its own connection must not overtake it.
    gdk_flush();
}

bool pumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pumpEvents();
        if (pred()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        g_usleep(1000);
    }
}

int runGuiTests(int argc, char** argv, const XvfbOptions& options) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    }
    testing::InitGoogleTest(&argc, argv);
    if (listing) {
        return RUN_ALL_TESTS();
    }
    try {
        server = std::make_unique<XvfbServer>(options);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    setenv("DISPLAY", server->display().c_str(), 1);
    gtk_init(&argc, &argv);
    int rc = RUN_ALL_TESTS();
    // Static destructors that still talk to GDK would find the server gone and end the process with
    // an I/O error, so leave at once with the tests' result.
    std::cout.flush();
    std::cerr.flush();
    server.reset();
    std::_Exit(rc);
}

}  // namespace testsupport

int main(int argc, char** argv) {
    testsupport::XvfbOptions options;
    try {
        if (const char* spec = std::getenv("TESTSUPPORT_XVFB"); spec && *spec) {
            testsupport::parseXvfbSpec(spec, options);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    return testsupport::runGuiTests(argc, argv, options);
}
