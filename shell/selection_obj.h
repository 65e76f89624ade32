#pragma once
// The selection scene: resets the chosen car, shows the banner, and a car button stores its
// car and leads to the washing stage.
#include "engine/component.h"

namespace shell {

class SelectionObj : public eng::Component {
  public:
    void start() override;
    void CarClick(int i); // i: the car's number, from 1
};

} // namespace shell
