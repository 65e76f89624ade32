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

double ParticleEffect::playTime() const { return startedAt_ < 0 ? -1 : engine().time() - startedAt_; }

bool ParticleEffect::isPlaying() const {
    if (stopped_ || startedAt_ < 0) return false;
    return loop || playTime() < duration + lifetime;
}

}  // namespace eng
