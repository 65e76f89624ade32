#pragma once
// The simulated ad network behind the SDK stand-in: how long start-up and loads take (game
// time, so headless runs are deterministic), which units fill, and what tests and scripts do
// in place of a player (close the shown ad, sit through a rewarded ad, tap an ad).
#include <string>
#include <vector>

#include "sdk/ads/request.h"

namespace sdk::ads {

// An ad request as the network received it.
struct ReceivedRequest {
    std::string kind; // "banner", "interstitial", "rewarded"
    std::string unit;
    Request request;
};

class Network {
  public:
    // Back to the defaults: every unit fills and shows, start-up 0.3 s, loads 0.5 s, a rewarded
    // ad pays out after 5 s on screen; partner consent, the click check and the received
    // requests forgotten.
    static void reset();
    static void setFill(const std::string& unit, bool fills);
    static void setShowFails(const std::string& unit, bool fails);
    static void setStartDelay(double seconds);
    static void setLoadDelay(double seconds);
    static void setRewardAfter(double seconds);

    // The advertiser's page behind a unit's ads, opened by a tap on one.
    static std::string landingPage(const std::string& unit);
    // Every ad request since the last reset, in order.
    static const std::vector<ReceivedRequest>& requests();
    static void received(std::string kind, std::string unit, Request request);

    static bool fills(const std::string& unit);
    static bool showFails(const std::string& unit);
    static double startDelay();
    static double loadDelay();
    static double rewardAfter();

    // What a player does. Each returns false when there is nothing to act on.
    static bool closeShownAd(); // the close button of the full-screen ad
    static bool grantReward();  // the shown rewarded ad has been watched to the end
    static bool
    tapShownAd(); // a tap on a shown full-screen ad: its page opens (AdsSdk::setClickCheck)
    static bool tapBanner();   // a tap on the shown banner: its page opens, the player comes back
    static bool adShown();     // a full-screen ad is on screen
    static bool bannerShown(); // the banner strip is on screen
};

} // namespace sdk::ads
