#pragma once
// Box colliders, trigger contacts once per physics step, and rays from the camera.
#include <array>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {

// An oriented box in x and y with a depth in z. A 2D collider ignores depth and meets only
// other 2D colliders; contacts happen when at least one of the pair is a trigger.
class BoxCollider : public Component {
  public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    bool isTrigger = false;
    bool is2D = false;

    void created() override;
    void onDestroy() override;

    // The box's corners in the world's x-y plane, and its world z range.
    std::array<Vec2, 4> worldCorners() const;
    std::pair<float, float> worldDepth() const;
    bool containsPoint(Vec2 world) const;
    // Distance along a ray from `origin` going +z, when the ray at (x, y) meets the box.
    std::optional<float> rayDistance(Vec3 origin) const;
};

struct RayHit {
    BoxCollider* collider = nullptr;
    float distance = 0;
};

class Physics {
  public:
    double step = 0.02;

    void add(BoxCollider* c) { colliders_.push_back(c); }
    void remove(BoxCollider* c);
    // First collider hit by a ray from `origin` along +z, up to `maxDistance`.
    std::optional<RayHit> raycast(Vec3 origin, float maxDistance = 1e8f) const;
    // One physics step: finds contacts and calls the trigger hooks.
    void runStep();
    size_t colliderCount() const { return colliders_.size(); }
    void clearContacts() { contacts_.clear(); }

  private:
    struct Contact {
        long a, b; // collider serials, a < b
        BoxCollider *ca, *cb;
        bool is2D;
    };
    std::vector<BoxCollider*> colliders_;
    std::vector<Contact> contacts_;
};

bool overlaps(const BoxCollider& a, const BoxCollider& b);

} // namespace eng
