#pragma once
// The real program on a desktop of its own: a private Xvfb, a real window manager with a dock or task
// bar (support/desktop.h), and the program started in a scratch folder, driven with real input and
// read back from the screen. Under a window manager the main window sits in a frame: its place as
// the program stores it is the frame's top-left corner.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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
        options.env = {{"DISPLAY", server->display()}, {"HOME", dir.file("home")}};
        options.stderrPath = dir.file("stderr");
        program = std::make_unique<ts::ChildProcess>(options);
        auto found = session->waitForWindow(kMainTitle, 20s);
        ASSERT_TRUE(found.has_value()) << ts::readFile(dir.file("stderr")) << desktop->log();
        window = *found;
        ASSERT_TRUE(ts::waitUntil([&] { return clientArea().height > 0 && drawn(); }, 20s))
            << "the main window never drew its tips line";
    }

    // The close box, as the window manager sends it; the program ends with status 0.
    void closeProgram() {
        session->closeWindow(window);
        auto status = program->waitExit(20s);
        ASSERT_TRUE(status.has_value()) << "still running after the close box";
        EXPECT_EQ(*status, (ts::ExitStatus{0, 0})) << ts::readFile(dir.file("stderr"));
    }

    // The client area under the menu bar, on the screen: GTK gives it an X window of its own at the
    // bottom of the main window, across its whole width.
    ts::Rect clientArea() {
        try {
            const ts::Rect whole = session->geometry(window);
            for (Window child : session->children(window)) {
                const ts::Rect area = session->geometry(child);
                if (area.width == whole.width && area.y + area.height == whole.y + whole.height && area.y > whole.y)
                    return area;
            }
        } catch (const std::runtime_error&) {
            // the window went while we looked
        }
        return {};
    }
    bool drawn() {
        const ts::Rect client = clientArea();
        if (client.height <= 0) return false;
        const ts::Image bottom = session->grab(ts::Rect{client.x, client.y + client.height * 3 / 4, client.width,
                                                        client.height / 4});
        return bottom.count(kTipsColour) > 0;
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
