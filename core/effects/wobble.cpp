#include "core/effects/wobble.h"

#include <cmath>
#include <numbers>

#include "core/touch_button.h"
#include "engine/engine.h"

namespace core {

using namespace eng;

void Wobble::onPointerDown() {
    auto* button = gameObject().findComponent<TouchButton>();
    if (button && !button->enabled() && !button->busy()) Play();
}

void Wobble::Play() {
    stopSequences();
    Settle(); // a second touch starts from the rest, not from mid-swing
    startSequence(Shake(), "Shake");
}

// Around whatever turn the object rests at: a tween that turns it meanwhile sets a new rest.
Sequence Wobble::Shake() {
    rest_ = Turn();
    const double began = engine().realTime();
    for (double t = 0; t < seconds; t = engine().realTime() - began) {
        if (Turn() != set_) rest_ = Turn();
        double k = t / seconds;
        SetTurn(rest_ + float(degrees * std::sin(2 * swings * std::numbers::pi * k) * (1 - k)));
        co_await nextFrame();
    }
    Settle();
}

float Wobble::Turn() const {
    return gameObject().localEuler().z;
}

void Wobble::SetTurn(float z) {
    Vec3 e = gameObject().localEuler();
    gameObject().setLocalEuler({e.x, e.y, z});
    set_ = z;
    shaking_ = true;
}

// Back to the rest, unless something else has turned it since.
void Wobble::Settle() {
    if (shaking_ && Turn() == set_) SetTurn(rest_);
    shaking_ = false;
}

void Wobble::onDisable() {
    Settle();
}

} // namespace core
