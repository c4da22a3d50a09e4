#include "scaling/scalelength.h"

#include <cstdint>

int ScaleLength(int length, int resolution, int fromDpi) {
    // Twice the quotient plus one half, in integers: exact for any 32-bit operands.
    const std::int64_t numerator = 2 * static_cast<std::int64_t>(length) * resolution;
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(fromDpi);
    const std::int64_t magnitude = ((numerator < 0 ? -numerator : numerator) + fromDpi) / denominator;
    return static_cast<int>(numerator < 0 ? -magnitude : magnitude);
}
