#pragma once
// The rate popup on screen: a root object "RatePopup" in front of the camera with a panel,
// a question and the buttons "Rate" and "Later". It waits for its delay before it shows.
#include <functional>
#include <string>

#include "engine/component.h"

namespace sdk::rate {

class PopupPanel : public eng::Component {
  public:
    static PopupPanel* open(); // the panel of the running engine, if any
    static PopupPanel& make(double delay, std::function<void()> onClosed);

    void created() override;
    void update() override;
    bool onBackKey() override; // the shown popup goes away, as "Later" does
    void close();              // removes the panel and calls the closed callback once
    bool visible() const { return shownAt_ <= 0; }

  private:
    void place();
    double shownAt_ = 0; // seconds left before it shows
    std::function<void()> onClosed_;
    bool closed_ = false;
};

class PopupButton : public eng::Component {
  public:
    bool rate = false; // "Rate"; otherwise "Later"
    void onPointerUp() override;
};

} // namespace sdk::rate
