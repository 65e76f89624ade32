/*
 * Finds the sound object by name on each call and checks its state first, so repeated calls
 * neither restart a playing sound nor stop a silent one.
 */
#include "core/sound/sound_controller.h"

#include "engine/engine.h"
#include "engine/sound.h"

namespace core {

std::unique_ptr<SoundController> SoundController::inst;

SoundController& SoundController::Inst() {
    if (!inst) inst = std::make_unique<SoundController>();
    return *inst;
}

void SoundController::SoundPlaying(const std::string& SName) {
    auto& s = eng::find(SName).component<eng::SoundSource>();
    if (!s.isPlaying()) s.play();
}

void SoundController::SoundStop(const std::string& SName) {
    auto& s = eng::find(SName).component<eng::SoundSource>();
    if (s.isPlaying()) s.stop();
}

} // namespace core
