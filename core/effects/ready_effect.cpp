#include "core/effects/ready_effect.h"

#include "engine/engine.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

void ReadyEffect::start() {
    startSequence(Ready(), "Ready");
}

Sequence ReadyEffect::Ready() {
    for (;;) {
        co_await wait(0.2);
        gameObject().component<SpriteRenderer>().color = {1, 1, 1, 1};
        co_await wait(0.2);
        gameObject().component<SpriteRenderer>().color = {1, 1, 1, 0};
    }
}

} // namespace core
