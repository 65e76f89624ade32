#pragma once
// Flip-book animation of a sprite: shows its frames in turn and reports when a run ends.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace eng {

class SpriteAnimator : public Component {
  public:
    std::vector<std::string> frames; // image names
    float fps = 12;
    bool loop = false;
    bool playOnStart = false;
    std::string onComplete;          // message sent to this object when a run ends
    std::function<void()> completed; // the same, for code

    void start() override;
    void update() override;
    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int frame() const { return frame_; }
    void validate() const override;

  private:
    void show(int index);
    double elapsed_ = 0;
    int frame_ = 0;
    bool playing_ = false;
};

} // namespace eng
