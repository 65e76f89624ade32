#pragma once
// The skeleton of every tool drag handler: the tool follows the finger with its grab offset,
// jumps home on release, and is put away (parked, handler gone) when its task is done.
// A stage's handler derives from ToolDrag and calls these steps in its own order.
#include <utility>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace core {

inline constexpr eng::Vec3 kParkingSpot{3.80809f, -4.4181f, 0};

class ToolDrag : public eng::Component {
public:
    eng::Vec3 offset;  // tool world position minus the pointer's world point, at pointer down
    eng::Vec3 Pos;     // the tool's local position when the handler started: its home
    int Sort = 0;      // the tool sprite's sorting order when the handler started
    eng::Vec3 cPos;    // movement latch: position recorded on an earlier drag frame
    int a = 0;         // movement latch: 1 while cPos holds a recorded position

protected:
    // Start values (home, sorting order, per-tool values) are taken once, on the first of
    // start / pointer down / drag / release: the engine delivers pointer events before the start
    // of a component added last frame, and the home must never be a dragged position.
    bool FirstCallback() { return !std::exchange(begun_, true); }
    // Held fingers: pointer down calls Hold(). A drag with no pointer down before it comes from a
    // finger that was on the tool before this handler was added; LateHold() is then true once,
    // and the handler runs its pointer-down steps without the grab offset (it stays 0, so the
    // tool comes to the finger). Release calls LetGo().
    void Hold() { held_ = true; }
    bool LateHold() { return !std::exchange(held_, true); }
    void LetGo() { held_ = false; }

    // The pointer's screen position converted to a world point by the main camera.
    eng::Vec3 PointerWorld() const;
    // Handler start: home and sorting order remembered.
    void RememberHome();
    // Pointer down: the grab offset.
    void TakeOffset();
    void SetSortingOrder(int order);
    void RestoreSortingOrder() { SetSortingOrder(Sort); }
    // Pointer drag: the tool at the pointer plus the offset, world z 0.
    void FollowPointer();
    // Pointer drag: afterwards `a` is 0 exactly on a frame on which the tool stands away from
    // the position recorded on an earlier frame.
    void MovementLatch();
    // Pointer release.
    void ShowCursor();
    void JumpHome();
    void PauseTweens();
    void ResumeTweens();
    // Put away: the handler removed (no more pointer events from the end of the frame).
    void RemoveSelf();
    void Park(eng::Vec3 spot = kParkingSpot);

private:
    bool begun_ = false;
    bool held_ = false;
};

}  // namespace core
