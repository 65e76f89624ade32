/*
 * Zeroes the wash counters when the scene starts, then turns each tool button's press into a
 * ToolIn sequence whose callback runs Adding for SaloonDrag. CompCar is what starts the board
 * sequence for WaterBtn.
 */
#include "stages/washing/saloon_obj.h"

#include "core/game_manager.h"
#include "core/scene_chain.h"
#include "stages/washing/saloon_drag.h"

namespace stages::washing {

using eng::Sequence;

void SaloonObj::start() {
    core::GameManager& gm = core::GameManager::Instance();
    // Both counters live in the GameManager singleton, which outlasts this object, so values from
    // an earlier wash would otherwise carry over into this one.
    gm.SoapVal = 0;
    gm.BrushVal = 0;
    ShowLoadingOverlay();
    CarIn();
}

void SaloonObj::update() {
    ForceLandscape();
    LoadingOverlayFrame(true);
    RevealNext(next);
}

void SaloonObj::CompCar() {
    CarArrived();
    startSequence(BoardClick(), "BoardClick");
}

Sequence SaloonObj::BoardClick() {
    return BoardIn("WaterBtn");
}

// The shower comes twice: the second press issues the fourth entry of Drag.
Sequence SaloonObj::WaterBtnClick() {
    return ToolIn("WaterBtn", "Shower", [this] { Adding(); });
}
Sequence SaloonObj::SpongeBtnClick() {
    return ToolIn("SpongeBtn", "Sponge", [this] { Adding(); });
}
Sequence SaloonObj::ShoeBtnClick() {
    return ToolIn("ShoeBtn", "Brush", [this] { Adding(); });
}
Sequence SaloonObj::CleanerBtnClick() {
    return ToolIn("CleanerBtn", "Cleaner", [this] { Adding(); });
}

void SaloonObj::Adding() {
    StageController::Adding<SaloonDrag>();
}

void SaloonObj::OnNextBtn() {
    LoadNext(core::scenes::kDentRepairing);
}

} // namespace stages::washing
