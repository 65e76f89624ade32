/*
 * Runs a washing tool while it is held, choosing by the object's name what a step does. Outside
 * the work area a step only silences the tool; inside, the shower raises DropsVal and the cleaner
 * lowers cleanerVal. When such a value reaches its end the tool is put away, and the next button
 * is armed or SaloonObj::next raised. Released leaves the values alone, so letting go loses no
 * progress by itself.
 */
#include "stages/washing/saloon_drag.h"

#include "core/actions.h"
#include "engine/engine.h"
#include "stages/washing/saloon_obj.h"

namespace stages::washing {

using namespace eng;
using namespace core;

bool InWorkArea(Vec3 p) {
    return p.x > kWorkLeft && p.x < kWorkRight && p.y > kWorkBottom && p.y < kWorkTop;
}

bool SaloonDrag::Is(const char* tool) const {
    return gameObject().name() == tool;
}

void SaloonDrag::Begun() {
    DropsVal = 0;
    soapVal = 1;
    cleanerVal = 1;
    soapBool = false;
}

void SaloonDrag::Grabbed() {
    HintColor({1, 1, 1, 1});
}

void SaloonDrag::Work() {
    if (!InWorkArea(gameObject().position())) {
        if (Is("Shower")) ShowerOff();
        HintColor({1, 1, 1, 1});
        StopSound("RubSound");
        return;
    }
    if (Is("Sponge") || Is("Brush")) {
        PlayUnlessPlaying("RubSound");
        HintColor({1, 1, 1, 1});
    }
    if (Is("Shower")) ShowerWork();
    if (Is("Cleaner") && a == 0) CleanerWork();
}

void SaloonDrag::ShowerWork() {
    GameObject& spray = gameObject().child(0);
    spray.setActive(true);
    HintColor({1, 1, 1, 1});
    PlayUnlessPlaying("SpraySound");
    if (DropsVal < 1) {
        DropsVal += 0.14f * float(deltaTime());
        SetGroupOpacity("Drops", DropsVal);
        // The first soap patch stands for them all. Soap fades in about 5 s (1 / 0.2) and wetting
        // takes about 7.1 s (1 / 0.14), so soap at full opacity is gone before a pass from 0 ends.
        if (Alpha(find("Soap").child(0)) > 0) { // soap on the body: this pass rinses
            soapBool = true;
            soapVal -= 0.2f * float(deltaTime());
            for (const char* group : {"Soap", "TyreSoap"}) {
                GameObject& g = find(group);
                for (size_t i = 0; i < g.childCount(); ++i)
                    SetAlpha(g.child(int(i)), soapVal);
            }
        }
        if (DropsVal < 1) return; // fully wet in this frame: the pass ends now, as it looks
    }
    HintAlpha(0);
    Vec3 wetted = spray.position(); // where the water fell, before the shower goes home
    OnEnableFalse();
    // The next pass has to count from 0 again; the drops on the car are not redrawn here and stay
    // visible.
    DropsVal = 0;
    spray.setActive(false);
    Celebration(wetted);
    CheerSound();
    // A pass that met soap was the rinse and leads to the cleaner; one without soap leads to the
    // sponge.
    Arm(soapBool ? "CleanerBtn" : "SpongeBtn");
}

float WetLook(float water) {
    // Squeezes the water left into the upper half of the range: 0.4 gives 0.5 + 0.5 x 0.4 = 0.7.
    return water > 0 ? kWetLook + (1 - kWetLook) * water : 0;
}

void SaloonDrag::CleanerWork() {
    PlayUnlessPlaying("RubSound");
    if (cleanerVal > 0) {
        cleanerVal -= 0.2f * float(deltaTime());
        SetGroupOpacity("Drops", WetLook(cleanerVal));
        if (cleanerVal > 0) return; // dry in this wipe: it counts now, as it looks
    }
    SetGroupOpacity("Drops", 0); // dry: the last drops go with the cheer
    HintAlpha(0);
    OnEnableFalse();
    SaloonObj::next = true;
}

void SaloonDrag::Released() {
    if (Is("Shower")) ShowerOff();
    HintAlpha(0);
    StopSound("RubSound");
}

void SaloonDrag::ShowerOff() {
    gameObject().child(0).setActive(false);
    StopSound("SpraySound");
}

void SaloonDrag::PutAway() {
    Park();
    StopSound("SpraySound");
    StopSound("RubSound");
    HintAlpha(0);
}

} // namespace stages::washing
