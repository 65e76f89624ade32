#include "stages/tyre/repair_tyre_obj.h"

#include <stdexcept>

#include "core/actions.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "stages/tyre/tyre_repair_obj.h"

namespace stages::tyre {

using namespace eng;
using namespace core;

void RepairTyreObj::validate() const {
    if (!TyreRepair) throw std::runtime_error("RepairTyreObj needs its tool board TyreRepair");
}

void RepairTyreObj::start() {
    ShowLoadingOverlay();
    CarIn();
}

void RepairTyreObj::update() {
    ForceLandscape();
    LoadingOverlayFrame(false);
    NextFrame();
}

// The pattern's next-button slot, a second later than in the washing stage, and the steam and
// the hint put out between the celebration and the cheer.
void RepairTyreObj::NextFrame() {
    RevealNext(next, {.delay = 1.0}, [] {
        StopSound("SteamSound");
        HintColor({1, 1, 1, 0});
    });
}

void RepairTyreObj::CompCar() {
    CarArrived();
    startSequence(BoardClick(), "BoardClick");
}

Sequence RepairTyreObj::BoardClick() {
    co_await wait(0.001);
    GameObject& board = TyreRepair.deref();
    board.setActive(true);
    scaleTo(board, {.x = 1, .y = 1, .time = 0.2, .ease = Ease::spring});
    co_await wait(0.9);
    auto& tools = TyreRepair.deref().component<TyreRepairObj>();
    tools.setEnabled(true);
    tools.Adding();
}

void RepairTyreObj::OnNextBtn() {
    LoadNext(core::scenes::kInteriorsRepair);
}

} // namespace stages::tyre
