/*
 * Passes each touched "tyresoap" patch to Foam, which raises the shared BrushVal once per finished
 * patch. When that count equals the number of children of "TyreSoap", the brush is put away and
 * the water button armed.
 */
#include "stages/washing/brush_detect.h"

#include "core/actions.h"
#include "core/game_manager.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "stages/washing/foam.h"
#include "stages/washing/saloon_drag.h"

namespace stages::washing {

using namespace eng;
using namespace core;

void BrushDetect::Rub(BoxCollider& other) {
    GameObject& patch = other.gameObject();
    if (patch.tag != "tyresoap") return;
    GameManager& gm = GameManager::Instance();
    if (Foam(patch, gm.BrushVal)) HintAlpha(0);
    if (size_t(gm.BrushVal) != find("TyreSoap").childCount()) {
        HintAlpha(0);
        return;
    }
    Celebration(patch);
    CheerSound();
    find("Brush").component<SaloonDrag>().OnEnableFalse();
    StopSound("RubSound");
    Arm("WaterBtn");
}

} // namespace stages::washing
