#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pictures {

struct Vec {
    double x = 0;
    double y = 0;
};

inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s};
}

// A shape is a signed distance: negative inside, in pixels.
using Shape = std::function<double(Vec)>;

Shape circle(Vec centre, double radius);
Shape ellipse(Vec centre, double rx, double ry);
Shape capsule(Vec a, Vec b, double radius);
Shape stroke(std::vector<Vec> points, double radius);
Shape polygon(std::vector<Vec> points);
Shape roundedBox(double left, double top, double right, double bottom, double radius);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape grow(Shape s, double by);

// Straight (not premultiplied) colour, channels 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour rgb(std::uint32_t rrggbb, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);

using Paint = std::function<Colour(Vec)>;
Paint solid(Colour c);
// Linear blend from `from` at point a to `to` at point b.
Paint gradient(Vec a, Colour from, Vec b, Colour to);

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Fills the shape with antialiased edges: each pixel is covered by the share of its
    // sub-samples that fall inside.
    void fill(const Shape& shape, const Paint& paint);
    void fill(const Shape& shape, Colour c) { fill(shape, solid(c)); }
    // The shape in `outline`, and one pixel in from its edge in `inside`.
    void fillOutlined(const Shape& shape, const Paint& inside, Colour outline);
    void fillOutlined(const Shape& shape, Colour inside, Colour outline) {
        fillOutlined(shape, solid(inside), outline);
    }
    // One hard-edged pixel composited over what is there.
    void plot(int x, int y, Colour c);

    // Coverage of one pixel by a shape, 0..1.
    static double coverage(const Shape& shape, int x, int y);

    std::vector<Rgba8> pixels() const;

private:
    void blend(int x, int y, Colour c, double covered);

    int width_;
    int height_;
    std::vector<double> premultiplied_;
};

}  // namespace pictures
