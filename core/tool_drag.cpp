/*
 * Supplies the steps a tool's drag handler puts together: remember the home position, take the
 * grab offset, follow the pointer, then jump home or park. Home and parking spot are local
 * positions, while the offset and dragging use world positions.
 */
#include "core/tool_drag.h"

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

Vec3 ToolDrag::PointerWorld() const { return engine().screenToWorld(engine().input().pointerPosition()); }

void ToolDrag::RememberHome() {
    Pos = gameObject().localPosition();
    Sort = gameObject().component<SpriteRenderer>().sortingOrder;
}

void ToolDrag::TakeOffset() { offset = gameObject().position() - PointerWorld(); }

void ToolDrag::SetSortingOrder(int order) { gameObject().component<SpriteRenderer>().sortingOrder = order; }

void ToolDrag::FollowPointer() {
    // A tool at x 5 grabbed at x 4 has offset 1, so a pointer at 7 puts it at 8.
    Vec3 p = PointerWorld() + offset;
    gameObject().setPosition({p.x, p.y, 0});
}

void ToolDrag::MovementLatch() {
    Vec3 now = gameObject().position();
    if (a == 0) {
        cPos = now;
        a = 1;
    }
    // The limit is on the squared distance, so it means 0.00001 units. During steady movement `a`
    // alternates: one frame records and leaves 1, the next sees the move and leaves 0.
    if ((cPos - now).sqrLength() >= 1e-10f) a = 0;
}

void ToolDrag::ShowCursor() { engine().platform().setCursorVisible(true); }
void ToolDrag::JumpHome() { gameObject().setLocalPosition(Pos); }
void ToolDrag::PauseTweens() { pauseTweens(gameObject()); }
void ToolDrag::ResumeTweens() { resumeTweens(gameObject()); }
void ToolDrag::RemoveSelf() { gameObject().removeComponent(*this); }
void ToolDrag::Park(Vec3 spot) { gameObject().setLocalPosition(spot); }

}  // namespace core
