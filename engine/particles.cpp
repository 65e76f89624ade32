#include "engine/particles.h"

#include "engine/engine.h"

namespace eng {

void ParticleEffect::created() {
    if (playOnStart) play(false);
}

void ParticleEffect::play(bool withChildren) {
    startedAt_ = engine().time();
    stopped_ = false;
    // Each burst looks different but the game's own random stream is left alone.
    seed_ = seed_ * 1664525u + 1013904223u + unsigned(engine().frame());
    if (!withChildren) return;
    for (auto& c : gameObject().children())
        if (c->activeInHierarchy())
            if (auto* p = c->findComponent<ParticleEffect>()) p->play(true);
}

void ParticleEffect::stop(bool withChildren) {
    stopped_ = true;
    if (!withChildren) return;
    for (auto& c : gameObject().children())
        if (auto* p = c->findComponent<ParticleEffect>()) p->stop(true);
}

// Every particle is drawn every frame: a count or emission time past these would stall a frame.
void ParticleEffect::validate() const {
    if (count < 0 || count > 10000)
        throw std::runtime_error("count must be 0 to 10000, not " + std::to_string(count));
    if (!(duration >= 0 && duration <= 3600) || !(lifetime >= 0 && lifetime <= 3600))
        throw std::runtime_error("duration and lifetime must be 0 to 3600 seconds");
}

double ParticleEffect::playTime() const {
    return startedAt_ < 0 ? -1 : engine().time() - startedAt_;
}

bool ParticleEffect::isPlaying() const {
    if (stopped_ || startedAt_ < 0) return false;
    return loop || playTime() < duration + lifetime;
}

} // namespace eng
