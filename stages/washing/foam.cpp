#include "stages/washing/foam.h"

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace stages::washing {

bool Foam(eng::GameObject& patch, int32_t& count) {
    auto& sprite = patch.component<eng::SpriteRenderer>();
    if (sprite.color.a < 1) {
        sprite.color.a += 1.3f * float(eng::deltaTime()); // the physics step's length here
        if (sprite.color.a < 1) return false;             // counted in the step it looks foamed
    }
    patch.component<eng::BoxCollider>().setEnabled(false);
    ++count;
    return true;
}

} // namespace stages::washing
