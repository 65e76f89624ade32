#pragma once
// Our stand-in for a mobile ads SDK: start-up with a completion callback, a consent flag for a
// mediation partner, and the pause-while-showing setting. The ads themselves are in
// banner_view.h, interstitial_ad.h and rewarded_ad.h; the simulated network in network.h.
//
// Every call is reported as an "ad" line through the running engine's trace hook, and every
// event is delivered later, on the engine's main thread, by the SDK's own object (AdLayer).
#include <functional>
#include <string>

namespace sdk::ads {

// Our own test units: they always work with the simulated network.
inline constexpr const char* kTestBannerUnit = "test/banner";
inline constexpr const char* kTestInterstitialUnit = "test/interstitial";
inline constexpr const char* kTestRewardedUnit = "test/rewarded";
// The mediation partner whose consent flag the game sets.
inline constexpr const char* kPartnerNetwork = "partner-network";

class AdsSdk {
  public:
    // The completion arrives after the network's start-up delay. Every call starts again and
    // reports its own completion.
    static void start(std::function<void()> onComplete);
    static void setPartnerConsent(const std::string& partner, bool consent);
    static bool partnerConsent(const std::string& partner); // false when never set
    // Pause the app while a full-screen ad shows (a setting of one phone system; recorded only).
    static void setPauseWhileShowing(bool on);
    static bool pauseWhileShowing();

    // A tap on an ad leads to the advertiser's page (Network::landingPage). The app may put a
    // check in front of it: `check` gets the address and a `go` that opens it, and nothing
    // leaves the app unless `go` runs. Without a check a tap opens the page at once.
    using ClickCheck = std::function<void(const std::string& address, std::function<void()> go)>;
    static void setClickCheck(ClickCheck check);
};

namespace detail {
// One "ad" line in the running engine's trace; nothing without an engine.
void trace(const std::string& text);
AdsSdk::ClickCheck& clickCheck();
} // namespace detail

} // namespace sdk::ads
