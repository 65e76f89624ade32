#include "stages/washing/brush_detect.h"

#include "core/actions.h"
#include "core/game_manager.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/washing/saloon_drag.h"

namespace stages::washing {

using namespace eng;
using namespace core;

namespace {
void HintAlpha(float a) { SetAlpha(find("arrow"), a); }
}  // namespace

void BrushDetect::Rub(BoxCollider& other) {
    GameObject& patch = other.gameObject();
    if (patch.tag != "tyresoap") return;
    GameManager& gm = GameManager::Instance();
    auto& sprite = patch.component<SpriteRenderer>();
    if (sprite.color.a < 1) {
        sprite.color.a += 1.3f * float(deltaTime());
    } else {
        patch.component<BoxCollider>().setEnabled(false);
        ++gm.BrushVal;
        HintAlpha(0);
    }
    if (size_t(gm.BrushVal) != find("TyreSoap").childCount()) {
        HintAlpha(0);
        return;
    }
    Celebration();
    CheerSound();
    find("Brush").component<SaloonDrag>().OnEnableFalse();
    StopSound("RubSound");
    Arm("WaterBtn");
}

}  // namespace stages::washing
