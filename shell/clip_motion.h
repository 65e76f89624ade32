#pragma once
// Moves its object through scale and turn keys while the object's sprite animator plays its
// clip: the splash hat has one image, so its clip's life is in this motion.
#include <vector>

#include "engine/component.h"

namespace shell {

class ClipMotion : public eng::Component {
  public:
    std::vector<float> scales; // uniform scale per key
    std::vector<float> angles; // turn about z per key, degrees
    float fps = 12;            // keys per second; values are eased linearly between keys

    void update() override;
    void validate() const override;
    double length() const; // seconds from the first key to the last

  private:
    void apply(double t);
    bool wasPlaying_ = false, running_ = false;
    double t_ = 0;
};

} // namespace shell
