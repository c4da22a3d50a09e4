/*
 * Draws the small pictures, each on its own 16 x 16 canvas that is returned by value. Coordinates
 * are in pixels with y running downwards, and later fills cover earlier ones, so the order of
 * calls decides what lies in front. Shared helpers lay out the dropper, the pages and the back of
 * the folders; slanted objects are placed through a Frame, in distances along and across their
 * axis.
 */
#include "glyphs.h"
#include "frame.h"
#include "palette.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace pal = palette;

namespace {

// Distances are in pixels from the tip along the axis. The bulb's round end needs length to exceed
// the collar's end by about 1.9 times bulbHalf: here 10.7 + 5.7 = 16.4, within 18.3.
constexpr EyedropperSize kSmallDropper{
    .tipRadius = 0.8,
    .taperLength = 3.6,
    .barrelHalf = 2.1,
    .barrelEnd = 9.2,
    .collarHalf = 3.0,
    .collarLength = 2.0,
    .bulbHalf = 3.0,
    .length = 18.3,
    .liquidLevel = 0,
};

const Vec kSmallTip{1.6, 14.4};
// Sets only the 45 degree direction. The drawn length is 18.3, so the bulb ends near (14.5, 1.5),
// short of this point.
const Vec kSmallToward{15, 1};

// The default span covers the whole canvas; callers pass the shape's own top and bottom to use the
// full range of shades on it.
Paint topDown(Colour top, Colour bottom, double y0 = 0, double y1 = 16) {
    return gradient({0, y0}, top, {0, y1}, bottom);
}

// Pages are laid on whole pixels so their outlines and text lines stay crisp.
void drawPage(Canvas& canvas, int left, int top, int right, int bottom, int fold, int firstLine) {
    Shape page = polygon({{double(left), double(top)},
                          {double(right - fold), double(top)},
                          {double(right), double(top + fold)},
                          {double(right), double(bottom)},
                          {double(left), double(bottom)}});
    canvas.fillOutlined(page, topDown(pal::paper, pal::paperShade, top, bottom), pal::paperEdge);
    // The flap reaches one pixel further left and down than the cut corner. With right 13, top 0
    // and fold 4 the cut runs from (9, 0) to (13, 4), and the flap has its corners at (8, 0), (8,
    // 5) and (13, 5).
    Shape flap = polygon({{double(right - fold - 1), double(top)},
                          {double(right - fold - 1), double(top + fold + 1)},
                          {double(right), double(top + fold + 1)}});
    canvas.fillOutlined(flap, pal::paperShade, pal::paperEdge);
    for (int y = firstLine; y < bottom - 2; y += 2) {
        bool besideFlap = y <= top + fold + 1;
        canvas.fill(roundedBox(left + 2, y, besideFlap ? right - fold - 2 : right - 2, y + 1, 0), pal::ink);
    }
}

// The polygon is inset by 0.5 and grown back by as much, which rounds the corners while the folder
// still ends exactly at `right` and `bottom`. The tab at the upper left is part of the same
// outline.
void drawFolderBack(Canvas& canvas, double right, double bottom) {
    Shape back = grow(
        polygon({{1.5, 2.5}, {5.5, 2.5}, {7, 4}, {right - 0.5, 4}, {right - 0.5, bottom - 0.5}, {1.5, bottom - 0.5}}),
        0.5);
    canvas.fillOutlined(back, pal::folderBack, pal::folderEdge);
}

}  // namespace

Canvas drawIcon() {
    Canvas canvas(16, 16);
    // Works on a copy, so the shared size keeps its level of 0 and the glyph below stays empty.
    EyedropperSize size = kSmallDropper;
    size.liquidLevel = 7.5;
    drawEyedropper(canvas, kSmallTip, kSmallToward, size,
                   {pal::red, pal::redEdge, pal::red, rgb(0xF07A70), pal::redEdge});
    return canvas;
}

Canvas drawEyedropperGlyph() {
    Canvas canvas(16, 16);
    // With liquidLevel 0 the liquid colour passed here is not painted.
    drawEyedropper(canvas, kSmallTip, kSmallToward, kSmallDropper,
                   {pal::glass, pal::glassEdge, pal::rubber, pal::rubberLight, pal::rubberEdge});
    return canvas;
}

Canvas drawOpenFolder() {
    Canvas canvas(16, 16);
    drawFolderBack(canvas, 14.5, 14);
    // Painted between back and front, so the sheet seems to stick out of the folder.
    canvas.fillOutlined(roundedBox(3.5, 5, 13, 11, 0.3), pal::paper, pal::paperEdge);
    // The top edge lies further right than the bottom one, which makes the front look tilted open.
    Shape front = grow(polygon({{4.5, 8}, {15, 8}, {12.5, 13.5}, {1.5, 13.5}}), 0.5);
    canvas.fillOutlined(front, topDown(pal::folderFrontLight, pal::folderFront, 7, 14), pal::folderEdge);
    return canvas;
}

Canvas drawFolderArrow() {
    Canvas canvas(16, 16);
    drawFolderBack(canvas, 13, 13);
    canvas.fillOutlined(roundedBox(1, 6, 13, 13, 0.6), topDown(pal::folderFrontLight, pal::folderFront, 6, 13),
                        pal::folderEdge);
    // Extends past the folder's right edge at 13 and is painted last, so it seems to leave the
    // folder.
    Shape arrow = polygon({{6, 10.2}, {10, 10.2}, {10, 8.2}, {15.6, 12}, {10, 15.8}, {10, 13.8}, {6, 13.8}});
    canvas.fillOutlined(arrow, topDown(pal::green, pal::greenDark, 8, 16), pal::greenEdge);
    return canvas;
}

