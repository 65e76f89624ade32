#pragma once
// A monkey that plays roughly as a restless child does: taps and drags anywhere, presses on
// buttons (sometimes sliding off and back before letting go, sometimes tapping again at once),
// holds and rubs of several seconds on whatever can be grabbed, the back key and odd window
// sizes. It draws from its own seeded random, so that the game's random numbers stay as they
// would be without it, and a seed always gives the same run.
#include <array>
#include <ostream>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"

namespace app {

class Monkey {
  public:
    enum Kind { Tap, Drag, Button, SlideOffAndBack, Hold, Rub, Back, ScreenSize, kKinds };

    Monkey(eng::Engine& engine, int actions, std::uint64_t seed);
    // Installs tick() as the engine's beforeFrame.
    void attach();
    void tick();
    bool finished() const { return done_ >= actions_ && steps_.empty(); }
    int actionsDone() const { return done_; }
    // The game quit (the exit dialog's Yes) and was started again.
    void restarted() { ++restarts_; }
    // "taps 3, drags 1, ..." for the summary.
    void describe(std::ostream& out) const;

  private:
    struct Step {
        eng::Vec2 at;
        bool held;
    };
    void plan();
    // Points to aim at: the screen positions of what can be pressed or grabbed now.
    enum Aim { Buttons, Things, Everything };
    std::vector<eng::Vec2> targets(Aim aim) const;
    eng::Vec2 anywhere();
    void press(eng::Vec2 at, int frames);
    void move(eng::Vec2 from, eng::Vec2 to, int frames);
    void release(eng::Vec2 at, int frames);

    eng::Engine& engine_;
    eng::Random random_;
    int actions_;
    int done_ = 0;
    std::vector<Step> steps_; // one a frame, last first
    std::array<int, kKinds> counts_{};
    int restarts_ = 0;
};

} // namespace app
