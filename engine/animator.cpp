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
    int i = int(std::floor(elapsed_ * fps + 1e-9));
    if (i < n) {
        if (i != frame_) show(i);
        return;
    }
    if (loop) {
        show(i % n);
        return;
    }
    playing_ = false;
    show(n - 1);
    if (completed) completed();
    if (!onComplete.empty()) engine().sendMessage(gameObject(), onComplete, MessageArg::none(), "animator");
}

void SpriteAnimator::validate() const {
    if (fps <= 0) throw std::runtime_error("fps must be above 0");
    for (auto& f : frames)
        if (engine().sprites().size() > 0 && !engine().sprites().has(f))
            throw std::runtime_error("unknown image \"" + f + "\"");
}

}  // namespace eng
