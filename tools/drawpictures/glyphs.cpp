#include "frame.h"
#include "glyphs.h"
#include "palette.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace pal = palette;

namespace {

constexpr EyedropperSize kSmallDropper{
    .tipRadius = 0.9,
    .taperLength = 3.0,
    .barrelHalf = 1.8,
    .barrelEnd = 9.0,
    .collarHalf = 2.8,
    .collarLength = 2.2,
    .bulbHalf = 2.9,
    .length = 18.6,
    .liquidLevel = 0,
};

const Vec kSmallTip{1.6, 14.4};
const Vec kSmallToward{15, 1};

Paint topDown(Colour top, Colour bottom, double y0 = 0, double y1 = 16)
{
    return gradient({0, y0}, top, {0, y1}, bottom);
}

void drawPage(Canvas& canvas, double left, double top, double right, double bottom, double fold, int lines)
{
    Shape page = polygon({{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}});
    canvas.FillOutlined(page, topDown(pal::paper, pal::paperShade, top, bottom), pal::paperEdge);
    canvas.FillOutlined(polygon({{right - fold - 0.5, top}, {right - fold - 0.5, top + fold + 0.5}, {right, top + fold + 0.5}}),
                        pal::paperShade, pal::paperEdge);
    for (int i = 0; i < lines; ++i) {
        double y = top + fold + 2.5 + i * 2.0;
        if (y > bottom - 2)
            break;
        canvas.Fill(capsule({left + 2.5, y}, {right - 2.5, y}, 0.4), pal::ink);
    }
}

void drawFolderBack(Canvas& canvas, double right, double bottom)
{
    Shape back = grow(polygon({{1.5, 2.5}, {5.5, 2.5}, {7, 4}, {right - 0.5, 4}, {right - 0.5, bottom - 0.5}, {1.5, bottom - 0.5}}), 0.5);
    canvas.FillOutlined(back, pal::folderBack, pal::folderEdge);
}

} // namespace

Canvas DrawIcon()
{
    Canvas canvas(16, 16);
    EyedropperSize size = kSmallDropper;
    size.liquidLevel = 7.5;
    DrawEyedropper(canvas, kSmallTip, kSmallToward, size,
                   {pal::red, pal::redEdge, pal::red, rgb(0xF07A70), pal::redEdge});
    return canvas;
}

Canvas DrawEyedropperGlyph()
{
    Canvas canvas(16, 16);
    DrawEyedropper(canvas, kSmallTip, kSmallToward, kSmallDropper,
                   {pal::glass, pal::glassEdge, pal::rubber, pal::rubberLight, pal::rubberEdge});
    return canvas;
}

Canvas DrawOpenFolder()
{
    Canvas canvas(16, 16);
    drawFolderBack(canvas, 14.5, 14);
    canvas.FillOutlined(roundedBox(3.5, 5, 13, 11, 0.3), pal::paper, pal::paperEdge);
    Shape front = grow(polygon({{4.5, 8}, {15, 8}, {12.5, 13.5}, {1.5, 13.5}}), 0.5);
    canvas.FillOutlined(front, topDown(pal::folderFrontLight, pal::folderFront, 7, 14), pal::folderEdge);
    return canvas;
}

Canvas DrawFolderArrow()
{
    Canvas canvas(16, 16);
    drawFolderBack(canvas, 13, 13);
    canvas.FillOutlined(roundedBox(1, 6, 13, 13, 0.6), topDown(pal::folderFrontLight, pal::folderFront, 6, 13), pal::folderEdge);
    Shape arrow = polygon({{6, 10.2}, {10, 10.2}, {10, 8.2}, {15.6, 12}, {10, 15.8}, {10, 13.8}, {6, 13.8}});
    canvas.FillOutlined(arrow, topDown(pal::green, pal::greenDark, 8, 16), pal::greenEdge);
    return canvas;
}

Canvas DrawQuit()
{
    Canvas canvas(16, 16);
    std::vector<Vec> corners;
    for (int i = 0; i < 8; ++i) {
        double angle = (22.5 + 45.0 * i) * std::numbers::pi / 180.0;
        corners.push_back({8 + 7.9 * std::cos(angle), 8 + 7.9 * std::sin(angle)});
    }
    canvas.FillOutlined(polygon(corners), topDown(pal::red, pal::redDark, 1, 15), pal::redEdge);
    Shape cross = unite(capsule({5.2, 5.2}, {10.8, 10.8}, 1.15), capsule({10.8, 5.2}, {5.2, 10.8}, 1.15));
    canvas.Fill(cross, pal::white);
    return canvas;
}

Canvas DrawAbout()
{
    Canvas canvas(16, 16);
    canvas.FillOutlined(circle({8, 8}, 7.6), topDown(pal::blue, pal::blueDark, 1, 15), pal::blueEdge);
    std::vector<Vec> hook;
    for (int deg = 195; deg <= 400; deg += 15) {
        double a = deg * std::numbers::pi / 180.0;
        hook.push_back({8 + 2.6 * std::cos(a), 6.2 + 2.4 * std::sin(a)});
    }
    hook.push_back({8, 9.0});
    hook.push_back({8, 9.6});
    canvas.Fill(stroke(hook, 1.05), pal::white);
    canvas.Fill(circle({8, 12.3}, 1.15), pal::white);
    return canvas;
}

Canvas DrawGlobe()
{
    Canvas canvas(16, 16);
    Shape disc = circle({8, 8}, 7.6);
    canvas.FillOutlined(disc, gradient({4, 3}, rgb(0x6FB0EE), {12, 14}, pal::blueDark), pal::blueEdge);
    Shape inside = grow(disc, -1.0);
    auto ring = [](Shape s) { return [s](Vec p) { return std::abs(s(p)) - 0.45; }; };
    Shape lines = unite(ring(ellipse({8, 8}, 3.0, 6.6)), capsule({8, 1}, {8, 15}, 0.45));
    lines = unite(lines, capsule({1, 8}, {15, 8}, 0.45));
    lines = unite(lines, capsule({1, 4.6}, {15, 4.6}, 0.4));
    lines = unite(lines, capsule({1, 11.4}, {15, 11.4}, 0.4));
    canvas.Fill(intersect(lines, inside), rgb(0xE6F2FF, 0.85));
    canvas.Fill(intersect(circle({5.5, 5}, 3.0), inside), rgb(0xFFFFFF, 0.18));
    return canvas;
}

Canvas DrawPagePencil()
{
    Canvas canvas(16, 16);
    drawPage(canvas, 1.5, 0.5, 12.5, 15.5, 3.5, 5);
    Frame f({5.2, 15.2}, {15.5, 4.9});
    double half = 1.75;
    Shape wood = polygon({f(0, 0), f(3.2, -half), f(3.2, half)});
    Shape body = f.Box(3.0, 11.0, half);
    Shape rubber = f.Box(10.8, 14.0, half, 0.8);
    canvas.FillOutlined(wood, pal::wood, pal::pencilEdge);
    canvas.Fill(circle(f(0.7, 0), 0.75), pal::graphite);
    canvas.FillOutlined(body, gradient(f(0, -half), rgb(0xF9CE70), f(0, half), pal::pencil), pal::pencilEdge);
    canvas.FillOutlined(rubber, pal::eraser, pal::eraserEdge);
    return canvas;
}

Canvas DrawTwoPages()
{
    Canvas canvas(16, 16);
    drawPage(canvas, 0.5, 0.5, 10.5, 11.5, 3, 3);
    drawPage(canvas, 5.5, 4.5, 15.5, 15.5, 3, 4);
    return canvas;
}

} // namespace pictures
