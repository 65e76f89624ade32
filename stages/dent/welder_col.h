#pragma once
// On the welder: every physics step of contact with the weld target (tagged "light") burns the
// crack away with sparks; 5 s of contact in all, over any number of holds, closes it.
#include "engine/component.h"

namespace stages::dent {

class welderCol : public eng::Component {
  public:
    float val = 1; // the crack's remaining opacity; kept between holds

    void start() override { val = 1; }
    void onTriggerStay(eng::BoxCollider& other) override { Weld(other); }
    void onTriggerStay2D(eng::BoxCollider& other) override { Weld(other); }
    void onTriggerExit(eng::BoxCollider& other) override { StopSparks(other); }
    void onTriggerExit2D(eng::BoxCollider& other) override { StopSparks(other); }

  private:
    void Weld(eng::BoxCollider& other);
    void StopSparks(eng::BoxCollider& other);
};

} // namespace stages::dent
