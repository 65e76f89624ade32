#pragma once
// Random taps and short drags at random screen points, from its own seeded random so that
// the game's random numbers stay as they would be without it.
#include "engine/engine.h"
#include "engine/random.h"

namespace app {

class Monkey {
  public:
    Monkey(eng::Engine& engine, int actions, std::uint64_t seed);
    // Installs tick() as the engine's beforeFrame.
    void attach();
    void tick();
    bool finished() const { return done_ >= actions_ && !held_; }
    int actionsDone() const { return done_; }

  private:
    void plan();

    eng::Engine& engine_;
    eng::Random random_;
    int actions_;
    int done_ = 0;
    int restFrames_ = 0; // pointer up before the next action
    int moveFrames_ = 0; // frames left of the current touch
    int totalFrames_ = 0;
    bool held_ = false;
    eng::Vec2 from_, to_;
};

} // namespace app
