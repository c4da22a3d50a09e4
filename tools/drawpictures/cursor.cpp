#include "frame.h"
#include "palette.h"
#include "pictures.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace pictures {

namespace {

constexpr int kSize = 32;

constexpr EyedropperSize kCursorDropper{
    .tipRadius = 1.2,
    .taperLength = 7.0,
    .barrelHalf = 2.9,
    .barrelEnd = 20.0,
    .collarHalf = 4.6,
    .collarLength = 3.4,
    .bulbHalf = 4.7,
    .length = 39.5,
    .liquidLevel = 0,
};

std::size_t at(int x, int y) { return static_cast<std::size_t>(y * kSize + x); }

} // namespace

std::vector<Rgba8> DrawPickerPixels()
{
    namespace pal = palette;
    Canvas canvas(kSize, kSize);
    const Vec tip{kPickerHotX + 0.5, kPickerHotY + 0.5};
    Shape silhouette = DrawEyedropper(canvas, tip, {30.5, 1.5}, kCursorDropper,
                                      {pal::glass, pal::glassEdge, pal::rubber, pal::rubberLight, pal::rubberEdge});
    std::vector<Rgba8> pixels = canvas.Pixels();

    // Slightly see-through: full coverage becomes the cursor's highest alpha.
    for (Rgba8& p : pixels)
        p.a = static_cast<std::uint8_t>((p.a * kPickerMaxAlpha + 127) / 255);

    auto distance = [&](std::size_t i) {
        int x = static_cast<int>(i) % kSize;
        int y = static_cast<int>(i) / kSize;
        return silhouette(Vec{x + 0.5, y + 0.5});
    };
    std::vector<std::size_t> order(pixels.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t hot = at(kPickerHotX, kPickerHotY);

    // The edge is evened out to the exact count: the faintest pixels go first, and if the
    // shape came out too small, the nearest transparent ones join it with the colour of a neighbour.
    auto visible = static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](const Rgba8& p) { return p.a > 0; }));
    if (visible > kPickerVisiblePixels) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (pixels[a].a != pixels[b].a)
                return pixels[a].a < pixels[b].a;
            return distance(a) > distance(b);
        });
        for (std::size_t i : order) {
            if (visible == kPickerVisiblePixels)
                break;
            if (pixels[i].a == 0 || i == hot)
                continue;
            pixels[i] = {};
            --visible;
        }
    } else if (visible < kPickerVisiblePixels) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
        std::vector<Rgba8> before = pixels;
        for (std::size_t i : order) {
            if (visible == kPickerVisiblePixels)
                break;
            if (pixels[i].a != 0)
                continue;
            int x = static_cast<int>(i) % kSize;
            int y = static_cast<int>(i) / kSize;
            Rgba8 best{};
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && before[at(nx, ny)].a > best.a)
                    best = before[at(nx, ny)];
            }
            if (best.a == 0)
                best = {0x56, 0x68, 0x7A, 0};
            best.a = 8;
            pixels[i] = best;
            ++visible;
        }
    }
    return pixels;
}

} // namespace pictures
