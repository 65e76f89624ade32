#pragma once
// The two turning components the scenes call by (almost) the same name: `Rotation` makes one
// long slow turn, `rotation` turns in small steps that buttons switch on and off.
#include "engine/component.h"

namespace core {

class Rotation : public eng::Component {
  public:
    void start() override;
};

class rotation : public eng::Component {
  public:
    float xRotation = 0, yRotation = 0, zRotation = 0; // degrees per step

    void start() override;
    void onDisable() override;
    void clickOn();
    void clickOff();
    void rotate(); // one step; repeated by name, so it is in the message table
};

} // namespace core
