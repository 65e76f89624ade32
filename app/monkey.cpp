#include "app/monkey.h"
#include "engine/hooks.h"

#include <algorithm>

namespace app {

Monkey::Monkey(eng::Engine& engine, int actions, std::uint64_t seed)
    : engine_(engine), random_(seed ^ 0x6d6f6e6b6579ull), actions_(actions) {}

void Monkey::attach() {
    eng::chainHook(engine_.beforeFrame, [this] { tick(); });
}

void Monkey::plan() {
    eng::Vec2 screen = engine_.screenSize();
    from_ = {random_.value() * screen.x, random_.value() * screen.y};
    if (random_.value() < 0.6f) { // a tap: down now, up on the next frame
        to_ = from_;
        totalFrames_ = 1;
    } else { // a short drag, up to a fifth of the screen away
        float reach = std::min(screen.x, screen.y) * 0.2f;
        to_ = {std::clamp(from_.x + (random_.value() * 2 - 1) * reach, 0.0f, screen.x),
               std::clamp(from_.y + (random_.value() * 2 - 1) * reach, 0.0f, screen.y)};
        totalFrames_ = random_.range(6, 30);
    }
    moveFrames_ = totalFrames_;
}

void Monkey::tick() {
    eng::Input& in = engine_.input();
    if (held_) {
        if (--moveFrames_ <= 0) {
            held_ = false;
            ++done_;
            restFrames_ = random_.range(2, 30); // let presses and their replies play out
            in.setPointer(false, to_);
            return;
        }
        float k = 1 - float(moveFrames_) / float(totalFrames_);
        in.setPointer(true, from_ + (to_ - from_) * k);
        return;
    }
    if (done_ >= actions_ || restFrames_-- > 0) {
        in.setPointer(false, to_);
        return;
    }
    plan();
    held_ = true;
    in.setPointer(true, from_);
}

} // namespace app
