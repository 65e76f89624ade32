#pragma once
// Keeps this object's sprite as opaque as another object's sprite, even while that one is
// hidden: a mark that must show the progress of a task drawn on an object that comes and goes.
#include "engine/component.h"
#include "engine/game_object.h"

namespace core {

class AlphaFollow : public eng::Component {
  public:
    eng::Handle<eng::GameObject> source;
    void update() override;
};

} // namespace core
