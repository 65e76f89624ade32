#pragma once
// A label's words by key in the chosen language (engine/texts.h), set when the label comes alive
// and again when the language changes. With `width` the words shrink to fit that many world
// units: a long German word keeps to its button.
#include <string>

#include "engine/component.h"

namespace core {

class TextKey : public eng::Component {
  public:
    std::string key;
    float width = 0; // world units; 0: no bound

    void created() override;
    void validate() const override;
    void refresh();
    // The label's size before any shrinking.
    float baseSize() const { return base_; }

  private:
    float base_ = -1;
};

// Every TextKey of the scene and of the objects kept across loads.
void RefreshTexts();

} // namespace core
