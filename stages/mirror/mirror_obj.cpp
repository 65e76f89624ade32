#include "stages/mirror/mirror_obj.h"

#include "core/actions.h"
#include "core/game_manager.h"
#include "core/idle_hint.h"
#include "core/scale_btn_effect.h"
#include "core/scene_chain.h"
#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "stages/dent/dent_repair_drag.h"
#include "stages/interior/interior_drag.h"
#include "stages/mirror/mirror_drag.h"

namespace stages::mirror {

using namespace eng;
using namespace core;
using interior::InteriorDrag;

namespace {
void Issue(GameObject& tool) {
    tool.addComponent<InteriorDrag>();
    tool.addComponent<ScaleBtnEffect>();
    Hint(tool);
}
// The rubbish that can still be tapped: not a piece already falling into the basket.
void HintRubbish(GameObject& basket) {
    for (size_t k = 0; k < basket.childCount(); ++k) {
        GameObject& p = basket.child(int(k));
        const auto* button = p.findComponent<TouchButton>();
        if (button && button->enabled()) return Hint("Basket", &p);
    }
}
} // namespace

void MirrorObj::start() {
    count = 0;
    interior = true;
    benchDone = false;
    mirrorOn = false;
    CarIn({});
}

void MirrorObj::update() {
    ForceLandscape();
    // The new mirror is on: the next button waits for the workbench, which the hint shows.
    if (next && !mirrorOn) {
        mirrorOn = true;
        if (count < 5) HintRubbish(find("Basket"));
    }
    if (benchDone) RevealNext(next, {.delay = 1.0});
}

void MirrorObj::CompCar() {
    CarArrived();
    Arm("MirrBreak");
}

Sequence MirrorObj::mirrBreakClick() {
    co_await wait(0.001);
    Celebration();
    find("Indicators").child(0).setActive(false);
    // A disarm that also takes the collider: the broken mirror cannot be tapped twice.
    GameObject& broken = find("MirrBreak");
    Disarm(broken);
    broken.component<BoxCollider>().setEnabled(false);
    moveTo(broken, {.y = -14.2f, .speed = 8.5, .ease = Ease::linear, .local = true});
    rotateTo(broken, {.z = 980, .speed = 120, .ease = Ease::linear});
    co_await wait(1);
    const int car = GameManager::Instance().carNmbr;
    GameObject& drager = find("Drager");
    drager.child(car).setActive(true);
    moveTo(drager, {.y = -0.8f, .speed = 5, .ease = Ease::linear, .local = true});
    co_await wait(1.5);
    GameObject& mirror = find("Drager").child(car);
    mirror.addComponent<MirrorDrag>();
    mirror.addComponent<ScaleBtnEffect>();
    Hint(mirror);
}

// No caller: the mirror stage issues its tools itself.
void MirrorObj::Adding() {
    StageController::Adding<dent::DentRepairDrag>();
}

void MirrorObj::OnNextBtn() {
    LoadNext(scenes::kTyreRepair);
}

void MirrorObj::BasketInn(GameObject& piece) {
    obj1 = &piece;
    // Sent: while it falls into the basket the hint looks past it.
    if (auto* button = piece.findComponent<TouchButton>()) button->setEnabled(false);
    HintRubbish(find("Basket"));
    moveTo(piece, {.y = 0, .speed = 4, .ease = Ease::linear, .local = true});
    if (++count != 5) return;
    moveTo(find("Basket"), {.y = -6,
                            .speed = 8,
                            .delay = 1,
                            .ease = Ease::linear,
                            .local = true,
                            .onComplete = "OnBasketComp",
                            .onCompleteTarget = gameObject()});
}

void MirrorObj::OnBasketComp() {
    find("TrashClean").setActive(false);
    moveTo(find("ScreDiv"), {.y = -2.3745f,
                             .speed = 8,
                             .delay = 0.2,
                             .ease = Ease::linear,
                             .local = true,
                             .onComplete = "ScreDivComp",
                             .onCompleteTarget = gameObject()});
}

void MirrorObj::ScreDivComp() {
    // Issued only after the slide: the handler takes its home at its first callback, which during
    // the slide would be a spot on the way.
    Issue(find("ScreDiv"));
}

Sequence MirrorObj::ScreDivClick() {
    co_await wait(0.001);
    Disarm("PScreDiv");
    rotateTo(find("PScreDiv"), {.z = -18, .speed = 55, .ease = Ease::linear});
    // From upright, 18 degrees at 55 per second take about 0.33 s, so the turn is over well before
    // the panel opens.
    co_await wait(0.9);
    GameObject& panel = TapeRepair.deref();
    panel.setActive(true);
    scaleTo(panel, {.x = 1, .y = 1, .time = 0.5, .ease = Ease::easeOutElastic});
    find("PScreDiv").setActive(false);
    co_await wait(0.4);
    Issue(find("SoldGun"));
}

// The button that sent this is disarmed first: left armed, a second tap on the gun's ghost
// would skip the transistor (and a second tap on the transistor's would issue the needle twice).
void MirrorObj::BurstTrans(GameObject& button) {
    if (button.findComponent<TouchButton>()) Disarm(button);
    if (interior) {
        GameObject& burnt = find("BrustTarns");
        rotateTo(burnt, {.z = -108, .speed = 65, .ease = Ease::linear});
        moveTo(burnt, {.y = -5.55f, .speed = 7, .ease = Ease::linear, .local = true});
        Issue(find("Transistor"));
        interior = false;
        return;
    }
    scaleTo(TapeRepair.deref(),
            {.x = 0, .y = 0, .time = 0.5, .delay = 0.3, .ease = Ease::easeOutElastic});
    GameObject& needle = find("Needle");
    SetColor(needle, {1, 1, 1, 1});
    Issue(needle);
}

// The needle rocks and, after 2 s, sews along the cover's seam. When it gets there the
// workbench is done: it stops rocking, the tear shows sewn and the child is cheered.
Sequence MirrorObj::NeedleClick() {
    co_await wait(0.001);
    GameObject& needle = find("PNeedle");
    Disarm(needle);
    rotateTo(needle, {.z = -11, .speed = 110, .ease = Ease::linear, .loop = LoopType::PingPong});
    const Vec3 end{-2.13f, -2.27f, needle.localPosition().z};
    const double sewing = (end - needle.localPosition()).length() / 0.19;
    moveTo(
        needle,
        {.x = end.x, .y = end.y, .speed = 0.19, .delay = 2, .ease = Ease::linear, .local = true});
    needleCheck = true;
    co_await wait(2 + sewing);
    GameObject& done = find("PNeedle");
    stopTweens(done);
    done.setLocalEuler({0, 0, 0});
    SetAlpha(find("CoverSewn"), 1);
    Celebration(find("CoverSewn"));
    CheerSound();
    benchDone = true;
}

} // namespace stages::mirror
