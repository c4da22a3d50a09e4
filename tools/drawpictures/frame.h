#pragma once

#include "canvas.h"

#include <cmath>
#include <vector>

namespace pictures {

// Coordinates along an axis: u runs from `origin` toward `toward`, v across it.
struct Frame {
    Vec origin;
    Vec along;
    Vec across;

    Frame(Vec from, Vec toward) : origin(from) {
        Vec d = toward - from;
        double len = std::sqrt(d.x * d.x + d.y * d.y);
        along = d * (1.0 / len);
        across = {-along.y, along.x};
    }

    Vec operator()(double u, double v) const { return origin + along * u + across * v; }

    // The part of the plane with u below `u`.
    Shape before(double u) const {
        Frame f = *this;
        return [f, u](Vec p) {
            Vec q = p - f.origin;
            return q.x * f.along.x + q.y * f.along.y - u;
        };
    }

    Shape box(double u0, double u1, double halfWidth, double cornerRadius = 0) const {
        double r = cornerRadius;
        return grow(polygon({(*this)(u0 + r, -halfWidth + r), (*this)(u1 - r, -halfWidth + r),
                             (*this)(u1 - r, halfWidth - r), (*this)(u0 + r, halfWidth - r)}),
                    r);
    }
};

struct EyedropperSize {
    double tipRadius;    // the rounded end at the tip
    double taperLength;  // tip to full barrel width
    double barrelHalf;
    double barrelEnd;
    double collarHalf;
    double collarLength;
    double bulbHalf;
    double length;       // tip to the bulb's far end
    double liquidLevel;  // how far from the tip the liquid reaches
};

struct EyedropperColours {
    Colour liquid;
    Colour liquidEdge;
    Colour bulb;
    Colour bulbLight;
    Colour bulbEdge;
};

Shape eyedropperOutline(Vec tip, Vec toward, const EyedropperSize& size);
void drawEyedropper(Canvas& canvas, Vec tip, Vec toward, const EyedropperSize& size, const EyedropperColours& colours);

}  // namespace pictures
