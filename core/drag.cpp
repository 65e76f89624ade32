#include "core/drag.h"

#include <cmath>

#include "core/actions.h"
#include "core/effects/button_effect.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

GameObject& Drag::Ghost() const {
    const std::string& n = gameObject().name(); // "Item3" -> "Pitem3"
    return find("Pitem" + n.substr(n.size() > 4 ? 4 : n.size()));
}

// The item's pulse goes and its tweens stop (there is nothing left to pause).
void Drag::Grabbed() {
    GameObject& item = gameObject();
    RemoveIfThere<ButtonEffect>();
    stopTweens(item);
    item.setLocalEuler({0, 0, 0});
    SetColor(Ghost(), {1, 1, 1, 0.5f});
}

void Drag::Work() {
    GameObject& item = gameObject();
    GameObject& ghost = Ghost();
    Vec3 p = item.position(), g = ghost.position();
    if (!(std::fabs(p.x - g.x) < 0.3f && std::fabs(p.y - g.y) < 0.3f)) return;
    find("Particles").child(randomRange(0, 3)).component<ParticleEffect>().play();
    PlaySound("ParSound");
    item.removeComponent(*this);
    RemoveIfThere<BoxCollider>();
    SetColor(item, {0, 0, 0, 0});
    SetColor(ghost, {1, 1, 1, 1});
    item.setParent(&find("Done"));
}

void Drag::Released() {
    gameObject().addComponent<ButtonEffect>();
    SetColor(Ghost(), {1, 1, 1, 0});
}

} // namespace core
