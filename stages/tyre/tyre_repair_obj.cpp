/*
 * Hands out the tools in the order of Drag, with c as the position. Placing the patch calls Adding
 * directly, while the placed plier goes through PlaierClick, whose second run calls it. So c
 * climbs from -1 to 0, 1 and 2, and with three entries one more call throws in DragEntry.
 */
#include "stages/tyre/tyre_repair_obj.h"

#include <stdexcept>

#include "core/actions.h"
#include "core/idle_hint.h"
#include "core/scale_btn_effect.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "stages/tyre/tyre_drag.h"

namespace stages::tyre {

using namespace eng;
using namespace core;

void TyreRepairObj::validate() const {
    if (!PPlair) throw std::runtime_error("TyreRepairObj needs the placed plier PPlair");
}

void TyreRepairObj::start() {
    plaier = true;
}

void TyreRepairObj::update() {
    engine().platform().setOrientation(Orientation::LandscapeLeft);
}

GameObject& TyreRepairObj::DragEntry(int i) const {
    if (i < 0 || size_t(i) >= Drag.size())
        throw LookupError("Drag has no entry " + std::to_string(i) + " (it has " +
                          std::to_string(Drag.size()) + ")");
    return Drag[size_t(i)].deref();
}

void TyreRepairObj::Adding() {
    // The first tool comes with the board; every later one after a task done at the puncture.
    if (c >= 0)
        Celebration(find("PPuncture"));
    else
        Celebration();
    ++c;
    GameObject& tool = DragEntry(c);
    tool.setActive(true);
    // c is already raised here, so 2 is the gun's turn, reached once the patch lies in place.
    if (c == 2) find("hole").setActive(false); // the patch covers it from now on
    if (c != 0) CheerSound();
    tool.addComponent<TyreDrag>();
    tool.addComponent<ScaleBtnEffect>();
    Hint(tool);
}

Sequence TyreRepairObj::PlaierClick() {
    co_await wait(0.001);
    GameObject& plier = PPlair.deref();
    // Disarmed ahead of the waits so that a tap in between does not start the sequence again; only
    // the first tap's branch arms it once more.
    Disarm(plier);
    if (plaier) {
        rotateTo(plier.child(0), {.z = 0, .speed = 47, .ease = Ease::linear, .local = true});
        co_await wait(0.45);
        PPlair->child(1).setActive(true);
        find("Nail").setActive(false);
        co_await wait(0.7);
        // Cleared before arming, so that the next tap takes the other branch and moves the plier
        // away.
        plaier = false;
        Arm(PPlair.deref());
        co_return;
    }
    moveTo(plier, {.x = 7.7f, .y = -1.97f, .speed = 5, .ease = Ease::linear, .local = true});
    co_await wait(0.4);
    Adding();
}

void TyreRepairObj::OnNextBtn() {
    engine().loadScene(core::scenes::kFruitMis);
}

} // namespace stages::tyre
