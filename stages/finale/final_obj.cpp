#include "stages/finale/final_obj.h"

#include "core/actions.h"
#include "core/garage.h"
#include "core/scene_chain.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "sdk/rate/rate_popup.h"
#include "stages/finale/car_show.h"

namespace stages::finale {

using namespace eng;

void FinalObj::start() {
    fading = fadingNot = false; // a show left for home while fading must not fade this one
    fadeTo = 1;
    fadeOut = 0;
    AssembleCar(); // a missing choice ends the start here: no drive-in, no lights
    core::garage::Park(engine().store(), core::garage::FinishedCar::FromGame());
    CarIn({.x = -14.64f, .speed = 6});
    moveTo(find("Brushing"), {.x = 16.86f,
                              .time = 2.2,
                              .ease = Ease::linear,
                              .local = true,
                              .loop = LoopType::PingPong});
}

void FinalObj::update() {
    ForceLandscape();
    if (next) {
        RevealNext(next, {.x = 14.15f, .y = -1.05f, .speed = 6, .delay = 0.2});
        find("sounds").setActive(false);
    }
    if (fading) {
        if (fadeOut < 1) {
            // The test comes before the step, so the last value can pass 1 a little: 0.99 plus a
            // 0.1 s frame gives 1.01, and the frame after that starts the drive.
            fadeOut += kFadeRate * float(deltaTime());
            FadeSprites(fadeOut);
        } else {
            fading = false;
            moveTo(find("Cars"), {.x = -0.03f,
                                  .speed = 1.4,
                                  .ease = Ease::linear,
                                  .local = true,
                                  .onComplete = "clearF",
                                  .onCompleteTarget = gameObject()});
        }
    }
    if (fadingNot) {
        if (fadeTo > 0) {
            fadeTo -= kFadeRate * float(deltaTime());
            FadeSprites(fadeTo);
        } else {
            fadingNot = false;
            moveTo(find("Cars"), {.x = 11.44f, .speed = 1.4, .ease = Ease::linear, .local = true});
            // The 11 s run from the start of this last drive: -0.03 to 11.44 at 1.4 per second
            // takes about 8.2 s, so next is raised some 2.8 s after the car stops.
            startSequence(FinalStep(), "FinalStep");
        }
    }
}

// Child 0 of the selected car holds the shine and the sparkles.
void FinalObj::FadeSprites(float alpha) {
    GameObject& group = SelectedCar().child(0);
    for (size_t i = 0; i < group.childCount(); ++i)
        core::SetColor(group.child(int(i)), {1, 1, 1, alpha});
}

void FinalObj::CompCar() {
    FollowCar();
    fading = true;
}

void FinalObj::clearF() {
    fadingNot = true;
}

Sequence FinalObj::FinalStep() {
    co_await wait(11);
    find("Brushing").setActive(false);
    next = true;
}

void FinalObj::OnnextBtn() {
    LoadNext(core::scenes::kRideFinal);
}
void FinalObj::OnHomeBtn() {
    core::LoadHome();
}
void FinalObj::OnReplay() {
    LoadReplay();
}
// The star: the rate popup, whose Rate opens the store only behind the grown-up gate.
void FinalObj::OnRateUs() {
    sdk::rate::RatePopup::forceShow({});
}

} // namespace stages::finale
