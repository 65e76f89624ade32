// The idle hint's gesture paths: where the fingertip is at a given time of each loop.
#include "core/idle_hint.h"

#include <gtest/gtest.h>

namespace {

using core::Gesture;
using core::GesturePath;
using eng::Vec2;

// A moment of a gesture's loop and the point where the fingertip has to be then; the sentence in
// what is printed if either coordinate is off.
struct Case {
    const char* what;
    GesturePath path;
    double t;
    Vec2 at;
};

// The expected points follow from a and b. The drag's midpoint is ((1 - 3) / 2, (2 + 0) / 2) =
// (-1, 1). The rub's area is 2 by 1 and centred on b, so its corners are (-4, 0.5) and (-2, -0.5).
// A third of the way through the zigzag the finger is at the right edge and a third of the height
// down, at y = 0.5 - 1/3 = 1/6.
TEST(GesturePath, FingertipAlongEachGesture) {
    const Vec2 a{1, 2}, b{-3, 0};
    const GesturePath tap{.gesture = Gesture::tap, .from = a};
    const GesturePath tapLeft{.gesture = Gesture::tap, .from = a, .away = {1, 0}};
    const GesturePath drag{.gesture = Gesture::drag, .from = a, .to = b};
    const GesturePath turn{.gesture = Gesture::turn, .to = b, .radius = 0.5f};
    const GesturePath rub{.gesture = Gesture::rub, .from = a, .to = b, .area = {2, 1}};
    const Case cases[] = {
        {"a tap starts lifted off the thing", tap, 0, {1, 2.25f}},
        {"and touches its edge half way", tap, 0.5, a},
        {"lifted the way away from it", tapLeft, 0, {1.25f, 2}},
        {"the loop repeats", tap, 1.5, a},
        {"a drag waits on the tool", drag, 0.2, a},
        {"is half way at mid-slide", drag, 0.95, {-1, 1}},
        {"and holds on the target", drag, 2.0, b},
        {"a turn starts on top", turn, 0, {-3, 0.5f}},
        {"and goes clockwise", turn, 0.4, {-2.5f, 0}},
        {"a rub reaches the area's top left corner", rub, 0.8, {-4, 0.5f}},
        {"crosses it in a third of its zigzag", rub, 0.8 + 2.0 / 3, {-2, 1.0f / 6}},
        {"and ends at its bottom right", rub, 2.9, {-2, -0.5f}},
    };
    for (const Case& c : cases) {
        const Vec2 p = c.path.at(c.t);
        EXPECT_NEAR(p.x, c.at.x, 1e-4) << c.what;
        EXPECT_NEAR(p.y, c.at.y, 1e-4) << c.what;
    }
}

} // namespace
