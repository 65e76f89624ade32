#include "core/effects/done_bg_scroller.h"

#include "core/effects/repeat.h"
#include "engine/engine.h"

namespace core {

using namespace eng;

void Done_BGScroller::start() {
    startPosition = gameObject().position();
}

void Done_BGScroller::update() {
    float r = repeat(current().time() * scrollSpeed, tileSizeZ);
    gameObject().setPosition(startPosition + Vec3{-1, 0, 0} * r);
}

} // namespace core
