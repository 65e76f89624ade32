#include "core/tool_drag.h"

#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

void ToolDrag::Begin() {
    if (std::exchange(begun_, true)) return;
    Pos = gameObject().localPosition();
    if (!keepsSortingOrder) Sort = gameObject().component<SpriteRenderer>().sortingOrder;
    Begun();
}

void ToolDrag::onPointerDown() {
    Begin();
    Grab(true);
}

// A finger that was already on the tool when it was issued holds it too: the grab runs on its
// first drag, with no offset, so the tool comes to the finger.
void ToolDrag::Grab(bool takeOffset) {
    held_ = true;
    if (takeOffset) offset = gameObject().position() - PointerWorld();
    if (!keepsSortingOrder) SetSortingOrder(50);
    Grabbed();
    PlaySound(touchSound);
    pauseTweens(gameObject());
}

void ToolDrag::onPointerDrag() {
    Begin();
    if (!held_) Grab(false);
    pauseTweens(gameObject()); // also a pulse that began after a grab from before the issue
    Vec3 p = PointerWorld() + offset;
    gameObject().setPosition({p.x, p.y, HeldDepth()});
    MovementLatch();
    Work();
}

// Afterwards `a` is 0 exactly on a frame on which the tool stands away from the position
// recorded on an earlier frame.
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

void ToolDrag::onPointerUp() {
    Begin();
    held_ = false;
    engine().platform().setCursorVisible(true);
    if (!keepsSortingOrder) RestoreSortingOrder();
    JumpHome();
    Released();
    resumeTweens(gameObject());
}

void ToolDrag::OnEnableFalse() {
    Begin();
    if (!keepsSortingOrder) RestoreSortingOrder();
    gameObject().removeComponent(*this);
    PutAway();
}

void ToolDrag::PutAwayAtHome() {
    Begin();
    SetSortingOrder(Sort);
    gameObject().removeComponent(*this);
    stopTweens(gameObject());
    RemoveIfThere<selectEffect>();
    RemoveIfThere<BoxCollider>();
    JumpHome();
}

Vec3 ToolDrag::PointerWorld() const {
    return engine().screenToWorld(engine().input().pointerPosition());
}

void ToolDrag::SetSortingOrder(int order) {
    gameObject().component<SpriteRenderer>().sortingOrder = order;
}
void ToolDrag::JumpHome() {
    gameObject().setLocalPosition(Pos);
}
void ToolDrag::Park(Vec3 spot) {
    gameObject().setLocalPosition(spot);
}

namespace {
// A point of a sprite's picture, given in its own 0..1 box, in the object's local space.
Vec3 InPicture(const SpriteRenderer& s, float u, float v) {
    Vec2 size = s.drawnSize();
    return {(u - s.pivot.x) * size.x, (v - s.pivot.y) * size.y, 0};
}
} // namespace

GameObject& ToolDrag::Target() const {
    return find("P" + gameObject().name());
}

bool ToolDrag::OnGhost(GameObject& ghost) const {
    const GameObject& tool = gameObject();
    Vec3 centre = tool.worldMatrix().apply(InPicture(tool.component<SpriteRenderer>(), 0.5f, 0.5f));
    const auto& picture = ghost.component<SpriteRenderer>();
    Affine toGhost = ghost.worldMatrix().inverse();
    centre.z = ghost.position().z;
    Vec3 p = toGhost.apply(centre);
    Vec3 low = InPicture(picture, 0, 0), high = InPicture(picture, 1, 1);
    return p.x > low.x && p.x < high.x && p.y > low.y && p.y < high.y;
}

} // namespace core
