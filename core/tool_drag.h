#pragma once
// Every tool drag handler: the tool follows the finger with its grab offset, jumps home on
// release, and is put away (handler gone) when its task is done. The whole sequence lives
// here, so no handler can miss a step; a stage's handler fills in the hooks below.
//
//   start / first callback   home and sorting order remembered, then Begun()
//   pointer down             offset, sorting order 50, Grabbed(), "TouchSound", tweens paused
//   drag, every frame        (a finger that was on the tool before the handler came is
//                            grabbed here first, with no offset), the tool at the finger at
//                            HeldDepth(), the movement latch, then Work()
//   release                  pointer shown, sorting order back, home, Released(), tweens resumed
//   put away (OnEnableFalse) sorting order back, the handler removed, then PutAway()
#include <string>
#include <utility>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace core {

inline constexpr eng::Vec3 kParkingSpot{3.80809f, -4.4181f, 0};

class ToolDrag : public eng::Component {
  public:
    eng::Vec3 offset; // tool world position minus the pointer's world point, at pointer down
    eng::Vec3 Pos;    // the tool's local position when the handler started: its home
    int Sort = 0;     // the tool sprite's sorting order when the handler started
    eng::Vec3 cPos;   // movement latch: position recorded on an earlier drag frame
    int a = 0;        // movement latch: 1 while cPos holds a recorded position

    void start() final { Begin(); }
    void onPointerDown() final;
    void onPointerDrag() final;
    void onPointerUp() final;
    // Put away; public, for the contact handlers that finish a tool's task.
    void OnEnableFalse();

  protected:
    // A handler that leaves the sorting order alone (the mirror's): neither remembered, raised
    // nor restored.
    bool keepsSortingOrder = false;
    // The sound object played on every grab.
    std::string touchSound = "TouchSound";

    // Hooks, each run inside the sequence above.
    virtual void Begun() {}    // the per-tool start values
    virtual void Grabbed() {}  // after the sorting order, before the touch sound
    virtual void Work() {}     // every drag frame, after the tool moved
    virtual void Released() {} // after the jump home, before the tweens resume
    virtual void PutAway() { Park(); }
    virtual float HeldDepth() const { return 0; } // world z while held

    // The same put-away, but the tool stays on, back home and still (sorting order `Sort`).
    void PutAwayAtHome();

    // The pointer's screen position converted to a world point by the main camera.
    eng::Vec3 PointerWorld() const;
    void SetSortingOrder(int order);
    void RestoreSortingOrder() { SetSortingOrder(Sort); }
    void JumpHome();
    void Park(eng::Vec3 spot = kParkingSpot);
    // What a child sees as on target: the centre of the tool's picture over the ghost's picture,
    // whatever their depths.
    bool OnGhost(eng::GameObject& ghost) const;
    // The placement target: the object named "P" followed by the tool's name.
    eng::GameObject& Target() const;
    template <class C> void RemoveIfThere() {
        if (auto* c = gameObject().findComponent<C>()) gameObject().removeComponent(*c);
    }

  private:
    // Start values are taken once, on the first of start / pointer down / drag / release: the
    // engine delivers pointer events before the start of a component added last frame, and the
    // home must never be a dragged position.
    void Begin();
    void Grab(bool takeOffset);
    void MovementLatch();

    bool begun_ = false;
    bool held_ = false;
};

} // namespace core
