#include "frame.h"
#include "palette.h"
#include "pictures.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pictures {

namespace {

constexpr int kSize = 32;

constexpr EyedropperSize kCursorDropper{
    .tipRadius = 1.2,
    .taperLength = 7.5,
    .barrelHalf = 3.0,
    .barrelEnd = 20.0,
    .collarHalf = 4.7,
    .collarLength = 3.2,
    .bulbHalf = 4.9,
    .length = 39.6,
    .liquidLevel = 0,
};

// The shadow falls down and to the right, as from a light at the upper left.
const Vec kShadowOffset{1.0, 1.4};
constexpr double kShadowAlpha = 0.42;

std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y * kSize + x);
}

struct Drawn {
    std::vector<Rgba8> pixels;
    Shape silhouette;
    int visible;
};

// The dropper over a soft shadow that reaches `spread` pixels beyond its outline; the shadow
// keeps the cursor visible on dark and light screens alike.
Drawn drawPicker(double spread) {
    namespace pal = palette;
    const Vec tip{kPickerHotX + 0.5, kPickerHotY + 0.5};
    const Vec toward{30.5, 1.5};
    Shape outline = eyedropperOutline(tip, toward, kCursorDropper);
    Shape shadow = [outline](Vec p) { return outline(p - kShadowOffset); };
    Canvas canvas(kSize, kSize);
    canvas.fill(grow(shadow, spread), [&](Vec p) {
        double t = std::clamp((spread - shadow(p)) / (spread + 1.0), 0.0, 1.0);
        return rgb(0x000000, kShadowAlpha * t * t);
    });
    drawEyedropper(canvas, tip, toward, kCursorDropper,
                   {pal::glass, pal::glassEdge, pal::rubber, pal::rubberLight, pal::rubberEdge});
    Drawn d;
    d.silhouette = unite(outline, grow(shadow, spread));
    d.pixels = canvas.pixels();
    // Slightly see-through: full coverage becomes the cursor's highest alpha.
    for (Rgba8& p : d.pixels) p.a = static_cast<std::uint8_t>((p.a * kPickerMaxAlpha + 127) / 255);
    d.visible =
        static_cast<int>(std::count_if(d.pixels.begin(), d.pixels.end(), [](const Rgba8& p) { return p.a > 0; }));
    return d;
}

}  // namespace

std::vector<Rgba8> drawPickerPixels() {
    // The narrowest shadow that brings the count to at least the wanted one; a fixed number of
    // halvings keeps the result the same on every run.
    double thin = 0.0, thick = 4.0;
    if (drawPicker(thick).visible < kPickerVisiblePixels)
        throw std::logic_error("the picker cursor's widest shadow is too small for its pixel count");
    for (int i = 0; i < 20; ++i) {
        double mid = (thin + thick) / 2;
        (drawPicker(mid).visible >= kPickerVisiblePixels ? thick : thin) = mid;
    }
    Drawn drawn = drawPicker(thick);
    std::vector<Rgba8>& pixels = drawn.pixels;
    const Shape& silhouette = drawn.silhouette;

    auto distance = [&](std::size_t i) {
        int x = static_cast<int>(i) % kSize;
        int y = static_cast<int>(i) / kSize;
        return silhouette(Vec{x + 0.5, y + 0.5});
    };
    std::vector<std::size_t> order(pixels.size());
    std::iota(order.begin(), order.end(), 0);
    const std::size_t hot = at(kPickerHotX, kPickerHotY);

    // The edge is evened out to the exact count: the faintest pixels go first, the farthest out
    // of equally faint ones before the others.
    int visible = drawn.visible;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (pixels[a].a != pixels[b].a) return pixels[a].a < pixels[b].a;
        return distance(a) > distance(b);
    });
    for (std::size_t i : order) {
        if (visible == kPickerVisiblePixels) break;
        if (pixels[i].a == 0 || i == hot) continue;
        pixels[i] = {};
        --visible;
    }
    if (visible != kPickerVisiblePixels) throw std::logic_error("the picker cursor cannot reach its pixel count");
    return pixels;
}

}  // namespace pictures
