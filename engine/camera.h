#pragma once
// Orthographic camera looking along +z.
#include "engine/component.h"
#include "engine/math.h"

namespace eng {

class Camera : public Component {
  public:
    float orthographicSize = 3.6f; // half the visible height, in world units
    float aspect = 0;              // width / height of the safe area; 0 = the screen's
    // Screen shapes the picture stretches to around the safe area, which stays whole inside it;
    // 0 keeps the picture to `aspect` (letterbox bars on other shapes).
    float minAspect = 0, maxAspect = 0;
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
    // Half the picture's height: more than orthographicSize on a screen taller than the safe area.
    float halfHeight(Vec2 screen) const;
    float halfWidth(Vec2 screen) const { return halfHeight(screen) * effectiveAspect(screen); }
    // Half the safe area's size in world units, about the camera: the whole picture unless the
    // picture stretches around it.
    Vec2 safeHalfSize(Vec2 screen) const;
    // A screen point inside the picture and its safe area.
    bool inSafeArea(Vec2 screenPoint, Vec2 screen) const;
    // Over the picture's middle, `depth` in front of the camera: an overlay that follows it.
    void placeInFront(GameObject& overlay, float depth) const;
};

} // namespace eng
