#include "stages/interior/interior_repair_obj.h"

#include "core/actions.h"
#include "core/game_manager.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "engine/sprite.h"
#include "stages/interior/interior_drag.h"

namespace stages::interior {

using namespace eng;
using namespace core;

std::optional<Color> SeatTint(int carNmbr, Color brown, Color brown1) {
    if (carNmbr == 1) return brown;
    if (carNmbr == 2) return brown1;
    return std::nullopt;
}

void InteriorRepairObj::start() {
    needleCheck = false; // a visit left for home while sewing must not sew this seat
    clipVal = 1;
    CarIn({});
    if (auto tint = SeatTint(GameManager::Instance().carNmbr, brown, brown1)) {
        SetColor(find("Stitched"), *tint);
        SetColor(thread1.deref(), *tint);
        SetColor(thread2.deref(), *tint);
    }
}

void InteriorRepairObj::update() {
    ForceLandscape();
    RevealNext(next, {.delay = 0.6});
    Stitching();
}

// The crack shrinks from the right while the stitched seat shows from the right. The frame
// that finds the work done leaves both clips as the frame before set them.
void InteriorRepairObj::Stitching() {
    if (!needleCheck) return;
    if (clipVal > 0) {
        clipVal -= kStitchRate * float(deltaTime());
        find("SeatCrack").component<SpriteRenderer>().clip = Rect{0, 0, clipVal, 1};
        find("Stitched").component<SpriteRenderer>().clip = Rect{clipVal, 0, 1, 1};
        return;
    }
    StopSound("StichSound");
    needleCheck = false;
    GameObject& needle = find("PNeedle");
    stopTweens(needle);
    // Its work done, the needle goes back into the pincushion instead of lying on the seat.
    if (needleRest) {
        Vec3 rest = needleRest->position();
        moveTo(needle, {.x = rest.x, .y = rest.y, .speed = 8, .ease = Ease::easeInOutSine});
    }
    find("NeedleP").setActive(false);
    next = true;
}

void InteriorRepairObj::CompCar() {
    CarArrived();
    Adding();
}

void InteriorRepairObj::Adding() {
    StageController::Adding<InteriorDrag>();
}

Sequence InteriorRepairObj::NeedleClick() {
    co_await wait(0.001);
    GameObject& needle = find("PNeedle");
    Disarm(needle);
    PlaySound("StichSound");
    // The placed needle goes in and out until the seat is done; the small one runs the seam.
    moveTo(
        needle,
        {.x = -0.15f, .speed = 5, .ease = Ease::linear, .local = true, .loop = LoopType::PingPong});
    moveTo(find("NeedleP"), {.x = -1.42f,
                             .y = 1.066f,
                             .speed = 0.055,
                             .delay = 0.5,
                             .ease = Ease::linear,
                             .local = true});
    needleCheck = true;
}

void InteriorRepairObj::OnNextBtn() {
    LoadNext(scenes::kPaints);
}

} // namespace stages::interior
