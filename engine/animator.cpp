/*
 * Turns playing time into a frame number and hands that frame's image name to the object's
 * SpriteRenderer. play() rewinds and shows the first frame. Each update() then adds the time
 * passed and shows the frame now due, wraps round when looping, or ends the run on the last frame
 * and reports it.
 */
#include "engine/animator.h"

#include <cmath>

#include "engine/engine.h"

namespace eng {

void SpriteAnimator::start() {
    if (playOnStart) play();
}

void SpriteAnimator::play() {
    elapsed_ = 0;
    playing_ = !frames.empty();
    show(0);
}

void SpriteAnimator::show(int index) {
    frame_ = index;
    if (frames.empty()) return;
    gameObject().component<SpriteRenderer>().image = frames[size_t(index)];
}

void SpriteAnimator::update() {
    if (!playing_) return;
    elapsed_ += deltaTime();
    int n = int(frames.size());
    // In double, and clamped before the conversion: a frame index past int is no frame at all.
    const double at = std::floor(elapsed_ * double(fps) + 1e-9);
    int i = at < double(n) ? std::max(0, int(at)) : n + int(std::fmod(at, double(n)));
    if (i < n) {
        if (i != frame_) show(i);
        return;
    }
    if (loop) {
        show(i % n);
        return;
    }
    // Cleared before the reports go out, so a handler that calls play() starts a run that lasts.
    playing_ = false;
    show(n - 1);
    if (completed) completed();
    if (!onComplete.empty())
        engine().sendMessage(gameObject(), onComplete, MessageArg::none(), "animator");
}

void SpriteAnimator::validate() const {
    if (!(fps > 0 && fps <= 1000)) throw std::runtime_error("fps must be above 0 and at most 1000");
    for (auto& f : frames)
        if (engine().sprites().size() > 0 && !engine().sprites().has(f))
            throw std::runtime_error("unknown image \"" + f + "\"");
}

} // namespace eng
