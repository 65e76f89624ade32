/*
 * Runs scale and angle keys from the moment the object's sprite animator starts playing. update()
 * spots the change from stopped to playing, sets its own clock t_ to 0 and applies the pose for
 * each frame up to the last key. Because the clock is its own, the motion finishes even if the
 * clip stops sooner.
 */
#include "shell/clip_motion.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/animator.h"
#include "engine/engine.h"

namespace shell {

using namespace eng;

double ClipMotion::length() const {
    // The longer list sets the length: 7 keys at 12 per second have 6 gaps, so 0.5 s. A single key
    // has no gap and gives 0.
    size_t keys = std::max(scales.size(), angles.size());
    return keys > 1 ? double(keys - 1) / fps : 0;
}

void ClipMotion::update() {
    auto* anim = gameObject().findComponent<SpriteAnimator>();
    bool playing = anim && anim->isPlaying();
    if (playing && !wasPlaying_) running_ = true, t_ = 0; // the clip (re)starts
    wasPlaying_ = playing;
    if (!running_) return;
    // Capped so that the last step lands exactly on the last key, however long the frame was.
    t_ = std::min(t_ + deltaTime(), length());
    apply(t_);
    if (t_ >= length()) running_ = false; // the last key stays
}

void ClipMotion::apply(double t) {
    const double u = t * fps;
    const size_t i = size_t(std::floor(u));
    // How far t is between two keys: 0.125 s at 12 keys per second is u = 1.5, so halfway from key
    // 1 to key 2.
    const float frac = float(u - std::floor(u));
    auto eased = [&](const std::vector<float>& v) {
        // A shorter list holds its last value: with 3 keys and i = 5, a and b are both 2. The list
        // must not be empty, or size() - 1 would wrap around; both callers check that.
        size_t a = std::min(i, v.size() - 1), b = std::min(i + 1, v.size() - 1);
        return v[a] + (v[b] - v[a]) * frac;
    };
    GameObject& o = gameObject();
    if (!scales.empty()) {
        float k = eased(scales);
        o.setLocalScale({k, k, o.localScale().z});
    }
    if (!angles.empty()) {
        Vec3 e = o.localEuler();
        o.setLocalEuler({e.x, e.y, eased(angles)});
    }
}

void ClipMotion::validate() const {
    if (fps <= 0) throw std::runtime_error("fps must be above 0");
    if (scales.empty() && angles.empty())
        throw std::runtime_error("ClipMotion needs scales or angles");
    if (!gameObject().findComponent<SpriteAnimator>())
        throw std::runtime_error(
            "ClipMotion follows a SpriteAnimator on the same object; there is none");
}

} // namespace shell
