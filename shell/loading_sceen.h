#pragma once
// The loading screen: when its object is activated it hides the menu and the exit box, swings
// a small logo, fills the bar in 2.5 s and then loads the selection scene.
#include "engine/component.h"
#include "engine/game_object.h"

namespace shell {

class loadingSceen : public eng::Component {
  public:
    eng::Handle<eng::GameObject> fill; // a sprite, clipped from the left
    eng::Handle<eng::GameObject> menObj, exitBox;
    bool isOk = false;
    float f = 0;

    void start() override;
    void update() override;
};

} // namespace shell
