#pragma once
// The handler of tools that are dropped onto their ghost and then tapped there: the needle of
// the interior stage and the workbench tools of the mirror stage. A placed tool celebrates by
// itself and turns its ghost into a pulsing button; that button's message drives the stage.
#include "core/tool_drag.h"

namespace stages::interior {

// Closer than this (world units, in three dimensions) to its ghost, a held tool is placed.
inline constexpr float kPlaceDistance = 1.0f;

class InteriorDrag : public core::ToolDrag {
  public:
    eng::Vec3 screenPoint; // depth of the pointer's world point; never set, so z is 0
    float distance = 0;    // last distance between the tool and its ghost

    void start() override { Begin(); }
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    // Placed: the tool is switched off where it stands, without handler, pulse or collider.
    void OnEnableFalse();
    // The same but the tool stays on, back home and still.
    void OnEnableFalse2();

  private:
    void Begin();
    // The ghost: "P" followed by the tool's name.
    eng::GameObject& Target() const;
    void RemoveToolParts();
};

} // namespace stages::interior
