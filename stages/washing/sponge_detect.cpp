/*
 * Foams the soap patch under the sponge and, once SoapVal equals the number of children of Soap,
 * celebrates, ends the sponge's drag and arms ShoeBtn.
 */
#include "stages/washing/sponge_detect.h"

#include "core/actions.h"
#include "core/game_manager.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "stages/washing/foam.h"
#include "stages/washing/saloon_drag.h"

namespace stages::washing {

using namespace eng;
using namespace core;

void spongeDetect::Rub(BoxCollider& other) {
    GameObject& patch = other.gameObject();
    if (patch.tag != "soap") return;
    GameManager& gm = GameManager::Instance();
    Foam(patch, gm.SoapVal);
    // Tested after Foam, which works with the same counter; any other count leaves the task
    // running.
    if (size_t(gm.SoapVal) != find("Soap").childCount()) return;
    Celebration(patch);
    CheerSound();
    find("Sponge").component<SaloonDrag>().OnEnableFalse();
    SetGroupOpacity("Drops", 0);
    SetGroupOpacity("Dirt", 0);
    StopSound("RubSound");
    Arm("ShoeBtn");
}

} // namespace stages::washing
