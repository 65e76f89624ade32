#pragma once
// A touch on a button that is off (a tool not ready yet, a choice still on its way) is not
// ignored: the button wobbles, so a child sees the game noticed. TouchButton adds one to its
// object. A busy button (its own press still running) does not wobble.
#include "engine/component.h"

namespace core {

class Wobble : public eng::Component {
  public:
    float degrees = 8;    // first swing, dying away
    double seconds = 0.3; // real time
    int swings = 2;

    void onPointerDown() override;
    void onDisable() override;
    void Play();

  private:
    eng::Sequence Shake();
    float Turn() const;
    void SetTurn(float z);
    void Settle();
    float rest_ = 0, set_ = 0; // the turn it rests at; the turn it set last
    bool shaking_ = false;
};

} // namespace core
