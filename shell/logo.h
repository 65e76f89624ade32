#pragma once
// The splash: three logo words pop in one after the other, the hat animation plays, then the
// menu root slides into place and the menu's own entrance starts.
#include <string>

#include "engine/animator.h"
#include "engine/component.h"

namespace shell {

class Logo : public eng::Component {
  public:
    void StartLogo();
    void ScaleZaw();
    void ScaleParvex();
    void AnimHat();
    void StartMenu();
    void LoadNextObject(eng::SpriteAnimator& animator, const std::string& clip);
};

} // namespace shell
