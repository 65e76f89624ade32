#pragma once
// Internal: what an ad object shares with the events waiting for it. Events hold weak
// references, so an ad destroyed (or loaded again) before its event is due never hears it.
#include <functional>
#include <memory>
#include <string>

namespace sdk::ads::detail {

struct AdState {
    virtual ~AdState() = default;
    std::string unit;
    long generation = 0; // a new load or a destroy makes waiting events stale
    bool loading = false, loaded = false, destroyed = false;
    virtual bool tapped() { return false; } // a player's tap on the ad as shown
};

// A full-screen ad (interstitial or rewarded), as the SDK's own object shows and closes it.
struct FullScreenState : AdState {
    bool showing = false;
    long showSerial = 0;
    virtual bool rewarded() const { return false; }
    virtual void closedByPlayer() = 0; // the panel has gone; the ad reports its close
    virtual bool reward() { return false; }
};

// A player's tap on a shown ad: the advertiser's page opens once the app's click check lets
// it (at once without one), and then `opened` runs (the ad's own events).
void clickThrough(const std::shared_ptr<AdState>& state, std::function<void()> opened);

// Runs `event` after `delay` seconds of game time unless the ad has been loaded again or
// destroyed meanwhile.
void deliver(const std::shared_ptr<AdState>& state, double delay, std::function<void()> event);

} // namespace sdk::ads::detail
