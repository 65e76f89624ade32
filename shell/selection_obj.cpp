/*
 * Resets the choice on entry, then stores the pressed car for the washing scene to be loaded.
 */
#include "shell/selection_obj.h"

#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/scene_chain.h"
#include "engine/engine.h"

namespace shell {

void SelectionObj::start() {
    eng::Camera* cam = engine().mainCamera();
    if (!cam) throw eng::LookupError("the selection scene has no camera");
    cam->aspect = 16.0f / 9.0f; // every scene's picture, whatever the screen's shape
    core::GameManager::Instance().carNmbr = 0;
    core::withAds([](core::AdsService& a) { a.showBanner(); });
}

void SelectionObj::CarClick(int i) {
    // Buttons count from 1 and carNmbr from 0: button 3 stores 2.
    core::GameManager::Instance().carNmbr = i - 1;
    // The ads service outlives the scene, so the banner is hidden before leaving.
    core::withAds([](core::AdsService& a) { a.HideBanner(); });
    engine().loadScene(core::scenes::kWashing);
}

} // namespace shell
