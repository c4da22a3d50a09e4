#include "frame.h"
#include "palette.h"

namespace pictures {

Shape DrawEyedropper(Canvas& canvas, Vec tip, Vec toward, const EyedropperSize& s, const EyedropperColours& c)
{
    Frame f(tip, toward);
    namespace pal = palette;

    Shape tube = unite(polygon({f(0, -s.tipRadius), f(s.taperLength, -s.barrelHalf), f(s.barrelEnd, -s.barrelHalf),
                                f(s.barrelEnd, s.barrelHalf), f(s.taperLength, s.barrelHalf), f(0, s.tipRadius)}),
                       circle(f(0, 0), s.tipRadius));
    canvas.FillOutlined(tube, pal::glass, pal::glassEdge);
    if (s.liquidLevel > 0) {
        Shape liquid = intersect(grow(tube, -1.0), f.Before(s.liquidLevel));
        canvas.Fill(liquid, c.liquid);
    }
    // A glint along the barrel's upper side reads as glass even at 16 pixels.
    Shape glint = capsule(f(s.taperLength + 0.5, -s.barrelHalf + 1.6), f(s.barrelEnd - 0.5, -s.barrelHalf + 1.6), 0.35);
    canvas.Fill(glint, pal::highlight);

    double collarStart = s.barrelEnd - 0.5;
    double collarEnd = collarStart + s.collarLength;
    canvas.FillOutlined(f.Box(collarStart, collarEnd, s.collarHalf, 0.8), pal::metal, pal::metalEdge);

    Shape bulb = unite(f.Box(collarEnd - 0.5, collarEnd + s.bulbHalf, s.bulbHalf * 0.8, 0.5),
                       capsule(f(collarEnd + s.bulbHalf * 0.9, 0), f(s.length - s.bulbHalf, 0), s.bulbHalf));
    Paint shade = gradient(f(0, -s.bulbHalf), c.bulbLight, f(0, s.bulbHalf), c.bulb);
    canvas.FillOutlined(bulb, shade, c.bulbEdge);
    Shape shine = capsule(f(collarEnd + s.bulbHalf * 0.9, -s.bulbHalf * 0.45), f(s.length - s.bulbHalf * 1.2, -s.bulbHalf * 0.45),
                          s.bulbHalf * 0.18);
    canvas.Fill(shine, rgb(0xFFFFFF, 0.35));
    return unite(unite(tube, f.Box(collarStart, collarEnd, s.collarHalf, 0.8)), bulb);
}

} // namespace pictures
