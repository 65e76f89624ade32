#pragma once
// The app's calls into the rate-popup package. The package's conditions are set in the scene;
// its own file lives next to the game's store.
#include "engine/component.h"

namespace shell {

class TestScript : public eng::Component {
public:
    int launchesUntilPrompt = 3;
    int daysUntilPrompt = 2;
    int eventsUntilPrompt = 0;
    float popupDelay = 0;  // game seconds, so a due popup waits for the splash

    void start() override;
    void PopupClosedMethod();
    void IncreaseCustomEvents();
    void ForceShowPopup();
};

}  // namespace shell
