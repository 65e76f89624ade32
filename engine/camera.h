#pragma once
// Orthographic camera looking along +z.
#include "engine/component.h"
#include "engine/math.h"

namespace eng {

class Camera : public Component {
  public:
    float orthographicSize = 3.6f; // half the visible height, in world units
    float aspect = 0;              // width / height; 0 = the screen's
    Color background{0.55f, 0.8f, 0.95f, 1};

    void created() override;
    void onDestroy() override;

    float effectiveAspect(Vec2 screen) const;
    // The part of the screen that shows the camera's picture: its aspect kept, letterboxed.
    Rect viewport(Vec2 screen) const;
    // A point on the letterbox bars is outside the picture: nothing there can be touched.
    bool inViewport(Vec2 screenPoint, Vec2 screen) const;
    Vec3 screenToWorld(Vec2 screenPoint, Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world, Vec2 screen) const;
    float halfWidth(Vec2 screen) const { return orthographicSize * effectiveAspect(screen); }
};

} // namespace eng
