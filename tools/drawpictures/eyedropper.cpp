/*
 * Builds an eyedropper from three overlapping shapes laid along an axis, then either merges them
 * into one silhouette or paints them one by one. Both public functions take their shapes from
 * makeParts, so outline and painting agree for the same arguments. Painting runs from tip to bulb,
 * each part covering the end of the one before.
 */
#include "frame.h"
#include "palette.h"

namespace pictures {

namespace {

struct Parts {
    Frame f;
    Shape tube;
    Shape collar;
    Shape bulb;
    double collarEnd;
};

// `toward` gives only a direction and must differ from `tip`, because Frame divides by their
// distance.
Parts makeParts(Vec tip, Vec toward, const EyedropperSize& s) {
    Frame f(tip, toward);
    Shape tube = unite(polygon({f(0, -s.tipRadius), f(s.taperLength, -s.barrelHalf), f(s.barrelEnd, -s.barrelHalf),
                                f(s.barrelEnd, s.barrelHalf), f(s.taperLength, s.barrelHalf), f(0, s.tipRadius)}),
                       circle(f(0, 0), s.tipRadius));
    // Neighbours overlap by 0.5 to leave no gap: barrelEnd 9.2 and collarLength 2.0 put the collar
    // at 8.7 to 10.7, and the bulb's neck starts at 10.2.
    double collarStart = s.barrelEnd - 0.5;
    double collarEnd = collarStart + s.collarLength;
    Shape collar = f.box(collarStart, collarEnd, s.collarHalf, 0.8);
    Shape bulb = unite(f.box(collarEnd - 0.5, collarEnd + s.bulbHalf, s.bulbHalf * 0.8, 0.5),
                       capsule(f(collarEnd + s.bulbHalf * 0.9, 0), f(s.length - s.bulbHalf, 0), s.bulbHalf));
    return {f, tube, collar, bulb, collarEnd};
}

}  // namespace

Shape eyedropperOutline(Vec tip, Vec toward, const EyedropperSize& size) {
    Parts p = makeParts(tip, toward, size);
    return unite(unite(p.tube, p.collar), p.bulb);
}

void drawEyedropper(Canvas& canvas, Vec tip, Vec toward, const EyedropperSize& s, const EyedropperColours& c) {
    namespace pal = palette;
    Parts p = makeParts(tip, toward, s);
    const Frame& f = p.f;

    canvas.fillOutlined(p.tube, pal::glass, pal::glassEdge);
    // Shrinking the tube by 1 keeps a rim of glass around the liquid; at level 0 the barrel stays
    // empty.
    if (s.liquidLevel > 0) canvas.fill(intersect(grow(p.tube, -1.0), f.before(s.liquidLevel)), c.liquid);
    // A glint along the barrel's upper side reads as glass even at 16 pixels.
    Shape glint = capsule(f(s.taperLength + 0.5, -s.barrelHalf + 1.6), f(s.barrelEnd - 0.5, -s.barrelHalf + 1.6), 0.35);
    canvas.fill(glint, pal::highlight);

    canvas.fillOutlined(p.collar, pal::metal, pal::metalEdge);

    Paint shade = gradient(f(0, -s.bulbHalf), c.bulbLight, f(0, s.bulbHalf), c.bulb);
    canvas.fillOutlined(p.bulb, shade, c.bulbEdge);
    Shape shine = capsule(f(p.collarEnd + s.bulbHalf * 0.9, -s.bulbHalf * 0.45),
                          f(s.length - s.bulbHalf * 1.2, -s.bulbHalf * 0.45), s.bulbHalf * 0.18);
    canvas.fill(shine, rgb(0xFFFFFF, 0.35));
}

}  // namespace pictures
