#include "core/effects/alpha_follow.h"

#include "core/actions.h"

namespace core {

void AlphaFollow::update() {
    SetAlpha(gameObject(), Alpha(source.deref()));
}

} // namespace core
