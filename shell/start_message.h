#pragma once
// Sends a message to an object when the scene starts (after an optional delay): how a scene
// starts a chain that no code calls, such as the splash.
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"

namespace shell {

class StartMessage : public eng::Component {
  public:
    eng::Handle<eng::GameObject> target;
    std::string message;
    double delay = 0;

    void start() override;
    void validate() const override;

  private:
    eng::Sequence send();
};

} // namespace shell
