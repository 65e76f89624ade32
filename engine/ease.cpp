/*
 * Maps an elapsed fraction to an eased one. ease() clamps its input and picks a curve; most
 * ease-out and ease-in-out forms are derived from the ease-in function by mirroring, while the
 * rest have formulas of their own. Curves start at 0 and end at 1, but back, elastic and spring
 * leave that range on the way. A table of names turns curves into text and back.
 */
#include "engine/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;

// Four parabolas of the same steepness, each shifted to its own stretch of time. They meet at 1,
// the floor of the bounce, and the added constants are the turning points between hits. For t =
// 0.5 the second applies: t becomes about -0.045 and the result is 0.765625.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic with amplitude 1 and period 0.3 (0.45 for in-out, as is usual).
float outElastic(float t) {
    // At t = 1 the formula gives about 1.0005, so the ends are returned exactly.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A shift of a quarter period makes the sine -1 at t = 0, which cancels the + 1 and starts the
    // curve at 0.
    const float p = 0.3f, s = p / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}
float inElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float p = 0.3f, s = p / 4;
    t -= 1;
    return -(std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
float inOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float p = 0.3f * 1.5f, s = p / 4;
    // Time now runs from -1 to 1. Both halves give 0.5 at the middle, so the curve has no jump
    // there.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) * 0.5f + 1;
}

// Plays the ease-in at half size, then its mirror image. With inQuad, 0.25 gives 0.5 * 0.5 / 2 =
// 0.125 and 0.75 gives 1 - 0.125 = 0.875.
template <class In> float inOut(In in, float t) {
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

float inQuad(float t) {
    return t * t;
}
float inCubic(float t) {
    return t * t * t;
}
float inQuart(float t) {
    return t * t * t * t;
}
float inQuint(float t) {
    return t * t * t * t * t;
}
float inSine(float t) {
    return 1 - std::cos(t * kPi / 2);
}
float inExpo(float t) {
    // The power is still about 0.001 at t = 0, hence the explicit zero.
    return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}
float inCirc(float t) {
    return 1 - std::sqrt(1 - t * t);
}
float inBack(float t) {
    // Negative until t is about 0.63, which is the pull back before the move: t = 0.5 gives about
    // -0.088.
    return t * t * ((kBack + 1) * t - kBack);
}
float inBounce(float t) {
    return 1 - outBounce(1 - t);
}

// Turns an ease-in into its ease-out by reversing both time and value.
template <float (*In)(float)> float out(float t) {
    return 1 - In(1 - t);
}

// Both lookups read this table, so a new curve needs an entry here, a larger array size and a case
// in ease().
constexpr std::array<std::pair<Ease, std::string_view>, 32> kNames{{
    {Ease::linear, "linear"},
    {Ease::spring, "spring"},
    {Ease::easeInQuad, "easeInQuad"},
    {Ease::easeOutQuad, "easeOutQuad"},
    {Ease::easeInOutQuad, "easeInOutQuad"},
    {Ease::easeInCubic, "easeInCubic"},
    {Ease::easeOutCubic, "easeOutCubic"},
    {Ease::easeInOutCubic, "easeInOutCubic"},
    {Ease::easeInQuart, "easeInQuart"},
    {Ease::easeOutQuart, "easeOutQuart"},
    {Ease::easeInOutQuart, "easeInOutQuart"},
    {Ease::easeInQuint, "easeInQuint"},
    {Ease::easeOutQuint, "easeOutQuint"},
    {Ease::easeInOutQuint, "easeInOutQuint"},
    {Ease::easeInSine, "easeInSine"},
    {Ease::easeOutSine, "easeOutSine"},
    {Ease::easeInOutSine, "easeInOutSine"},
    {Ease::easeInExpo, "easeInExpo"},
    {Ease::easeOutExpo, "easeOutExpo"},
    {Ease::easeInOutExpo, "easeInOutExpo"},
    {Ease::easeInCirc, "easeInCirc"},
    {Ease::easeOutCirc, "easeOutCirc"},
    {Ease::easeInOutCirc, "easeInOutCirc"},
    {Ease::easeInBack, "easeInBack"},
    {Ease::easeOutBack, "easeOutBack"},
    {Ease::easeInOutBack, "easeInOutBack"},
    {Ease::easeInElastic, "easeInElastic"},
    {Ease::easeOutElastic, "easeOutElastic"},
    {Ease::easeInOutElastic, "easeInOutElastic"},
    {Ease::easeInBounce, "easeInBounce"},
    {Ease::easeOutBounce, "easeOutBounce"},
    {Ease::easeInOutBounce, "easeInOutBounce"},
}};

} // namespace

float ease(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
    case Ease::linear:
        return t;
    case Ease::spring:
        // The sine term fades out through the power of 1 - t and the last factor falls to 1, so
        // the end is exact. Halfway the value is already about 1.05, past the target.
        return (t + std::sin(kPi * t * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f)) *
               (1 + 1.2f * (1 - t));
    case Ease::easeInQuad:
        return inQuad(t);
    case Ease::easeOutQuad:
        return out<inQuad>(t);
    case Ease::easeInOutQuad:
        return inOut(inQuad, t);
    case Ease::easeInCubic:
        return inCubic(t);
    case Ease::easeOutCubic:
        return out<inCubic>(t);
    case Ease::easeInOutCubic:
        return inOut(inCubic, t);
    case Ease::easeInQuart:
        return inQuart(t);
    case Ease::easeOutQuart:
        return out<inQuart>(t);
    case Ease::easeInOutQuart:
        return inOut(inQuart, t);
    case Ease::easeInQuint:
        return inQuint(t);
    case Ease::easeOutQuint:
        return out<inQuint>(t);
    case Ease::easeInOutQuint:
        return inOut(inQuint, t);
    case Ease::easeInSine:
        return inSine(t);
    case Ease::easeOutSine:
        return std::sin(t * kPi / 2);
    case Ease::easeInOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::easeInExpo:
        return inExpo(t);
    case Ease::easeOutExpo:
        return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::easeInOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::easeInCirc:
        return inCirc(t);
    case Ease::easeOutCirc:
        return out<inCirc>(t);
    case Ease::easeInOutCirc:
        return inOut(inCirc, t);
    case Ease::easeInBack:
        return inBack(t);
    case Ease::easeOutBack:
        return out<inBack>(t);
    case Ease::easeInOutBack: {
        // The larger overshoot constant is why this case has its own formula instead of using
        // inOut(inBack, t).
        const float s = kBack * 1.525f;
        float u = t * 2;
        if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
        u -= 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::easeInElastic:
        return inElastic(t);
    case Ease::easeOutElastic:
        return outElastic(t);
    case Ease::easeInOutElastic:
        return inOutElastic(t);
    case Ease::easeInBounce:
        return inBounce(t);
    case Ease::easeOutBounce:
        return outBounce(t);
    case Ease::easeInOutBounce:
        return t < 0.5f ? inBounce(t * 2) * 0.5f : outBounce(t * 2 - 1) * 0.5f + 0.5f;
    }
    // Reached for a value outside the enumerators, which then behaves as linear.
    return t;
}

// The match is exact, including case; an unknown name gives an empty optional, so the caller picks
// the fallback.
std::optional<Ease> easeByName(std::string_view name) {
    for (auto& [e, n] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

std::string_view easeName(Ease e) {
    for (auto& [x, n] : kNames)
        if (x == e) return n;
    return "linear";
}

} // namespace eng
