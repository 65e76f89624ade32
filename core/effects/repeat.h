#pragma once
// Wrapping of a running time for the scrolling backgrounds.
#include <algorithm>
#include <cmath>

namespace core {

// t wrapped into [0, length); 0 for an empty length.
inline float repeat(double t, double length) {
    if (length <= 0) return 0;
    return float(std::clamp(t - std::floor(t / length) * length, 0.0, length));
}

} // namespace core
