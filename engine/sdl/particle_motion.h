#pragma once
// Where each particle of a burst is at a moment: a pure function of the effect's settings, its
// seed and the time since play, so drawing needs no simulation state and replays are exact.
#include <vector>

#include "engine/math.h"
#include "engine/particles.h"

namespace eng::sdl {

struct Particle {
    Vec2 position;      // in the effect object's local space
    float rotation = 0; // degrees
    Color color;        // alpha includes the fade at the end of its life
    int shape = 0;      // index into the effect's shapes
};

// The particles alive `t` seconds after play (none when t < 0).
std::vector<Particle> particlesAt(const ParticleEffect& effect, unsigned seed, double t);

} // namespace eng::sdl
