#pragma once
// A particle effect: a short burst of coloured shapes. Positions are a pure function of the
// time since play, so the simulation costs nothing until something draws it.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

namespace eng {

class ParticleEffect : public Renderer2D {
  public:
    int count = 24;
    double duration = 0.3; // emission time
    double lifetime = 1.2; // of one particle
    float speed = 3;       // initial speed, world units per second
    float spread = 360;    // degrees around `direction`
    float direction = 90;  // degrees, 90 = up
    float gravity = -4;
    float size = 0.3f;
    std::vector<Color> colors{{1, 0.85f, 0.2f, 1}, {1, 0.4f, 0.5f, 1}, {0.4f, 0.8f, 1, 1}};
    std::vector<std::string> shapes{"particle_star"};
    bool playOnStart = false;
    bool loop = false;

    void created() override;
    void validate() const override;
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    bool isPlaying() const;
    double playTime() const; // seconds since play, < 0 when never played
    unsigned seed() const { return seed_; }

  private:
    double startedAt_ = -1;
    bool stopped_ = true;
    unsigned seed_ = 1;
};

} // namespace eng
