#include "engine/sdl/particle_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::sdl {

namespace {

// A few independent uniform numbers per particle from (seed, particle, draw).
float hash01(unsigned seed, uint64_t particle, unsigned salt) {
    uint64_t z =
        (uint64_t(seed) << 32) ^ (particle * 0x9E3779B97F4A7C15ull) ^ (uint64_t(salt) << 56);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1u << 24);
}

constexpr double kFadeShare = 0.3; // the last part of a life in which a particle fades out

} // namespace

std::vector<Particle> particlesAt(const ParticleEffect& e, unsigned seed, double t) {
    std::vector<Particle> out;
    if (t < 0 || e.count <= 0 || e.lifetime <= 0) return out;
    const double life = e.lifetime;
    const double period = e.duration > 0 ? e.duration : life; // a loop re-emits each period
    for (int i = 0; i < e.count; ++i) {
        double offset = e.duration > 0 ? e.duration * i / e.count : 0;
        // Emissions of this slot that may be alive now: cycle n emits at offset + n * period.
        long last = e.loop ? long(std::floor((t - offset) / period)) : 0;
        long first = e.loop ? std::max(0L, long(std::floor((t - offset - life) / period)) + 1) : 0;
        for (long n = first; n <= last; ++n) {
            double age = t - offset - double(n) * period;
            if (age < 0 || age >= life) continue;
            uint64_t id = uint64_t(i) + uint64_t(n) * uint64_t(e.count);
            float angle = (e.direction + (hash01(seed, id, 1) - 0.5f) * e.spread) * kDeg2Rad;
            float speed = e.speed * (0.7f + 0.6f * hash01(seed, id, 2));
            float a = float(age);
            Particle p;
            p.position = {std::cos(angle) * speed * a,
                          std::sin(angle) * speed * a + 0.5f * e.gravity * a * a};
            p.rotation = hash01(seed, id, 3) * 360 + (hash01(seed, id, 4) - 0.5f) * 360 * a;
            if (!e.colors.empty())
                p.color = e.colors[std::min(e.colors.size() - 1,
                                            size_t(hash01(seed, id, 5) * float(e.colors.size())))];
            if (!e.shapes.empty())
                p.shape = int(std::min(e.shapes.size() - 1,
                                       size_t(hash01(seed, id, 6) * float(e.shapes.size()))));
            double left = 1 - age / life;
            p.color.a *= float(std::clamp(left / kFadeShare, 0.0, 1.0));
            out.push_back(p);
        }
    }
    return out;
}

} // namespace eng::sdl
