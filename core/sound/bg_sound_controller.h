#pragma once
// Keeps one background-music object for the whole run: the first copy survives every scene
// load, a copy that a later scene brings destroys its own object.
#include "engine/component.h"
#include "engine/handle.h"

namespace core {

class BgSoundController : public eng::Component {
  public:
    static eng::Handle<BgSoundController> instance; // reads as gone once its object is
    static BgSoundController* Instance() { return instance.get(); }

    void created() override;
};

} // namespace core
