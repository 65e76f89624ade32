#include "stages/dent/dent_repair_obj.h"

#include "core/actions.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "stages/dent/dent_repair_drag.h"

namespace stages::dent {

using namespace eng;
using namespace core;

namespace {
// Both tools come to the same spot beside the car, in a straight line.
const ToolEntry kToolIn{.x = 3.45675f, .y = -2.1715f, .speed = 4, .ease = Ease::linear};
} // namespace

void DentRepairObj::start() {
    hammerCheck = false; // a visit left for home while the hammer struck must not fade this dent
    h = 0;
    val = 1;
    CarIn();
}

void DentRepairObj::update() {
    ForceLandscape();
    RevealNext(next);
    if (hammerCheck) FadeDent();
}

// One raise of hammerCheck fades one dent over 5 s and moves on to the next child.
void DentRepairObj::FadeDent() {
    if (val > 0) {
        val -= 0.2f * float(deltaTime());
        SetColor(find("Dents").child(h), {1, 1, 1, val});
        return;
    }
    hammerCheck = false;
    val = 1;
    ++h;
}

void DentRepairObj::CompCar() {
    CarArrived();
    startSequence(BoardClick(), "BoardClick");
}

Sequence DentRepairObj::BoardClick() {
    return BoardIn("WelderBtn", {.y = -2.554f, .ease = Ease::linear});
}

Sequence DentRepairObj::WelderClick() {
    return ToolIn(
        "WelderBtn", "Welder", [this] { Adding(); }, kToolIn);
}
Sequence DentRepairObj::HammerClick() {
    return ToolIn(
        "HammerBtn", "Hammer", [this] { Adding(); }, kToolIn);
}

// The placed hammer strikes while the dent fades; it rests and hides before the next button.
Sequence DentRepairObj::PHammerClick() {
    co_await wait(0.001);
    Disarm("PHammer");
    co_await wait(0.04);
    rotateTo(find("PHammer"),
             {.z = 24, .speed = 80, .ease = Ease::linear, .loop = LoopType::PingPong});
    co_await wait(0.1);
    PlaySound("HammerSound");
    co_await wait(0.4);
    hammerCheck = true;
    co_await wait(5.3);
    StopSound("HammerSound");
    stopTweens(find("PHammer"));
    find("PHammer").setLocalEuler({0, 0, 0});
    co_await wait(0.5);
    next = true;
    find("PHammer").setActive(false);
}

void DentRepairObj::Adding() {
    StageController::Adding<DentRepairDrag>();
}

void DentRepairObj::OnNextBtn() {
    LoadNext(core::scenes::kEngineRepairing);
}

} // namespace stages::dent
