#pragma once
// The SDK's own scene object, kept across scene loads: it delivers the SDK's events once their
// time has come (polled every frame, by real time: the SDK goes on while a full-screen ad
// stops the game's clock) and shows the ads as scene objects in front of
// the camera, so both backends show them the same way:
//   "AdLayer/AdBanner"          the banner strip (sprite ad_banner), top or bottom of the view;
//                               a tap on it is a tap on the ad
//   "AdLayer/AdFull"            the full-screen panel (sprite ad_full) that swallows touches;
//                               a tap on it is a tap on the ad
//   "AdLayer/AdFull/AdClose"    its close button
//   "AdLayer/AdFull/AdNote"     a line of text on a rewarded ad
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "sdk/ads/ad_state.h"

namespace sdk::ads {

class AdLayer : public eng::Component {
  public:
    // The running engine's layer, made on first use.
    static AdLayer& get();
    static AdLayer* existing();

    void created() override;
    void update() override;
    bool onBackKey() override; // a shown full-screen ad closes, as its close button does

    void later(double delay, std::function<void()> event);
    size_t waiting() const { return pending_.size(); }

    // The strip shows while its owner wants it; another owner's "off" leaves it alone.
    void showBanner(const std::shared_ptr<detail::AdState>& owner, bool on, bool top);
    bool bannerShown() const;
    std::shared_ptr<detail::AdState> shownBanner() const;
    void showFullScreen(const std::shared_ptr<detail::FullScreenState>& ad);
    void hideFullScreen(const detail::FullScreenState* ad);
    std::shared_ptr<detail::FullScreenState> shown() const { return shown_.lock(); }
    bool closeShown();
    void setNote(const std::string& text);

  private:
    struct Pending {
        double at;
        long order;
        std::function<void()> event;
    };
    void place();
    eng::GameObject& part(const std::string& name, eng::GameObject& parent);

    std::vector<Pending> pending_;
    long order_ = 0;
    std::weak_ptr<detail::AdState> bannerOwner_;
    bool bannerTop_ = true;
    std::weak_ptr<detail::FullScreenState> shown_;
    eng::Handle<eng::GameObject> banner_, full_, close_, note_;
};

// A tap on the banner strip or on the full-screen panel: the shown ad's click-through.
class AdTap : public eng::Component {
  public:
    bool banner = false;
    void onPointerUp() override;
};

// The full-screen ad's close button.
class CloseButton : public eng::Component {
  public:
    void onPointerUp() override;
};

} // namespace sdk::ads
