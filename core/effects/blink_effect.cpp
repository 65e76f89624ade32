#include "core/effects/blink_effect.h"

#include "engine/engine.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

void BlinkEffect::start() {
    startSequence(Blink(), "Blink");
}

Sequence BlinkEffect::Blink() {
    for (;;) {
        gameObject().component<SpriteRenderer>().color = {1, 1, 1, 0};
        time = randomValue();
        co_await wait(time);
        gameObject().component<SpriteRenderer>().color = {1, 1, 1, 1};
        time = randomValue();
        co_await wait(time);
    }
}

} // namespace core
