/*
 * Carries out the steps that stages share, mostly by starting tweens on objects found by name. The
 * overlay's two methods are linked by isOk: one sets it, the other does nothing without it and
 * clears it when the bar is full. The board and tool steps are coroutines that wait between
 * starting a move and arming a button or running a callback.
 */
#include "core/stage_controller.h"

#include "core/ads_service.h"
#include "core/game_manager.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

void StageController::ShowLoadingOverlay() {
    Obj->setActive(true);
    isOk = true;
    bar->component<SpriteRenderer>().size = Vec2{0, 0.28f};
}

void StageController::CarIn(const CarEntry& v) {
    GameObject& cars = find("Cars");
    // The parent moves and the chosen child rides along, so the order of the children under Cars
    // must match carNmbr.
    cars.child(GameManager::Instance().carNmbr).setActive(true);
    moveTo(cars, {.x = v.x,
                  .speed = v.speed,
                  .delay = v.delay,
                  .ease = v.ease,
                  .local = true,
                  .onComplete = v.completion,
                  .onCompleteTarget = gameObject()});
}

void StageController::ForceLandscape() {
    engine().platform().setOrientation(Orientation::LandscapeLeft);
}

void StageController::LoadingOverlayFrame(bool interstitial, const std::function<void()>& atEnd) {
    if (!isOk) return;
    log("progress bar working..");
    auto& sprite = bar->component<SpriteRenderer>();
    float width = sprite.drawnSize().x;
    if (width <= 1.8f) {
        // Growing 0.5 units a second from zero, the bar needs about 3.6 seconds to pass 1.8.
        sprite.size = Vec2{width + 0.5f * float(deltaTime()), 0.28f};
        return;
    }
    log("in else");
    isOk = false;
    if (interstitial) withAds([](AdsService& ads) { ads.ShowInterstitial(); });
    if (atEnd) atEnd();
    Obj->setActive(false);
}

void StageController::RevealNext(bool& next, const NextEntry& v,
                                 const std::function<void()>& beforeCheer) {
    if (!next) return;
    // This clears the caller's own flag, so calling every frame reveals the button once for each
    // time the flag is set.
    next = false;
    GameObject& button = find("NextBtn");
    moveTo(button,
           {.x = v.x, .y = v.y, .speed = v.speed, .delay = v.delay, .ease = v.ease, .local = true});
    Celebration();
    if (beforeCheer) beforeCheer();
    CheerSound();
    Hint(button);
}

void StageController::CarArrived() {
    Celebration();
    StopSound("CarSound");
}

// The parameters are taken by value because the coroutine outlives the call; references to the
// caller's temporaries would dangle after the first wait.
Sequence StageController::BoardIn(std::string firstButton, BoardEntry v) {
    co_await wait(0.001);
    Celebration();
    find("Indicators").child(0).setActive(false);
    moveTo(find("Buttons"),
           {.y = v.y, .speed = v.speed, .delay = v.delay, .ease = v.ease, .local = true});
    // The move is not awaited, so armAfter counts from its start, not from its arrival.
    co_await wait(v.armAfter);
    Arm(firstButton);
}

Sequence StageController::ToolIn(std::string button, std::string tool, std::function<void()> adding,
                                 ToolEntry v) {
    co_await wait(0.001);
    Disarm(button);
    moveTo(find(tool), {.x = v.x, .y = v.y, .speed = v.speed, .ease = v.ease, .local = true});
    co_await wait(v.addingAfter);
    adding();
}

void StageController::LoadNext(const std::string& scene) {
    engine().loadScene(scene);
}

GameObject& StageController::DragEntry(int i) const {
    // Adding raises c before it asks, so issuing one tool too many ends here: with three entries,
    // 3 throws.
    if (i < 0 || size_t(i) >= Drag.size())
        throw LookupError("Drag has no entry " + std::to_string(i) + " (it has " +
                          std::to_string(Drag.size()) + ")");
    return Drag[size_t(i)].deref();
}

} // namespace core
