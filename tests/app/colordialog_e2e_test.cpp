// The real colour dialog of the running program: opened by "Pick Color", answered with real input,
// read back from the screen.
#include <X11/keysym.h>

#include <optional>
#include <utility>

#include "tests/fixtures/runningprogram.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

constexpr int kPickColorX = 300, kPickColorY = 64;
// The window's custom colours as the dialog's palette shows them, #RRGGBB.
constexpr std::uint32_t kPalette[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                        0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,
                                        0x00FFFF, 0xFFFFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4};

class ColourDialogProgram : public EndToEndTest {
protected:
    void SetUp() override {
        startServer();
        startProgram();
        client = program->clientArea();
        ASSERT_TRUE(ts::waitUntil([&] { return panel() == 0x000000; }, 10s));
    }
    void TearDown() override {
        if (window) {
            closeProgram();
            EXPECT_EQ(program->output(), "");
        }
        EndToEndTest::TearDown();
    }
    std::uint32_t panel() { return program->panelPixel(); }
    // Clicks "Pick Color" and waits for the dialog to be drawn.
    ts::Rect openDialog() {
        session->focus(window);
        session->moveTo(client.x + kPickColorX, client.y + kPickColorY);
        session->click(1);
        auto found = session->waitForWindow("Choose a color", 10s);
        EXPECT_TRUE(found.has_value());
        if (!found) return {};
        dialog = *found;
        const ts::Rect d = session->geometry(dialog);
        EXPECT_TRUE(ts::waitUntil([&] { return session->grab(d).count(0xA6CAF0) > 50; }, 10s)) << "no palette";
        return d;
    }
    // The middle of the palette swatch of this colour.
    std::optional<std::pair<int, int>> swatch(const ts::Rect& d, std::uint32_t rgb) {
        const ts::Image image = session->grab(d);
        long sx = 0, sy = 0, n = 0;
        for (int y = d.height / 2; y < image.height; ++y)
            for (int x = d.width / 3; x < image.width; ++x)
                if (image.at(x, y) == rgb) sx += x, sy += y, ++n;
        if (n < 50) return std::nullopt;
        return std::pair{d.x + static_cast<int>(sx / n), d.y + static_cast<int>(sy / n)};
    }
    // Pixels of this colour in the dialog's sample of its current colour (lower left).
    int sample(const ts::Rect& d, std::uint32_t rgb) {
        const ts::Image image = session->grab({d.x, d.y + d.height * 2 / 3, d.width / 3, d.height / 3});
        return static_cast<int>(image.count(rgb));
    }
    bool dialogGone() { return !session->findWindow("Choose a color").has_value(); }

    Window dialog = 0;
    ts::Rect client;
};

}  // namespace

TEST_F(ColourDialogProgram, ShowsTheCustomColoursAsItsPaletteAndTheChoiceOnOkBecomesTheCurrentColour) {
    const ts::Rect d = openDialog();
    const ts::Image shown = session->grab(d);
    for (std::uint32_t rgb : kPalette) EXPECT_GT(shown.count(rgb), 50u) << std::hex << rgb;

    auto sky = swatch(d, 0xA6CAF0);
    ASSERT_TRUE(sky.has_value());
    session->moveTo(sky->first, sky->second);
    session->click(1);
    session->keyTap(XK_o, ts::Alt);  // "_OK"
    ASSERT_TRUE(ts::waitUntil([&] { return dialogGone(); }, 10s));
    EXPECT_TRUE(ts::waitUntil([&] { return panel() == 0xA6CAF0; }, 5s)) << std::hex << panel();
}

TEST_F(ColourDialogProgram, CancelOrEscapeLeavesTheCurrentColour) {
    for (unsigned modifiers : {unsigned{ts::Alt}, 0u}) {
        const ts::Rect d = openDialog();
        // The dialog opens on the current colour: its sample (former | chosen), left of the palette, is black.
        EXPECT_TRUE(ts::waitUntil([&] { return sample(d, 0x000000) > 2000; }, 5s)) << "opened on another colour";
        auto red = swatch(d, 0xFF0000);
        ASSERT_TRUE(red.has_value());
        session->moveTo(red->first, red->second);
        session->click(1);
        EXPECT_TRUE(ts::waitUntil([&] { return sample(d, 0xFF0000) > 1000; }, 5s)) << "the click chose nothing";
        session->keyTap(modifiers ? XK_c : XK_Escape, modifiers);  // "_Cancel", or Escape
        ASSERT_TRUE(ts::waitUntil([&] { return dialogGone(); }, 10s));
    }
    const ts::Rect d = openDialog();
    EXPECT_TRUE(ts::waitUntil([&] { return sample(d, 0x000000) > 2000; }, 5s));
    session->keyTap(XK_Escape);
    ASSERT_TRUE(ts::waitUntil([&] { return dialogGone(); }, 10s));
    EXPECT_TRUE(ts::waitUntil([&] { return panel() == 0x000000; }, 5s)) << std::hex << panel();
}
