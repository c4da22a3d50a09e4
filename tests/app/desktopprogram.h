#pragma once
// The real program on a desktop of its own: a private Xvfb, a real window manager with a dock or task
// bar (support/desktop.h), and the program started in a scratch folder, driven with real input and
// read back from the screen. Under a window manager the main window sits in a frame: its place as
// the program stores it is the frame's top-left corner.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "support/childprocess.h"
#include "support/desktop.h"
#include "support/tempdir.h"
#include "support/wait.h"
#include "support/xsession.h"
#include "support/xvfb.h"

namespace desktoptest {

namespace ts = testsupport;
using namespace std::chrono_literals;

inline const std::string kMainTitle = "Tintlifter 2.1";
inline constexpr std::uint32_t kTipsColour = 0xFFFF80;

// A length of the 96-dpi design at `dpi`: the nearest pixel, halves away from zero.
inline int scaled(int length, int dpi) {
    const long long twice = 2LL * length * dpi;
    const long long magnitude = ((twice < 0 ? -twice : twice) + 96) / 192;
    return static_cast<int>(twice < 0 ? -magnitude : magnitude);
}

inline std::string settingsDocument(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root " + attributes + "/>\n</CONFIG>\n";
}

// The raw value of attribute `key` in a document the program wrote; nothing when absent.
inline std::optional<std::string> storedValue(const std::string& document, const std::string& key) {
    const std::string start = " " + key + "=\"";
    const std::size_t at = document.find(start);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + start.size();
    return document.substr(from, document.find('"', from) - from);
}

class ProgramOnADesktop : public ::testing::Test {
protected:
    void TearDown() override {
        if (program && program->running()) program->killAndWait();
        program.reset();
        desktop.reset();
        session.reset();
        server.reset();
    }

    void startDesktop(const ts::XvfbOptions& screen, const ts::DesktopOptions& options = {}) {
        server = std::make_unique<ts::XvfbServer>(screen);
        session = std::make_unique<ts::XSession>(server->display());
        session->setRootBackground(kBackdrop);
        desktop = std::make_unique<ts::Desktop>(*server, options);
    }

    // Starts the program with the settings file the folder holds and waits until its main window
    // stands on the screen, drawn down to its tips line.
    void startProgram() {
        ts::ChildOptions options;
        options.argv = {TINTLIFTER_BINARY};
        options.cwd = dir.path();
        std::filesystem::create_directories(dir.file("home"));
        options.env = {{"DISPLAY", server->display()}, {"HOME", dir.file("home")}};
        options.stderrPath = dir.file("stderr");
        program = std::make_unique<ts::ChildProcess>(options);
        auto found = session->waitForWindow(kMainTitle, 20s);
        ASSERT_TRUE(found.has_value()) << ts::readFile(dir.file("stderr")) << desktop->log();
        window = *found;
        ASSERT_TRUE(ts::waitUntil([&] { return drawn(); }, 20s))
            << "the main window never drew its tips line";
    }

    // The close box, as the window manager sends it; the program ends with status 0.
    void closeProgram() {
        session->closeWindow(window);
        auto status = program->waitExit(20s);
        ASSERT_TRUE(status.has_value()) << "still running after the close box";
        EXPECT_EQ(*status, (ts::ExitStatus{0, 0})) << ts::readFile(dir.file("stderr"));
    }

    // The client area on the screen for a layout scaled to `dpi`: the foot of the window, under a menu
    // bar as high as its font makes it (GTK draws it into the window's own X window).
    ts::Rect clientArea(int dpi) {
        const ts::Rect whole = session->geometry(window);
        const int height = scaled(213, dpi);
        return ts::Rect{whole.x, whole.y + whole.height - height, whole.width, height};
    }
    // A point of the design's client area on the screen.
    std::array<int, 2> at(int x, int y, int dpi) {
        const ts::Rect client = clientArea(dpi);
        return {client.x + scaled(x, dpi), client.y + scaled(y, dpi)};
    }
    bool drawn() {
        try {
            const ts::Rect whole = session->geometry(window);
            const ts::Image foot = session->grab(ts::Rect{whole.x, whole.y + whole.height * 3 / 4, whole.width,
                                                          whole.height / 4});
            return foot.count(kTipsColour) > 0;
        } catch (const std::exception&) {
            return false;  // not on the screen yet
        }
    }
    // The window manager's frame around the main window: its place is the window's stored place.
    ts::Rect frame() { return session->geometry(session->topLevelOf(window)); }

    std::string settings() { return ts::readFile(dir.file("tintlifter.cfg")); }
    void writeSettings(const std::string& attributes) {
        std::ofstream(dir.file("tintlifter.cfg"), std::ios::binary) << settingsDocument(attributes);
    }

    static constexpr std::uint32_t kBackdrop = 0x336699;
    std::unique_ptr<ts::XvfbServer> server;
    std::unique_ptr<ts::XSession> session;
    std::unique_ptr<ts::Desktop> desktop;
    ts::TempDir dir{"tintlifter-desktop"};
    std::unique_ptr<ts::ChildProcess> program;
    Window window = 0;
};

}  // namespace desktoptest
