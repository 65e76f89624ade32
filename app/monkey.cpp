/*
 * Plays random input into the engine as one pointer state a frame. tick(), hooked in before each
 * frame, takes the next step from a queue; when the queue is empty it calls plan(), which draws an
 * action, aims it with targets() or anywhere() and queues its steps through press(), move() and
 * release(). The choices all come from random_, so adding, dropping or reordering a draw changes
 * what a given seed plays.
 */
#include "app/monkey.h"

#include <algorithm>
#include <cmath>

#include "core/touch_button.h"
#include "engine/hooks.h"
#include "engine/physics.h"

namespace app {

namespace {
// Window shapes a child's devices have, and some no device has.
const eng::Vec2 kScreens[] = {{1280, 720}, {2400, 1080}, {1024, 768},  {800, 800},
                              {720, 1280}, {320, 200},   {3840, 1600}, {1, 1}};
} // namespace

// runGame() hands over the same seed it gave the engine; the XOR starts this generator from a
// different value, so the two do not run in step.
Monkey::Monkey(eng::Engine& engine, int actions, std::uint64_t seed)
    : engine_(engine), random_(seed ^ 0x6d6f6e6b6579ull), actions_(actions) {}

void Monkey::attach() {
    // The hook holds a bare this, so the monkey must stay in place for as long as the engine runs
    // frames.
    eng::chainHook(engine_.beforeFrame, [this] { tick(); });
}

std::vector<eng::Vec2> Monkey::targets(Aim aim) const {
    std::vector<eng::Vec2> out;
    const eng::Vec2 screen = engine_.screenSize();
    engine_.forEachObject([&](eng::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* b = o.findComponent<core::TouchButton>();
        auto* c = o.findComponent<eng::BoxCollider>();
        // Things leaves out whatever carries a TouchButton, even a disabled one, while Everything
        // takes such an object if its collider is live.
        bool wanted = aim == Buttons  ? b && b->enabled()
                      : aim == Things ? !b && c && c->isLive() // tools and what they work on
                                      : (b && b->enabled()) || (c && c->isLive());
        if (!wanted || !engine_.mainCamera()) return;
        eng::Vec2 p = engine_.worldToScreen(o.position());
        if (p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y) out.push_back(p);
    });
    return out;
}

eng::Vec2 Monkey::anywhere() {
    const eng::Vec2 screen = engine_.screenSize();
    // Braces evaluate from left to right, so x takes the first draw and y the second; as plain
    // function arguments the order would be up to the compiler.
    return {random_.value() * screen.x, random_.value() * screen.y};
}

// Steps are queued in playing order and reversed once the plan is made.
void Monkey::press(eng::Vec2 at, int frames) {
    for (int i = 0; i < frames; ++i)
        steps_.push_back({at, true});
}
void Monkey::move(eng::Vec2 from, eng::Vec2 to, int frames) {
    // Counting from 1 skips the starting point, which the press before has already played, and
    // lands the last step on the target: 0 to 100 in 4 frames gives 25, 50, 75, 100.
    for (int i = 1; i <= frames; ++i)
        steps_.push_back({from + (to - from) * (float(i) / float(frames)), true});
}
void Monkey::release(eng::Vec2 at, int frames) {
    for (int i = 0; i < frames; ++i)
        steps_.push_back({at, false});
}

void Monkey::plan() {
    const float r = random_.value();
    // The limits are cumulative, so a kind's share is the gap to the limit before it: Rub gets
    // 0.88 - 0.70, or 18 in 100, and a draw of 0.55 is a SlideOffAndBack.
    const Kind kind = r < 0.15f   ? Tap
                      : r < 0.25f ? Drag
                      : r < 0.50f ? Button
                      : r < 0.60f ? SlideOffAndBack
                      : r < 0.70f ? Hold
                      : r < 0.88f ? Rub
                      : r < 0.94f ? Back
                                  : ScreenSize;
    ++counts_[kind];
    const eng::Vec2 screen = engine_.screenSize();
    auto pick = [&](Aim aim) {
        std::vector<eng::Vec2> t = targets(aim);
        // With nothing to grab, buttons will do; with no target at all the aim is a random point,
        // so an action is played even on an empty screen.
        if (t.empty() && aim == Things) t = targets(Everything);
        return t.empty() ? anywhere() : t[size_t(random_.range(0, int(t.size())))];
    };
    switch (kind) {
    case Tap: {
        eng::Vec2 p = anywhere();
        press(p, 1);
        break;
    }
    case Drag: {
        eng::Vec2 a = anywhere(), b = anywhere();
        press(a, 1);
        move(a, b, random_.range(6, 60));
        break;
    }
    case Button: {
        eng::Vec2 p = pick(Buttons);
        press(p, random_.range(1, 20));
        break;
    }
    case SlideOffAndBack: { // off the button and back, let go on it, maybe tap again at once
        eng::Vec2 p = pick(Buttons), off = anywhere();
        press(p, random_.range(1, 10));
        move(p, off, random_.range(2, 15));
        move(off, p, random_.range(2, 15));
        // Whichever way this goes, the pointer ends up held on the button, and the release after
        // the switch lets it go.
        if (random_.value() < 0.5f) {
            release(p, random_.range(1, 8));
            press(p, 1);
        }
        break;
    }
    case Hold: { // grab something, take it somewhere, keep still for seconds
        eng::Vec2 a = pick(Things), b = anywhere();
        press(a, 1);
        move(a, b, 15);
        press(b, random_.range(60, 300));
        break;
    }
    case Rub: { // grab something and rub over a patch of the screen for seconds
        eng::Vec2 a = pick(Things), centre = pick(Things);
        // Between 5 and 25 percent of the shorter side: 36 to 180 pixels on a 1280x720 screen.
        const float reach = std::min(screen.x, screen.y) * (0.05f + 0.2f * random_.value());
        const int frames = random_.range(60, 360);
        press(a, 1);
        move(a, centre, 15);
        // The path starts at the centre, where the move ended. A swing up and down takes about 38
        // frames and one sideways about 22; the uneven pair makes the pointer weave over the patch
        // instead of retracing one line.
        for (int i = 0; i < frames; ++i) {
            const float t = float(i) / 6.0f;
            steps_.push_back(
                {{centre.x + reach * std::sin(t * 1.7f), centre.y + reach * std::sin(t)}, true});
        }
        break;
    }
    case Back:
        // Takes effect at once, inside plan(), and queues no steps of its own.
        engine_.input().pressBack();
        break;
    case ScreenSize:
    case kKinds:
        engine_.setScreenSize(kScreens[random_.range(0, int(std::size(kScreens)))]);
        break;
    }
    // Let go, and let presses and their replies play out before the next action.
    eng::Vec2 last = steps_.empty() ? anywhere() : steps_.back().at;
    // Releasing at the last held point keeps the let-go from being a jump. This also gives Back
    // and ScreenSize, which queue nothing themselves, some idle frames.
    release(last, random_.range(2, 30));
    std::reverse(steps_.begin(), steps_.end());
    // Counted when planned, not when played out, which is why finished() also waits for the queue
    // to empty.
    ++done_;
}

void Monkey::tick() {
    if (steps_.empty()) {
        if (done_ >= actions_) return;
        plan();
        if (steps_.empty()) return;
    }
    Step s = steps_.back();
    steps_.pop_back();
    engine_.input().setPointer(s.held, s.at);
}

void Monkey::describe(std::ostream& out) const {
    // The names follow the order of Kind, whose values index both this table and counts_.
    static const char* kNames[kKinds] = {"taps",  "drags", "button presses", "slides off and back",
                                         "holds", "rubs",  "back keys",      "screen sizes"};
    for (int k = 0; k < kKinds; ++k)
        out << (k ? ", " : "") << kNames[k] << " " << counts_[size_t(k)];
    out << "; the game quit and started again " << restarts_ << " times";
}

} // namespace app
