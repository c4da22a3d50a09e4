/*
 * Turns shapes given as distance functions into antialiased RGBA pixels. The shape functions
 * return closures that can be nested, and nothing is computed until Canvas::fill calls them at 256
 * points in each pixel. The share of points inside scales the paint's alpha, and blend composites
 * the result into a buffer of premultiplied doubles. pixels() finally divides the alpha out again
 * and rounds to bytes, so rounding happens once, however many layers were drawn.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pictures {

namespace {

// Sub-samples per pixel along each axis; 16 x 16 gives 256 coverage steps.
constexpr int kSamples = 16;

double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
double length(Vec a) {
    return std::sqrt(dot(a, a));
}

double segmentDistance(Vec p, Vec a, Vec b) {
    Vec pa = p - a;
    Vec ba = b - a;
    double len2 = dot(ba, ba);
    // Clamping keeps the nearest point between the two ends, which gives capsules and strokes
    // their round caps. When a and b coincide, t is 0 and the distance is to that single point.
    double t = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
    return length(pa - ba * t);
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

Shape circle(Vec centre, double radius) {
    return [=](Vec p) { return length(p - centre) - radius; };
}

Shape ellipse(Vec centre, double rx, double ry) {
    // Close to the true distance near the edge, which is all coverage needs.
    return [=](Vec p) {
        Vec q = p - centre;
        double k0 = std::sqrt(q.x * q.x / (rx * rx) + q.y * q.y / (ry * ry));
        double k1 = std::sqrt(q.x * q.x / (rx * rx * rx * rx) + q.y * q.y / (ry * ry * ry * ry));
        // At the exact centre the formula below would divide zero by zero.
        if (k1 == 0) return -std::min(rx, ry);
        return k0 * (k0 - 1.0) / k1;
    };
}

Shape capsule(Vec a, Vec b, double radius) {
    return [=](Vec p) { return segmentDistance(p, a, b) - radius; };
}

Shape stroke(std::vector<Vec> points, double radius) {
    return [points = std::move(points), radius](Vec p) {
        // With fewer than two points there is no segment, so the distance stays huge and the
        // stroke covers nothing.
        double d = 1e9;
        for (std::size_t i = 1; i < points.size(); ++i) d = std::min(d, segmentDistance(p, points[i - 1], points[i]));
        return d - radius;
    };
}

Shape polygon(std::vector<Vec> points) {
    return [points = std::move(points)](Vec p) {
        double d = 1e9;
        bool inside = false;
        // j starts at the last point, so the closing edge is included without repeating the first
        // point.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Vec a = points[j];
            Vec b = points[i];
            d = std::min(d, segmentDistance(p, a, b));
            // Counts edges crossed to the right of p; an odd number means inside. Comparing with >
            // on both ends counts a shared corner once and skips level edges, so the division
            // never meets zero.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
        return inside ? -d : d;
    };
}

Shape roundedBox(double left, double top, double right, double bottom, double radius) {
    Vec centre{(left + right) / 2, (top + bottom) / 2};
    // The box is shrunk by the radius and the distance to it reduced by the radius again, which
    // rounds the corners. For (0, 0, 88, 31, 3.5), the corner point (0, 0) gives q = (3.5, 3.5)
    // and a distance of 4.95 - 3.5 = 1.45, so it lies outside.
    Vec half{(right - left) / 2 - radius, (bottom - top) / 2 - radius};
    return [=](Vec p) {
        Vec q{std::abs(p.x - centre.x) - half.x, std::abs(p.y - centre.y) - half.y};
        Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
    };
}

Shape unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec p) { return std::min(a(p), b(p)); };
}

Shape intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec p) { return std::max(a(p), b(p)); };
}

// Negating b swaps its inside and outside, so this is a intersected with everything but b.
Shape subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec p) { return std::max(a(p), -b(p)); };
}

// Moves the edge outwards, or inwards when `by` is negative. The shift is exact only where `s`
// returns true distances.
Shape grow(Shape s, double by) {
    return [s = std::move(s), by](Vec p) { return s(p) - by; };
}

Colour rgb(std::uint32_t rrggbb, double alpha) {
    return {((rrggbb >> 16) & 0xFF) / 255.0, ((rrggbb >> 8) & 0xFF) / 255.0, (rrggbb & 0xFF) / 255.0, alpha};
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Paint solid(Colour c) {
    return [c](Vec) { return c; };
}

Paint gradient(Vec a, Colour from, Vec b, Colour to) {
    return [=](Vec p) {
        Vec ab = b - a;
        // The two points must differ, since their squared distance is the divisor. From y = 1 to y
        // = 30, a pixel centre at 15.5 gives t = 14.5 / 29 = 0.5.
        double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
        return mix(from, to, t);
    };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), premultiplied_(static_cast<std::size_t>(width * height * 4), 0.0) {}

double Canvas::coverage(const Shape& shape, int x, int y) {
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit in the middle of their sub-cells, the first at 0.5 / 16 = 0.03125 from
            // the pixel's edge.
            Vec p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
            if (shape(p) <= 0) ++inside;
        }
    return static_cast<double>(inside) / (kSamples * kSamples);
}

void Canvas::blend(int x, int y, Colour c, double covered) {
    double a = c.a * covered;
    if (a <= 0) return;
    double* px = &premultiplied_[static_cast<std::size_t>((y * width_ + x) * 4)];
    // Source-over on premultiplied values: half-transparent white over opaque black gives 0.5 in
    // each channel and an alpha of 0.5 + 1 * 0.5 = 1.
    px[0] = c.r * a + px[0] * (1 - a);
    px[1] = c.g * a + px[1] * (1 - a);
    px[2] = c.b * a + px[2] * (1 - a);
    px[3] = a + px[3] * (1 - a);
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            double covered = coverage(shape, x, y);
            if (covered > 0) blend(x, y, paint(Vec{x + 0.5, y + 0.5}), covered);
        }
}

void Canvas::fillOutlined(const Shape& shape, const Paint& inside, Colour outline) {
    fill(shape, outline);
    // Painted over the outline colour, so a see-through `inside` lets the outline show through.
    fill(grow(shape, -1.0), inside);
}

void Canvas::plot(int x, int y, Colour c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) blend(x, y, c, 1.0);
}

std::vector<Rgba8> Canvas::pixels() const {
    std::vector<Rgba8> out(static_cast<std::size_t>(width_ * height_));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double* px = &premultiplied_[i * 4];
        std::uint8_t a = toByte(px[3]);
        // Skipped pixels stay all zero, and the division by alpha below is not reached with an
        // alpha of zero.
        if (a == 0) continue;
        out[i] = {toByte(px[0] / px[3]), toByte(px[1] / px[3]), toByte(px[2] / px[3]), a};
    }
    return out;
}

}  // namespace pictures
