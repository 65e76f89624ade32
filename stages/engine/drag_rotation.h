#pragma once
// The wrench turner on a placed wrench ("PRanch" or "PRanch1"): the child turns it clockwise
// with the finger, turning its screw with it; every drag call that moves it clockwise counts
// one step, and at 250 steps the wrench is done and the next tool comes.
#include "engine/component.h"

namespace stages::engine {

inline constexpr int kTurnSteps = 250;
// The finger's angle is worked out through the screen, so a finger held exactly at the
// wrench's angle comes back a few millionths of a degree off: that is not a turn.
inline constexpr float kStillDegrees = 1e-3f;

class DragRotation : public eng::Component {
  public:
    float baseAngle = 0; // pointer direction minus the wrench's x axis at pointer down, degrees
    int count = 0;       // turning steps counted so far

    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    // Signed shortest turn from `from` to `to` in degrees, in (-180, 180].
    static float DeltaAngle(float from, float to);

  private:
    float PointerAngle() const; // of the vector from the wrench to the pointer, on screen
    void Done();
    bool Is(const char* wrench) const;
};

} // namespace stages::engine
