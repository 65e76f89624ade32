/*
 * Checks the easing curves against values computed independently of them: a table of single
 * points, the two ends of each curve, a search for the overshoot of one and a second copy of the
 * spring formula. The curves are reached through one function that takes a curve and an elapsed
 * fraction, and their names are turned into text and back. Two loops walk the enum by number, so
 * they depend on the order in which it is declared.
 */
#include "engine/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using eng::Ease;
using eng::ease;

// The expected value is a double, so the reference itself adds next to no rounding; the tolerance
// covers the engine's float arithmetic.
struct Point {
    Ease e;
    float t;
    double expected;
};

// Known points of Penner's curves, written from their closed forms, not from the engine.
const Point kKnown[] = {
    {Ease::linear, 0.3f, 0.3},
    {Ease::easeInQuad, 0.5f, 0.25},
    {Ease::easeOutQuad, 0.5f, 0.75},
    {Ease::easeInOutQuad, 0.25f, 0.125},
    {Ease::easeInOutQuad, 0.75f, 0.875},
    {Ease::easeInCubic, 0.5f, 0.125},
    {Ease::easeOutCubic, 0.5f, 0.875},
    {Ease::easeInOutCubic, 0.25f, 0.0625},
    {Ease::easeInOutCubic, 0.75f, 0.9375},
    {Ease::easeInQuart, 0.5f, 0.0625},
    {Ease::easeOutQuart, 0.5f, 0.9375},
    {Ease::easeInOutQuart, 0.25f, 0.03125},
    {Ease::easeInQuint, 0.5f, 0.03125},
    {Ease::easeOutQuint, 0.5f, 0.96875},
    {Ease::easeInOutQuint, 0.25f, 0.015625},
    {Ease::easeInSine, 0.5f, 1 - std::sqrt(0.5)},
    {Ease::easeOutSine, 0.5f, std::sqrt(0.5)},
    {Ease::easeInOutSine, 0.25f, (1 - std::sqrt(0.5)) / 2},
    {Ease::easeInExpo, 0.5f, 0.03125},
    {Ease::easeOutExpo, 0.5f, 0.96875},
    {Ease::easeInOutExpo, 0.25f, 0.015625},
    {Ease::easeInOutExpo, 0.75f, 0.984375},
    {Ease::easeInCirc, 0.5f, 1 - std::sqrt(0.75)},
    {Ease::easeOutCirc, 0.5f, std::sqrt(0.75)},
    {Ease::easeInOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
    {Ease::easeInOutCirc, 0.75f, (1 + std::sqrt(0.75)) / 2},
    {Ease::easeInBack, 0.5f, 0.25 * (2.70158 * 0.5 - 1.70158)},
    {Ease::easeOutBack, 0.5f, 1 - 0.25 * (2.70158 * 0.5 - 1.70158)},
    {Ease::easeInOutBack, 0.25f, -0.09968184375}, // overshoot 1.70158 * 1.525
    {Ease::easeInElastic, 0.5f, -0.015625},
    {Ease::easeOutElastic, 0.5f, 1.015625},
    {Ease::easeOutElastic, 0.1f, 1.25},
    {Ease::easeInOutElastic, 0.25f, 0.0119694444}, // period 0.45 in-out
    {Ease::easeInOutElastic, 0.75f, 0.9880305556},
    {Ease::easeOutBounce, 0.25f, 0.47265625},
    {Ease::easeOutBounce, 0.5f, 0.765625},
    {Ease::easeOutBounce, 0.9f, 0.988125},
    {Ease::easeInBounce, 0.5f, 0.234375},
    {Ease::easeInOutBounce, 0.25f, 0.1171875},
    {Ease::easeInOutBounce, 0.75f, 0.8828125},
};

TEST(Ease, MatchesKnownPennerPoints) {
    for (const Point& p : kKnown)
        EXPECT_NEAR(ease(p.e, p.t), p.expected, 1e-5) << eng::easeName(p.e) << "(" << p.t << ")";
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the enum counting up from 0 without gaps and on easeInOutBounce being its last
    // entry. A curve added after that would not be visited here or in the round trip of names.
    for (int i = 0; i <= int(Ease::easeInOutBounce); ++i) {
        Ease e = Ease(i);
        EXPECT_NEAR(ease(e, 0), 0, 1e-6) << eng::easeName(e);
        EXPECT_NEAR(ease(e, 1), 1, 1e-6) << eng::easeName(e);
    }
}

TEST(Ease, ClampsTheElapsedFraction) {
    // Exact comparison, since a clamped linear curve returns its end value unrounded.
    EXPECT_EQ(ease(Ease::linear, -0.5f), 0);
    EXPECT_EQ(ease(Ease::linear, 1.5f), 1);
    EXPECT_NEAR(ease(Ease::spring, 2.0f), 1, 1e-6);
    EXPECT_NEAR(ease(Ease::easeOutBack, 3.0f), 1, 1e-6);
}

// The curve is 1 + 2.70158u^3 + 1.70158u^2 with u = t - 1. Its slope is zero at u = -0.4199, so
// the top of 1.1 lies at t = 0.58.
TEST(Ease, OutBackOvershootsByTenPercentNearFiveEighths) {
    float peak = 0, at = 0;
    for (int i = 0; i <= 10000; ++i) {
        float t = float(i) / 10000;
        if (float v = ease(Ease::easeOutBack, t); v > peak) peak = v, at = t;
    }
    EXPECT_NEAR(peak, 1.1, 1e-3);
    EXPECT_NEAR(at, 0.58, 0.01);
}

TEST(Ease, SpringFollowsTheGamesFormula) {
    // The same formula in double precision; a change to the engine's spring has to be made here
    // too.
    auto spring = [](double t) {
        const double pi = std::acos(-1.0);
        return (t + std::sin(pi * t * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2)) *
               (1 + 1.2 * (1 - t));
    };
    for (int i = 0; i <= 100; ++i) {
        double t = i / 100.0;
        EXPECT_NEAR(ease(Ease::spring, float(t)), spring(t), 1e-5) << "t = " << t;
    }
    // It overshoots and settles: the feel the game wants.
    EXPECT_NEAR(ease(Ease::spring, 0.5f), 1.0510158, 1e-5);
    EXPECT_NEAR(ease(Ease::spring, 0.75f), 0.9863451, 1e-5);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i <= int(Ease::easeInOutBounce); ++i) {
        Ease e = Ease(i);
        auto back = eng::easeByName(eng::easeName(e));
        // Stops before the line below reads an empty optional.
        ASSERT_TRUE(back) << eng::easeName(e);
        EXPECT_EQ(*back, e);
    }
    EXPECT_EQ(eng::easeByName("easeOutExpo"), Ease::easeOutExpo);
    // Lookup is case-sensitive, and an unknown name gives an empty result, not a default curve.
    EXPECT_FALSE(eng::easeByName("easeoutexpo"));
    EXPECT_FALSE(eng::easeByName("punch"));
    EXPECT_FALSE(eng::easeByName(""));
}

} // namespace
