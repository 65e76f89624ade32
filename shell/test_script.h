#pragma once
// The app's calls into the rate-popup package. The package's conditions are set in the scene;
// its own file lives next to the game's store. The popup's Rate opens the store page only once
// a grown-up passes `rateGate` (none: at once).
#include "core/grown_up_gate.h"
#include "engine/component.h"

namespace shell {

class TestScript : public eng::Component {
  public:
    int launchesUntilPrompt = 3;
    int daysUntilPrompt = 2;
    int eventsUntilPrompt = 0;
    float popupDelay = 0; // game seconds, so a due popup waits for the splash
    eng::Handle<core::GrownUpGate> rateGate;

    void start() override;
    void PopupClosedMethod();
    void IncreaseCustomEvents();
    void ForceShowPopup();
};

} // namespace shell
