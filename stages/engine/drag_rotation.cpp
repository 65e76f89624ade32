/*
 * Turns a placed wrench with the finger and hands the stage on when enough turning has been done.
 * Pointer down records the offset between finger and wrench, each drag call compares the finger's
 * angle with the wrench's and counts clockwise moves, and the last step runs Done. Done removes
 * the component, gives the screw a new parent and asks EngineRepairObj for the next tool.
 */
#include "stages/engine/drag_rotation.h"

#include <cmath>

#include "core/actions.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/engine/engine_repair_obj.h"

namespace stages::engine {

using namespace eng;
using namespace core;

bool DragRotation::Is(const char* wrench) const {
    return gameObject().name() == wrench;
}

float DragRotation::DeltaAngle(float from, float to) {
    // From 10 to 350 the difference is 340, which is over 180 and becomes -20, a short clockwise
    // turn. A difference of exactly -180 comes out as 180.
    float d = std::fmod(to - from, 360.0f);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

float DragRotation::PointerAngle() const {
    Vec2 d = engine().input().pointerPosition() - engine().worldToScreen(gameObject().position());
    return std::atan2(d.y, d.x) * kRad2Deg;
}

void DragRotation::onPointerDown() {
    Vec3 x = gameObject().worldMatrix().applyVector({1, 0, 0});
    // Keeps the wrench from jumping to the finger: with the wrench at 30 degrees and the finger at
    // 75 the base is 45, so the first target is 75 - 45 = 30, the angle it already has. Moving the
    // finger to 70 gives 25, a turn of -5.
    baseAngle = PointerAngle() - std::atan2(x.y, x.x) * kRad2Deg;
    gameObject().component<SpriteRenderer>().sortingOrder = 50;
    if (Is("PRanch")) {
        // As a child of the wrench the screw follows its rotation; Done gives it another parent.
        find("screw2").setParent(&gameObject());
        find("Rotater").child(0).setActive(true);
    }
    if (Is("PRanch1")) {
        find("PScrew").setParent(&gameObject());
        find("Rotater").child(1).setActive(true);
    }
    // A running tween must not work against the finger; onPointerUp resumes it.
    pauseTweens(gameObject());
}

void DragRotation::onPointerDrag() {
    float target = PointerAngle() - baseAngle;
    // Only a pointer ahead of the wrench clockwise turns it; the other way does nothing.
    if (DeltaAngle(gameObject().eulerAngles().z, target) < -kStillDegrees) {
        // Counts calls, not degrees: a wide sweep delivered in one call is still one step.
        ++count;
        gameObject().setEulerAngles({0, 0, target});
        PlayUnlessPlaying("ranchSound");
    }
    // Equality is enough because count grows by at most one per call and so cannot skip the limit.
    if (count == kTurnSteps) Done();
}

// The order of the hand-over matters: "PRanch" issues the next tool before its screw goes to
// the gear; "PRanch1" hands its screw to the engine first.
void DragRotation::Done() {
    Celebration(gameObject());
    CheerSound();
    gameObject().removeComponent(*this);
    if (auto* box = gameObject().findComponent<BoxCollider>()) gameObject().removeComponent(*box);
    StopSound("ranchSound");
    if (Is("PRanch")) {
        find("Controller").component<EngineRepairObj>().Adding();
        find("Rotater").child(0).setActive(false);
        find("screw2").setParent(&find("PGear"));
    }
    if (Is("PRanch1")) {
        find("PScrew").setParent(&find("Scene1"));
        find("Controller").component<EngineRepairObj>().Adding();
        find("Rotater").child(1).setActive(false);
    }
    // Comes last, once the screw has left the wrench, so that the screw is not a child of the
    // object switched off here.
    gameObject().setActive(false);
}

void DragRotation::onPointerUp() {
    engine().platform().setCursorVisible(true);
    StopSound("ranchSound");
    if (Is("PRanch")) find("Rotater").child(0).setActive(false);
    if (Is("PRanch1")) find("Rotater").child(1).setActive(false);
    resumeTweens(gameObject());
}

} // namespace stages::engine
