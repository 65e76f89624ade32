#include "core/effects/collision_script.h"

#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/physics.h"

namespace core {

using namespace eng;

namespace {

struct CrackStep {
    bool isLog; // a log line, or a particle object to play
    const char* text;
};

CrackStep logLine(const char* t) {
    return {true, t};
}
CrackStep particle(const char* t) {
    return {false, t};
}

// Built once, on first use, and shared by all CollisionScript objects; the keys must match the
// names of the scene objects exactly.
const std::map<std::string, std::vector<CrackStep>>& crackTable() {
    static const std::map<std::string, std::vector<CrackStep>> table{
        {"crack1",
         {logLine("crack1*******"), particle("crackParticle1"), particle("crackParticle2")}},
        {"crack2",
         {particle("crackParticle3"), logLine("crack2"), particle("crackParticle4"),
          particle("crackParticle5")}},
        {"crack3", {particle("crackParticle6")}},
        {"crack4", {particle("crackParticle7"), particle("crackParticle8")}},
        {"crack5", {particle("crackParticle9")}},
        {"crack6",
         {particle("crackParticle10"), particle("crackParticle11"), particle("crackParticle12")}},
        {"crack7", {particle("crackParticle13"), particle("crackParticle14")}},
        {"crack8", {particle("crackParticle15")}},
        {"crack9", {particle("crackParticle16")}},
        {"crack10", {particle("crackParticle17"), particle("crackParticle18")}},
        {"crack11", {particle("crackParticle19"), particle("crackParticle20")}},
    };
    return table;
}

} // namespace

void CollisionScript::onTriggerEnter2D(BoxCollider& other) {
    GameObject& crack = other.gameObject();
    eng::log("Trigger " + gameObject().name());
    eng::log("Trigger " + crack.name());
    crack.destroy();
    // For "crack1" the steps log one line, then play crackParticle1 and crackParticle2.
    auto it = crackTable().find(crack.name());
    if (it == crackTable().end()) return;
    for (const CrackStep& step : it->second) {
        if (step.isLog) {
            eng::log(step.text);
            continue;
        }
        // A missing particle object ends the whole handler here.
        auto& effect = find(step.text).component<ParticleEffect>();
        // Particles that are already playing run on and are not started again.
        if (!effect.isPlaying()) effect.play();
    }
}

} // namespace core
