#pragma once
// Play-if-silent and stop-if-playing by sound object name. A plain object, not on any scene
// object, so it lives for the whole run.
#include <memory>
#include <string>

namespace core {

class SoundController {
  public:
    static std::unique_ptr<SoundController> inst;
    static SoundController& Inst(); // created on first use

    // Both throw eng::LookupError when no active object of that name has a sound source.
    void SoundPlaying(const std::string& SName);
    void SoundStop(const std::string& SName);
};

} // namespace core
