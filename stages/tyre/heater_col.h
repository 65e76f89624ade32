#pragma once
// At the end of the heat gun's jet, where a child aims the hot air: every physics step in which
// it touches the placed patch "PPuncture", the patch melts in a little (about 6.7 s of contact
// in all); a sealed patch ends the stage.
#include "engine/component.h"
#include "engine/sequence.h"

namespace stages::tyre {

class heaterCol : public eng::Component {
  public:
    float v = 1; // the patch's remaining opacity

    void start() override { v = 1; }
    void onTriggerEnter(eng::BoxCollider& other) override { Contact(other); }
    void onTriggerStay(eng::BoxCollider& other) override { Contact(other); }
    void onTriggerEnter2D(eng::BoxCollider& other) override { Contact(other); }
    void onTriggerStay2D(eng::BoxCollider& other) override { Contact(other); }

  private:
    bool sealed_ = false; // the board's scale-out has begun
    void Contact(eng::BoxCollider& other);
    eng::Sequence Heat();
};

} // namespace stages::tyre