Canvas drawQuit() {
    Canvas canvas(16, 16);
    std::vector<Vec> corners;
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and
        // right. Dividing by the cosine makes 8 the distance to those sides: the corners lie at 8
        // / 0.924 = 8.66, whereas a corner radius of 8 would bring the sides in to 7.39.
        double angle = (22.5 + 45.0 * i) * std::numbers::pi / 180.0;
        // flat sides on whole pixels, the whole 16 pixels across
        double radius = 8.0 / std::cos(22.5 * std::numbers::pi / 180.0);
        corners.push_back({8 + radius * std::cos(angle), 8 + radius * std::sin(angle)});
    }
    canvas.fillOutlined(polygon(corners), topDown(pal::red, pal::redDark, 1, 15), pal::redEdge);
    Shape cross = unite(capsule({5.2, 5.2}, {10.8, 10.8}, 1.15), capsule({10.8, 5.2}, {5.2, 10.8}, 1.15));
    canvas.fill(cross, pal::white);
    return canvas;
}

Canvas drawAbout() {
    Canvas canvas(16, 16);
    canvas.fillOutlined(circle({8, 8}, 7.6), topDown(pal::blue, pal::blueDark, 1, 15), pal::blueEdge);
    std::vector<Vec> hook;
    // Since y runs downwards, growing angles go clockwise: from the left at 195 over the top at
    // 270 to the lower right. Steps of 15 make 390 the last angle used, not 400; the two points
    // added afterwards lead the curve into the stem of the question mark.
    for (int deg = 195; deg <= 400; deg += 15) {
        double a = deg * std::numbers::pi / 180.0;
        hook.push_back({8 + 2.6 * std::cos(a), 6.2 + 2.4 * std::sin(a)});
    }
    hook.push_back({8, 9.0});
    hook.push_back({8, 9.6});
    canvas.fill(stroke(hook, 1.05), pal::white);
    canvas.fill(circle({8, 12.3}, 1.15), pal::white);
    return canvas;
}

Canvas drawGlobe() {
    Canvas canvas(16, 16);
    Shape disc = circle({8, 8}, 7.7);
    canvas.fillOutlined(disc, gradient({4, 3}, rgb(0x7DBBF2), {12, 14}, pal::blueDark), pal::blueEdge);
    // Land and sheen are clipped to a radius of 6.7, so the rim stays visible. Some map points lie
    // outside it, such as (14.8, 6.1), which is about 7.1 from the centre.
    Shape inside = grow(disc, -1.0);
    Shape americas = unite(
        polygon({{2.5, 4}, {5, 2.3}, {7, 2.8}, {7.6, 4.4}, {6.2, 6}, {5.6, 7.6}, {4.4, 7.1}, {3, 7.2}, {1.8, 5.6}}),
        polygon({{5.4, 8.4}, {7.6, 8.9}, {8.2, 10.6}, {7.1, 12.6}, {6.1, 14.8}, {5.1, 13}, {5.4, 11}, {4.8, 9.5}}));
    Shape oldWorld = polygon({{9.6, 2.3},
                              {12.2, 2.0},
                              {14.2, 3.9},
                              {14.8, 6.1},
                              {13.1, 6.6},
                              {11.6, 6.1},
                              {10.6, 7.1},
                              {11.6, 8.0},
                              {13.2, 8.5},
                              {13.7, 10.6},
                              {12.1, 12.6},
                              {11.0, 13.8},
                              {10.4, 11.6},
                              {9.4, 10.1},
                              {9.1, 8.5},
                              {9.9, 6.6},
                              {9.4, 5.0},
                              {8.9, 3.5}});
    canvas.fill(intersect(unite(americas, oldWorld), inside),
                gradient({4, 2}, rgb(0x8FD06A), {12, 14}, pal::greenDark));
    canvas.fill(intersect(circle({5.5, 5}, 3.2), inside), rgb(0xFFFFFF, 0.20));
    return canvas;
}

Canvas drawPagePencil() {
    Canvas canvas(16, 16);
    drawPage(canvas, 2, 0, 13, 16, 4, 3);
    // Pencil parts are measured from its point, up and to the right. They overlap by 0.2, wood to
    // 3.2 over body from 3.0 and body to 11.0 over rubber from 10.8, so no page shows between
    // them.
    Frame f({5.5, 15.3}, {15.6, 5.2});
    double half = 1.8;
    Shape wood = polygon({f(0, 0), f(3.2, -half), f(3.2, half)});
    Shape body = f.box(3.0, 11.0, half);
    Shape rubber = f.box(10.8, 14.0, half, 0.8);
    canvas.fillOutlined(wood, pal::wood, pal::pencilEdge);
    // Comes after the wood, because it has to cover the outline at the very point.
    canvas.fill(circle(f(0.7, 0), 0.8), pal::graphite);
    canvas.fillOutlined(body, gradient(f(0, -half), rgb(0xF9CE70), f(0, half), pal::pencil), pal::pencilEdge);
    canvas.fillOutlined(rubber, pal::eraser, pal::eraserEdge);
    return canvas;
}

Canvas drawTwoPages() {
    Canvas canvas(16, 16);
    // The rear page goes first; the second has the same size, sits 4 pixels right and down, and
    // hides its lower right part.
    drawPage(canvas, 1, 0, 11, 12, 3, 3);
    drawPage(canvas, 5, 4, 15, 16, 3, 7);
    return canvas;
}

}  // namespace pictures
