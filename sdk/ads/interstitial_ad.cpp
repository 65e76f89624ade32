/*
 * Joins the interstitial's handlers to the shared full-screen steps: the public calls pass on to
 * them, and the player's close and tap come back through the state's overrides.
 */
#include "sdk/ads/interstitial_ad.h"

#include "sdk/ads/full_screen.h"

namespace sdk::ads {

namespace detail {

// Has to be owned by a shared_ptr, since shared_from_this throws otherwise.
struct InterstitialState : FullScreenState, std::enable_shared_from_this<InterstitialState> {
    InterstitialEvents events;

    void closedByPlayer() override { closeFullScreen(shared_from_this(), "interstitial"); }
    bool tapped() override {
        trace("event interstitial tapped " + unit);
        // Runs only once the page is opened, so a click check that refuses leaves no
        // left-application event.
        clickThrough(shared_from_this(), [this] {
            trace("event interstitial left-application " + unit);
            fire(events.leftApplication);
        });
        return true;
    }
};

} // namespace detail

InterstitialAd::InterstitialAd(std::string unit)
    : s_(std::make_shared<detail::InterstitialState>()), events(s_->events) {
    s_->unit = std::move(unit);
    detail::trace("interstitial create " + s_->unit);
}

InterstitialAd::~InterstitialAd() {
    detail::destroyFullScreen(s_);
}

void InterstitialAd::load(const Request& request) {
    detail::loadFullScreen(s_, "interstitial", request);
}
bool InterstitialAd::isLoaded() const {
    return s_->loaded && !s_->destroyed;
}
// An ad that is not ready leaves only a trace line; no event tells the caller.
void InterstitialAd::show() {
    detail::showFullScreen(s_, "interstitial");
}

void InterstitialAd::destroy() {
    detail::trace("interstitial destroy " + s_->unit);
    detail::destroyFullScreen(s_);
}

const std::string& InterstitialAd::unit() const {
    return s_->unit;
}

} // namespace sdk::ads
