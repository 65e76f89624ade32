#pragma once
// The handler of tools that are dropped onto their ghost and then tapped there: the needle of
// the interior stage and the workbench tools of the mirror stage. A placed tool celebrates by
// itself and turns its ghost into a pulsing button; that button's message drives the stage.
#include "core/tool_drag.h"

namespace stages::interior {

// Closer than this (world units, in three dimensions) to its ghost, or with its picture centred
// over the ghost's, a held tool is placed.
inline constexpr float kPlaceDistance = 1.0f;

class InteriorDrag : public core::ToolDrag {
  public:
    eng::Vec3 screenPoint; // depth of the pointer's world point; never set, so z is 0
    float distance = 0;    // last distance between the tool and its ghost

    // OnEnableFalse (placed): the tool is switched off where it stands, without handler, pulse
    // or collider. This one is the same but the tool stays on, back home and still.
    void OnEnableFalse2() { PutAwayAtHome(); }

  private:
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
};

} // namespace stages::interior
