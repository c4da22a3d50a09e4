#pragma once
// Lengths of a layout designed at one resolution, at another.

// The resolution the windows' layouts are designed at.
inline constexpr int kDesignDpi = 96;

// A length designed at `fromDpi` at the screen's `resolution`: the exact quotient rounded to the
// nearest integer, halves away from zero.
int ScaleLength(int length, int resolution, int fromDpi);
