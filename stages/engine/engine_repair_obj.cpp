/*
 * Runs the engine stage as a set of timed sequences around two shared handles and the static next
 * flag. Adding issues a tool at scene start and again whenever a placed part, a finished wrench or
 * a button's part calls for one. The tool route ends in oilWait and the button route in
 * WiresrBWait; both raise next, which update passes to RevealNext each frame. A task stores its
 * object in obj1 or obj2 first, and the sequence it starts reads the handle after its waits.
 */
#include "stages/engine/engine_repair_obj.h"

#include "core/actions.h"
#include "core/idle_hint.h"
#include "core/scene_chain.h"
#include "core/touch_button.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "stages/engine/enginge_rapairing_drag.h"

namespace stages::engine {

using namespace eng;
using namespace core;

// `c` starts at -1 when the controller is created and `next` is not cleared: nothing to reset.
void EngineRepairObj::start() {
    Adding();
}

void EngineRepairObj::update() {
    ForceLandscape();
    RevealNext(next);
}

void EngineRepairObj::Adding() {
    // Names the drag handler type for the base class template, which does the issuing.
    StageController::Adding<EngingeRapairingDrag>();
}

// Not started by code: the child presses the board itself.
void EngineRepairObj::CompCar() {
    Celebration();
    StopSound("CarSound");
    find("Indicators").child(0).setActive(true);
    // The board button is live only between this call and BoardClick, which disables it again.
    Board->component<TouchButton>().setEnabled(true);
    Hint(*Board);
}

Sequence EngineRepairObj::BoardClick() {
    co_await wait(0.001);
    Celebration();
    find("Indicators").child(0).setActive(false);
    Board->component<TouchButton>().setEnabled(false);
    EngingeSce->setActive(true);
    scaleTo(*EngingeSce, {.x = 1, .y = 1, .speed = 1.5, .ease = Ease::easeOutElastic});
    co_await wait(0.2);
    // Follows the start of the panel's scaling by 0.2 s and does not wait for the scaling to
    // finish.
    Arm("EngineBtn");
}

void EngineRepairObj::OnNextBtn() {
    LoadNext(core::scenes::kTyreRepair);
}

// The cap (child 0) flies off spinning while the bottle waits to tilt.
void EngineRepairObj::OilBottelClick(GameObject& obj) {
    // Stored because oilWait takes no argument and is still running long after this call has
    // returned.
    obj1 = obj.handle();
    GameObject& cap = obj.child(0);
    moveTo(cap, {.y = 15.6f, .time = 3.5, .ease = Ease::linear, .local = true});
    rotateTo(cap, {.z = 176, .speed = 95, .ease = Ease::linear});
    startSequence(oilWait(), "oilWait");
}

// Counted from the start: the bottle tilts at 1 s, the stream and its sound run from 2 s to 5 s,
// the bottle turns back at 5 s, and at 6 s it begins a rise of 3.5 s.
Sequence EngineRepairObj::oilWait() {
    co_await wait(1);
    rotateTo(*obj1, {.z = 76, .speed = 70, .ease = Ease::linear});
    co_await wait(1);
    PlaySound("oilSound");
    obj1->child(1).setActive(true);
    co_await wait(3);
    StopSound("oilSound");
    obj1->child(1).setActive(false);
    rotateTo(*obj1, {.z = 0, .speed = 80, .ease = Ease::linear});
    co_await wait(1);
    moveTo(*obj1, {.y = 15.6f, .time = 3.5, .ease = Ease::linear, .local = true});
    next = true; // the bottle is still rising
}

// The names are taken by value on purpose: a coroutine keeps its own copies of such parameters,
// whereas references to the callers' temporary strings would dangle after the first wait.
Sequence EngineRepairObj::BringIn(std::string button, std::string part) {
    co_await wait(0.001);
    // An empty name means that no button belongs to the part, as with the battery clip.
    if (!button.empty()) {
        GameObject& b = find(button);
        SetColor(b, kDoneTint);
        Disarm(b);
    }
    moveTo(find(part), {.y = 0, .speed = 3, .ease = Ease::spring, .local = true});
    // A fixed wait counted from the start of the move; the tween's own end is not checked, so a
    // slower move would need a longer wait.
    co_await wait(1.5);
    Adding();
}

// This and the wrappers below are plain functions that pass on BringIn's sequence; the work
// happens when that sequence is run.
Sequence EngineRepairObj::AcClick() {
    return BringIn("ACBtn", "Ac");
}
Sequence EngineRepairObj::BatteryClick() {
    return BringIn("BatteryBtn", "Battery");
}
Sequence EngineRepairObj::PipeClick() {
    return BringIn("PipeBtn", "Wires");
}
Sequence EngineRepairObj::OilBtnClick() {
    return BringIn("OilBtn", "OilBottel");
}
Sequence EngineRepairObj::WaterBtnClick() {
    return BringIn("WaterBtn", "WaterBottel");
}
Sequence EngineRepairObj::WiresBtnClick() {
    return BringIn("WiresBtn", "BWires");
}
Sequence EngineRepairObj::batterClip() {
    return BringIn("", "BatteryClip");
}

// Starts the sequence itself, so a caller that expects an ordinary method can use it.
void EngineRepairObj::Battery_Clip() {
    startSequence(batterClip(), "batterClip");
}

void EngineRepairObj::Clip(GameObject& obj) {
    // obj2 is shared by the clip, oil, water and wiring tasks. Each sequence reads it again after
    // its waits, so a new task must not start before the previous one has finished with it.
    obj2 = obj.handle();
    GameObject& screw = obj.child(0);
    screw.setActive(true);
    screw.addComponent<ScaleBtnEffect>();
    Hint(screw);
}

// Needs Clip to have run first, since that sets obj2 and shows the screw. The screw's animation
// runs for 0.5 + 2.8 = 3.3 s, and the clip starts to turn back to 0 after the first 0.5 s.
Sequence EngineRepairObj::batt_Clip() {
    co_await wait(0.005);
    PlaySound("ScrewSound");
    Disarm(obj2->child(0));
    obj2->child(0).component<SpriteAnimator>().setEnabled(true);
    co_await wait(0.5);
    rotateTo(*obj2, {.z = 0, .speed = 8, .ease = Ease::linear});
    co_await wait(2.8);
    Celebration(obj2->child(0));
    CheerSound();
    StopSound("ScrewSound");
    GameObject& screw = obj2->child(0);
    screw.component<SpriteAnimator>().setEnabled(false);
    screw.setActive(false);
    // The filling buttons come in as the assembly buttons leave. Their arrival calls FillingBtns
    // by its text name, so renaming that method means changing this string too.
    moveTo(find("ButtonsFilling"), {.x = 4,
                                    .speed = 3,
                                    .delay = 0.2,
                                    .ease = Ease::spring,
                                    .local = true,
                                    .onComplete = "FillingBtns",
                                    .onCompleteTarget = gameObject()});
    moveTo(find("ButtonsAssm"), {.x = -6.5f, .speed = 4, .ease = Ease::spring, .local = true});
}

// Arms the first filling button only when the panel's move has completed; the water and wiring
// buttons are armed by the sequences before them.
void EngineRepairObj::FillingBtns() {
    Arm("OilBtn");
}

void EngineRepairObj::OilBComp(GameObject& obj) {
    obj2 = obj.handle();
    PlaySound("PourSound");
    startSequence(OilBWait(), "OilBWait");
}

// The pour lasts 5 s, the bottle starts to turn upright 1 s later, and the water button is armed
// 1.5 s after that, about 7.5 s in all.
Sequence EngineRepairObj::OilBWait() {
    co_await wait(0.001);
    moveTo(find("Cover"), {.x = 6.5f, .y = 2.64f, .speed = 7, .ease = Ease::spring, .local = true});
    obj2->child(0).setActive(true);
    co_await wait(5);
    StopSound("PourSound");
    moveTo(obj2->child(0),
           {.x = 1.13f, .y = 11.3f, .speed = 5, .delay = 0.3, .ease = Ease::linear, .local = true});
    co_await wait(1);
    rotateTo(*obj2, {.z = 0, .speed = 100, .ease = Ease::linear});
    // The 0.5 s delay gives the turn a head start before the bottle lifts away.
    moveTo(*obj2, {.y = 10.64f, .speed = 5, .delay = 0.5, .ease = Ease::spring, .local = true});
    co_await wait(1.5);
    Arm("WaterBtn");
}

// Unlike the oil, the stream shows at once.
void EngineRepairObj::WaterBComp(GameObject& obj) {
    obj2 = obj.handle();
    PlaySound("PourSound");
    obj2->child(0).setActive(true);
    startSequence(WaterBWait(), "WaterBWait");
}

// Same course as the oil with other timings: 5 s of pouring, 1.5 s before the bottle turns back
// and 1.5 s more before the next button, 8 s in all.
Sequence EngineRepairObj::WaterBWait() {
    co_await wait(5);
    moveTo(obj2->child(0),
           {.x = 1.13f, .y = 11.3f, .speed = 8, .delay = 0.3, .ease = Ease::linear, .local = true});
    StopSound("PourSound");
    co_await wait(1.5);
    rotateTo(*obj2, {.z = 0, .speed = 110, .ease = Ease::linear});
    moveTo(*obj2, {.y = 10.64f, .speed = 7, .delay = 0.5, .ease = Ease::spring, .local = true});
    co_await wait(1.5);
    Arm("WiresBtn");
}

void EngineRepairObj::WiresBComp(GameObject& obj) {
    obj2 = obj.handle();
    // The first child shows at once; the other two follow 0.2 s later in the sequence.
    obj.child(0).setActive(true);
    startSequence(WiresrBWait(), "WiresrBWait");
}

Sequence EngineRepairObj::WiresrBWait() {
    co_await wait(0.2);
    // The empty completion invokes nothing.
    moveTo(find("ButtonsFilling"), {.x = 6.33f,
                                    .speed = 3,
                                    .delay = 0.2,
                                    .ease = Ease::spring,
                                    .local = true,
                                    .onComplete = "",
                                    .onCompleteTarget = gameObject()});
    // Raised without waiting for the panel, whose move is still in its own 0.2 s delay.
    next = true;
    obj2->child(1).setActive(true);
    obj2->child(2).setActive(true);
}

} // namespace stages::engine
