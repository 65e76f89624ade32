#pragma once
// The puncture stage's tools: the plier and the patch ("Puncture") are dropped onto their
// ghosts ("P" + the tool's name); the gun is held over the placed patch, whose contact handler
// (heaterCol) does the heating.
#include "core/tool_drag.h"

namespace stages::tyre {

// A tool closer than this to its ghost, or with its picture centred over the ghost's, is placed.
inline constexpr float kPlaceDistance = 0.5f;

class TyreDrag : public core::ToolDrag {
  public:
    eng::Vec3 screenPoint; // depth of the pointer's world point: always 0
    float distance = 0;    // last distance between the tool and its ghost

  private:
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
    bool IsGun() const;
    void PlacementTest();
};

} // namespace stages::tyre
