#pragma once
// The dent stage's tool drag handler, also issued by other stages' controllers: the tool
// follows the finger with no work area. The welder shows its weld target while held (its
// contacts do the welding); the hammer is placed the moment it comes within 0.5 of its ghost.
// Any other tool is only dragged and brought home.
#include "core/tool_drag.h"

namespace stages::dent {

class DentRepairDrag : public core::ToolDrag {
  public:
    eng::Vec3 screenPoint; // the pointer's depth: never set, so it stays 0
    float distance = 0;    // hammer: last distance to its ghost

  private:
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
    void PlacementTest();
    bool Is(const char* tool) const;
};

} // namespace stages::dent
