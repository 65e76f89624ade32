#include "core/effects/bg_scrollling.h"

#include <charconv>
#include <string>

#include "core/effects/repeat.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

namespace {
std::string shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

void bgScrollling::start() {
    savedOffset = gameObject().component<SpriteRenderer>().textureOffset;
    auto& effect = find("collision").component<ParticleEffect>();
    effect.sortingOrder = 50; // above the background
    effect.play(true);
}

void bgScrollling::update() {
    // At speed 0.25, a time of 6 gives 1.5 cycles, which wraps to an offset of 0.5.
    float x = repeat(current().time() * speed, 1);
    eng::log("X1 :" + shortest(x));
    gameObject().component<SpriteRenderer>().textureOffset = {x, 0};
}

// Leave the texture as it was found.
void bgScrollling::onDisable() {
    gameObject().component<SpriteRenderer>().textureOffset = savedOffset;
}

} // namespace core
