#pragma once
// The simulated ad network behind the SDK stand-in: how long start-up and loads take (game
// time, so headless runs are deterministic), which units fill, and what tests and scripts do
// in place of a player (close the shown ad, sit through a rewarded ad, tap an ad).
#include <string>

namespace sdk::ads {

class Network {
public:
    // Back to the defaults: every unit fills and shows, start-up 0.3 s, loads 0.5 s, a rewarded
    // ad pays out after 5 s on screen; partner consent forgotten.
    static void reset();
    static void setFill(const std::string& unit, bool fills);
    static void setShowFails(const std::string& unit, bool fails);
    static void setStartDelay(double seconds);
    static void setLoadDelay(double seconds);
    static void setRewardAfter(double seconds);

    static bool fills(const std::string& unit);
    static bool showFails(const std::string& unit);
    static double startDelay();
    static double loadDelay();
    static double rewardAfter();

    // What a player does. Each returns false when there is nothing to act on.
    static bool closeShownAd();  // the close button of the full-screen ad
    static bool grantReward();   // the shown rewarded ad has been watched to the end
    static bool tapShownAd();    // a tap on a shown interstitial: the player leaves the app
    static bool tapBanner();     // a tap on the shown banner: it opens, leaves, comes back
    static bool adShown();       // a full-screen ad is on screen
    static bool bannerShown();   // the banner strip is on screen
};

}  // namespace sdk::ads
