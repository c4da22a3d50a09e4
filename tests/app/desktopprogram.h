#pragma once
// The real program on a desktop of its own: a private Xvfb, a real window manager with a dock or task
// bar (support/desktop.h), and the program started in a scratch folder, driven with real input and
// read back from the screen. Under a window manager the main window sits in a frame: its place as
// the program stores it is the frame's top-left corner.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "support/desktop.h"
#include "tests/fixtures/runningprogram.h"
#include "tests/fixtures/settingsfiles.h"

namespace desktoptest {

namespace ts = testsupport;
using namespace std::chrono_literals;

inline constexpr std::uint32_t kTipsColour = 0xFFFF80;

class ProgramOnADesktop : public EndToEndTest {
protected:
    void TearDown() override {
        if (program && program->running()) program->killAndWait();
        program.reset();
        desktop.reset();
        EndToEndTest::TearDown();
    }

    void startDesktop(const ts::XvfbOptions& screen, const ts::DesktopOptions& options = {}) {
        startServer(screen);
        desktop = std::make_unique<ts::Desktop>(*server, options);
    }

    // Starts the program with the settings file the folder holds and waits until its main window
    // stands on the screen, drawn down to its tips line.
    void startProgram() {
        EndToEndTest::startProgram();
        ASSERT_TRUE(ts::waitUntil([&] { return drawn(); }, 20s))
            << "the main window never drew its tips line" << desktop->log();
    }

    // Closes the main window through the window manager, as its close button does, so that the
    // program has heard of every move the window manager made before it is asked to close.
    void closeProgram() {
        session->closeThroughWindowManager(window);
        const auto status = program->waitExit(15s);
        ASSERT_TRUE(status.has_value()) << "still running after the window manager closed it";
        EXPECT_EQ(*status, (ts::ExitStatus{0, 0})) << program->output();
    }

    // The client area on the screen for a layout scaled to `dpi`.
    ts::Rect clientArea(int dpi) { return program->clientArea(dpi); }
    // A point of the design's client area on the screen.
    std::array<int, 2> at(int x, int y, int dpi) {
        const ts::Rect client = clientArea(dpi);
        return {client.x + scaled(x, dpi), client.y + scaled(y, dpi)};
    }
    bool drawn() {
        try {
            const ts::Rect whole = session->geometry(window);
            const ts::Image foot =
                session->grab(ts::Rect{whole.x, whole.y + whole.height * 3 / 4, whole.width, whole.height / 4});
            return foot.count(kTipsColour) > 0;
        } catch (const std::exception&) {
            return false;  // not on the screen yet
        }
    }
    // The window manager's frame around the main window: its place is the window's stored place.
    ts::Rect frame() { return session->geometry(session->topLevelOf(window)); }

    std::string settings() { return ts::readFile(dir.file("tintlifter.cfg")); }
    void writeSettings(const std::string& attributes) {
        ts::writeFile(dir.file("tintlifter.cfg"), settingsDocument(attributes));
    }

    std::unique_ptr<ts::Desktop> desktop;
};

}  // namespace desktoptest
