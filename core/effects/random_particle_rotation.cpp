#include "core/effects/random_particle_rotation.h"

#include "engine/engine.h"

namespace core {

using namespace eng;

void randomParticleRotation::onEnable() {
    GameObject& o = gameObject();
    Vec3 e = o.localEuler();
    // One draw per flagged axis, in the order x, y, z; the turns add to the previous angles.
    if (x) e.x += randomValue() * 360;
    if (y) e.y += randomValue() * 360;
    if (z) e.z += randomValue() * 360;
    o.setLocalEuler(e);
}

} // namespace core
