/*
 * Adds the payout to the shared full-screen steps. A successful show starts a timer; the timer and
 * Network::grantReward both end in reward(), which marks the ad paid and queues the event.
 */
#include "sdk/ads/rewarded_ad.h"

#include "engine/texts.h"
#include "sdk/ads/full_screen.h"

namespace sdk::ads {

namespace detail {

struct RewardedState : FullScreenState, std::enable_shared_from_this<RewardedState> {
    RewardedEvents events;
    bool paid = false;

    bool rewarded() const override { return true; }
    // Its page opens like any ad's; a rewarded ad has no event for leaving the app.
    bool tapped() override {
        trace("event rewarded tapped " + unit);
        clickThrough(shared_from_this(), {});
        return true;
    }
    void closedByPlayer() override { closeFullScreen(shared_from_this(), "rewarded"); }
    bool reward() override {
        // With a payout after 5 s, closing at 3 s clears showing, so the timer's call at 5 s pays
        // nothing. A grant at 2 s sets paid, and the timer then finds it set.
        if (!showing || paid) return false;
        paid = true;
        if (AdLayer* l = AdLayer::existing()) l->setNote(eng::texts().get("ads.earned"));
        auto self = shared_from_this();
        deliver(self, 0, [raw = self.get()] {
            trace("event rewarded reward " + raw->unit);
            fire(raw->events.earnedReward, Reward{});
        });
        return true;
    }
};

} // namespace detail

RewardedAd::RewardedAd(std::string unit)
    : s_(std::make_shared<detail::RewardedState>()), events(s_->events) {
    s_->unit = std::move(unit);
    detail::trace("rewarded create " + s_->unit);
}

RewardedAd::~RewardedAd() {
    detail::destroyFullScreen(s_);
}

void RewardedAd::load(const Request& request) {
    detail::loadFullScreen(s_, "rewarded", request);
}
bool RewardedAd::isLoaded() const {
    return s_->loaded && !s_->destroyed;
}

void RewardedAd::show() {
    // An ad that is not loaded goes on to showFullScreen, which traces it as not-loaded.
    if (isLoaded() && Network::showFails(s_->unit)) {
        detail::trace("rewarded show " + s_->unit + " failed");
        // A failed show uses the ad up as well; it has to be loaded again.
        s_->loaded = false;
        detail::deliver(s_, 0, [raw = s_.get()] {
            detail::trace("event rewarded show-failed " + raw->unit);
            detail::fire(raw->events.failedToShow, std::string("The ad could not be shown"));
        });
        return;
    }
    if (!detail::showFullScreen(s_, "rewarded")) return;
    AdLayer::get().setNote(eng::texts().get("ads.watch"));
    // deliver already drops this after a reload or destroy; the serial also ties it to this one
    // showing.
    detail::deliver(s_, Network::rewardAfter(), [raw = s_.get(), serial = s_->showSerial] {
        if (raw->showSerial == serial) raw->reward();
    });
}

void RewardedAd::destroy() {
    detail::trace("rewarded destroy " + s_->unit);
    detail::destroyFullScreen(s_);
}

const std::string& RewardedAd::unit() const {
    return s_->unit;
}

} // namespace sdk::ads
