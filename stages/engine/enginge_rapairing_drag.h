#pragma once
// The engine tools' drag handler: the child drags a tool onto its placement target (the
// object "P" + the tool's name); what happens then depends on the tool's name.
#include "core/tool_drag.h"

namespace stages::engine {

// Closer than this (in 3-D), or with its picture centred over the ghost's, a tool is placed.
inline constexpr float kPlaceDistance = 0.5f;

class EngingeRapairingDrag : public core::ToolDrag {
  public:
    eng::Vec3 screenPoint; // depth of the pointer's world point: always 0
    float distance = 0;    // last distance between the tool and its placement target

  private:
    void Grabbed() override;
    void Work() override;
    void Released() override;
    void PutAway() override;
    void Place(eng::GameObject& target);
    bool Is(const char* tool) const;
};

} // namespace stages::engine
