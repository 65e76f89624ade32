#pragma once
// The new side mirror's handler: dragged onto its ghost on the car it finishes the stage. It
// keeps the sorting order as it is and has no work area.
#include "core/tool_drag.h"

namespace stages::mirror {

// Closer than this to its ghost (world units, in three dimensions), or with its picture centred
// over the ghost's, the mirror is placed.
inline constexpr float kMirrorPlaceDistance = 0.5f;

class MirrorDrag : public core::ToolDrag {
  public:
    eng::Vec3 screenPoint; // depth of the pointer's world point; never set, so z is 0
    float distance = 0;    // last distance between the mirror and its ghost

    MirrorDrag() { keepsSortingOrder = true; }
    // OnEnableFalse (placed): handler, pulse and collider gone, the mirror switched off where
    // it stands. This one is the same but the mirror stays on, back home and still, drawn at
    // sorting order `Sort` (0).
    void OnEnableFalse2() { PutAwayAtHome(); }

  private:
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
};

} // namespace stages::mirror
