#include "core/home_button.h"

#include <cmath>
#include <numbers>

#include "core/actions.h"
#include "core/effects/wobble.h"
#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

namespace {
constexpr double kPulseTime = 0.35;
constexpr float kPulseGrowth = 0.25f;
constexpr Color kLit{1, 0.82f, 0.25f, HomeButton::kLitAlpha},
    kUnlit{1, 1, 1, HomeButton::kUnlitAlpha};
} // namespace

void HomeButton::start() {
    button_ = gameObject().findComponent<TouchButton>();
    // A quick shake of the head, dying away, bigger than an idle button's: "hold me longer".
    Wobble& w = gameObject().findComponent<Wobble>() ? gameObject().component<Wobble>()
                                                     : gameObject().addComponent<Wobble>();
    w.degrees = 14, w.seconds = 0.45, w.swings = 3;
    light(-1);
    place();
}

void HomeButton::update() {
    place();
    if (heldSince_ < 0) return;
    TouchButton* b = button_.get();
    if (!b || !b->fingerOn()) { // slid off (or gone): let go
        heldSince_ = -1;
        light(-1);
        return;
    }
    double held = engine().realTime() - heldSince_;
    light(held / holdTime);
    if (held + 1e-6 >= holdTime) {
        heldSince_ = -1;
        LoadHome();
    }
}

void HomeButton::HomeDown() {
    heldSince_ = engine().realTime();
    light(0);
}

// Released on it: only a hold that has not yet gone home ends here, as a wobble.
void HomeButton::HomeUp() {
    if (heldSince_ < 0) return;
    heldSince_ = -1;
    light(-1);
    gameObject().component<Wobble>().Play();
}

bool HomeButton::onSceneBackKey() {
    animate(pulse());
    return true;
}

// At the picture's top-left corner, whatever the camera's place and shape.
void HomeButton::place() {
    Camera* cam = engine().mainCamera();
    if (!cam) return;
    Vec3 c = cam->gameObject().position();
    // The safe area's corner: past it nothing but backdrop and adverts is drawn.
    Vec2 half = cam->safeHalfSize(engine().screenSize());
    gameObject().setPosition({c.x - half.x + corner.x, c.y + half.y - corner.y, c.z + depth});
}

void HomeButton::light(double fraction) {
    GameObject* r = ring.get();
    if (!r) return;
    r->setActive(fraction >= 0);
    size_t n = r->childCount();
    for (size_t i = 0; i < n; ++i)
        if (auto* s = r->child(int(i)).findComponent<SpriteRenderer>())
            s->color = fraction * double(n) + 1e-6 >= double(i + 1) ? kLit : kUnlit;
}

void HomeButton::animate(Sequence s) {
    stopSequences();
    gameObject().setLocalScale({1, 1, 1});
    gameObject().setLocalEuler({0, 0, 0});
    startSequence(std::move(s));
}

Sequence HomeButton::pulse() {
    const double began = engine().realTime();
    for (double t = 0; t < kPulseTime; t = engine().realTime() - began) {
        float s = 1 + kPulseGrowth * float(std::sin(t / kPulseTime * std::numbers::pi));
        gameObject().setLocalScale({s, s, 1});
        co_await nextFrame();
    }
    gameObject().setLocalScale({1, 1, 1});
}

void HomeButton::validate() const {
    if (holdTime <= 0) throw std::runtime_error("HomeButton needs a holdTime above 0");
}

} // namespace core
