/*
 * Runs the adverts as one service object whose ads and instance are static. created() claims the
 * instance and installs the tap check, InitializeAds() starts the SDK, and nothing is requested
 * until the completion callback has set `initialized`. From then on the interstitial and the
 * rewarded ad renew themselves: their closed and failed-to-load callbacks request the next one.
 * The stored settings are read again at each request and each show, so turning adverts off needs
 * no restart.
 */
#include "shell/mob_ads_network.h"

#include <stdexcept>

#include "core/settings.h"
#include "engine/address.h"
#include "engine/engine.h"
#include "sdk/ads/ads_sdk.h"

namespace shell {

using namespace sdk::ads;

std::unique_ptr<BannerView> MobAdsNetwork::bannerView;
std::unique_ptr<InterstitialAd> MobAdsNetwork::interstitial;
std::unique_ptr<RewardedAd> MobAdsNetwork::rewardedAd;
eng::Handle<MobAdsNetwork> MobAdsNetwork::instance;

MobAdsNetwork::MobAdsNetwork() : BannerID(kTestBannerUnit), RewardedVideoId(kTestRewardedUnit) {}

// The return type is deduced, so this definition has to stand above the first callback that uses
// it. The lambda holds a handle instead of `this`: an event arriving after the object is gone
// finds null and does nothing. The generic parameters let one wrapper serve events with no
// argument, a message or a Reward.
template <class F> auto MobAdsNetwork::guard(F f) {
    return [self = eng::Handle<MobAdsNetwork>(this), f](const auto&... args) {
        if (MobAdsNetwork* s = self.get()) f(*s, args...);
    };
}

// A second copy returns before it touches the shared state, so the ads the first one has loaded
// stay as they are.
void MobAdsNetwork::created() {
    if (instance) {
        gameObject().destroy();
        return;
    }
    // The first service of a run; ads left by an earlier run in this process (tests) go.
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    gameObject().keepAcrossLoads();
    instance = eng::Handle<MobAdsNetwork>(this);
    core::adsInstance() = this;
    // Empty means that no gate was ever set, and the check is cleared. A gate that was set but has
    // since been destroyed is not empty: it takes the path below, where get() yields null. The
    // handle is captured by value and resolved at each tap for that reason.
    if (clickGate.empty()) {
        AdsSdk::setClickCheck({});
        return;
    }
    AdsSdk::setClickCheck([gate = clickGate](const std::string& address, std::function<void()> go) {
        core::askThrough(gate.get(), std::move(go), "advert " + address,
                         "the ads' grown-up gate is gone: " + address + " stays closed");
    });
}

void MobAdsNetwork::start() {
    if (initialized) return;
    if (PackageName.empty())
        engine().log().error("Enter a valid package name in inspector view!");
    else
        eng::log("Package Name IS :" + PackageName);
}

// The store link is made of it; none at all is said at start.
void MobAdsNetwork::validate() const {
    if (!PackageName.empty() && !eng::isPackageName(PackageName))
        throw std::runtime_error("PackageName must be a package name (com.maker.game), not \"" +
                                 PackageName + "\"");
}

void MobAdsNetwork::onDestroy() {
    // The copy turned away by created() ends here too, and must not take down the live service's
    // ads and tap check.
    if (instance.get() != this) return;
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    AdsSdk::setClickCheck({});
    instance.reset();
    // Cleared only while it still names this object, so that another service put there since is
    // not wiped out.
    if (core::adsInstance() == this) core::adsInstance() = nullptr;
}

void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    // The partner network gets the consent before the SDK starts, and so before the first request.
    AdsSdk::setPartnerConsent(kPartnerNetwork, PersonalAds());
    AdsSdk::start(guard([](MobAdsNetwork& s) { s.InitializationComplete(); }));
}

// The stored consent: 1 is personalised adverts; anything else, or none, is not.
bool MobAdsNetwork::PersonalAds() {
    return core::Setting("ConsentSet") == 1;
}

// Bought off by a grown-up: no advert is asked for or shown, and callers go straight on.
bool MobAdsNetwork::AdsOff() {
    return core::Setting("NoAds") == 1;
}

// With adverts on but the SDK not yet initialized, only the consent is passed on;
// InitializationComplete() makes the first requests. Afterwards just the missing kinds are
// requested: an ad that already exists keeps the request it was made with.
void MobAdsNetwork::AdSettingsChanged() {
    AdsSdk::setPartnerConsent(kPartnerNetwork, PersonalAds());
    if (AdsOff()) {
        if (bannerView) bannerView->destroy();
        if (interstitial) interstitial->destroy();
        if (rewardedAd) rewardedAd->destroy();
        bannerView.reset();
        interstitial.reset();
        rewardedAd.reset();
        return;
    }
    if (!initialized) return;
    if (bannerUsed && !bannerView) RequestBanner();
    // The counter starts at -1, which is no index, so it is raised to 0. A counter of 2 asks for
    // unit 2 again, the one whose turn it was when adverts went off.
    if (intersitialUsed && !interstitial) RequestInterstitial(std::max(0, interstitialCounter));
    if (rewardedAdUsed && !rewardedAd) CreateAndLoadRewardedAd();
}

void MobAdsNetwork::InitializationComplete() {
    // Set even when adverts are off and the requests below return at once: AdSettingsChanged()
    // needs it to load them when adverts come back.
    initialized = true;
    if (intersitialUsed) RequestInterstitial(0);
    if (bannerUsed) RequestBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    // Matches the unit 0 requested above; with two or more units the next load takes unit 1.
    interstitialCounter = 0;
    AdsSdk::setPauseWhileShowing(true);
}

Request MobAdsNetwork::CreateAdRequest() {
    Request r;
    r.addKeyword("game");
    // The players are children, whatever the consent says.
    r.addExtra(kChildDirectedExtra, "1");
    r.addExtra(kMaxRatingExtra, kRatingForChildren);
    // "npa" asks for non-personalised ads; with consent the key is left out altogether.
    if (!PersonalAds()) r.addExtra("npa", "1");
    return r;
}

// ---------------------------------------------------------------------------- banner

void MobAdsNetwork::RequestBanner() {
    if (AdsOff()) return;
    if (bannerView) bannerView->destroy();
    bannerView = std::make_unique<BannerView>(BannerID, BannerSize::Smart, BannerPosition::Top);
    BannerEvents& e = bannerView->events;
    e.loaded = [] { eng::log("HandleAdLoaded event received"); };
    e.failedToLoad = [](const std::string& m) {
        eng::log("HandleFailedToReceiveAd event received with message: " + m);
    };
    e.opening = [] { eng::log("HandleAdOpened event received"); };
    e.closed = [] { eng::log("HandleAdClosed event received"); };
    e.leftApplication = [] { eng::log("HandleAdLeftApplication event received"); };
    // Loading comes last, after the handlers are in place, so that no event of this request is
    // missed.
    bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
    if (bannerView && !AdsOff()) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    // The view is kept, so showBanner() can bring it back without a new request.
    if (bannerView) bannerView->hide();
}

// ---------------------------------------------------------------------------- interstitial

// Without units, loading stops after one log line instead of asking for units without end.
bool MobAdsNetwork::HaveInterstitialUnits() {
    if (!InterstitialIds.empty()) return true;
    if (!noUnitsLogged_)
        engine().log().error("InterstitialIds is empty: no interstitials are loaded");
    noUnitsLogged_ = true;
    // Also keeps AdSettingsChanged() from asking for this kind again.
    intersitialUsed = false;
    return false;
}

void MobAdsNetwork::RequestInterstitial(int i) {
    if (AdsOff()) return;
    if (!HaveInterstitialUnits()) return;
    // An index outside the list is no error: LoadNextInterstitial() advances and wraps the
    // counter, then calls back with a valid one. The list is known to have units here, so this
    // detour happens at most once.
    if (i < 0 || size_t(i) >= InterstitialIds.size()) {
        LoadNextInterstitial();
        return;
    }
    if (interstitial) interstitial->destroy();
    interstitial = std::make_unique<InterstitialAd>(InterstitialIds[size_t(i)]);
    InterstitialEvents& e = interstitial->events;
    e.loaded = [] { eng::log("HandleInterstitialLoaded event received"); };
    e.failedToLoad = guard([](MobAdsNetwork& s, const std::string& m) {
        eng::log("HandleInterstitialFailedToLoad event received with message: " + m);
        s.interstitial->events = {};
        s.LoadNextInterstitial();
    });
    e.opening = [] { eng::log("HandleInterstitialOpened event received"); };
    e.closed = guard([](MobAdsNetwork& s) {
        eng::log("HandleInterstitialClosed event received");
        s.interstitial->events = {};
        s.LoadNextInterstitial();
    });
    e.leftApplication = [] { eng::log("HandleInterstitialLeftApplication event received"); };
    interstitial->load(CreateAdRequest());
}

void MobAdsNetwork::LoadNextInterstitial() {
    if (!HaveInterstitialUnits()) return;
    // With three units the counter runs 0, 1, 2, then reaches 3, which is past the end and becomes
    // 0. A failed load and a closed ad both advance it, so one unit without an ad does not hold up
    // the others.
    ++interstitialCounter;
    if (size_t(interstitialCounter) >= InterstitialIds.size()) interstitialCounter = 0;
    RequestInterstitial(interstitialCounter);
}

void MobAdsNetwork::ShowInterstitial() {
    // Without a loaded ad nothing happens, and the caller is not told.
    if (interstitial && interstitial->isLoaded() && !AdsOff()) interstitial->show();
}

// ---------------------------------------------------------------------------- rewarded

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    if (AdsOff()) return;
    if (rewardedAd) rewardedAd->destroy();
    rewardedAd = std::make_unique<RewardedAd>(RewardedVideoId);
    RewardedEvents& e = rewardedAd->events;
    e.loaded = [] { eng::log("RewardedAdLoaded event received"); };
    e.failedToLoad = guard([](MobAdsNetwork& s, const std::string& m) {
        s.rewardedAd->events = {};
        s.CreateAndLoadRewardedAd();
        eng::log("RewardedAdFailedToLoad event received with message: " + m);
    });
    e.opening = [] { eng::log("RewardedAdOpening event received"); };
    e.failedToShow = guard([](MobAdsNetwork& s, const std::string& m) {
        s.rewardedAd->events = {};
        // Copied before the call: the action may itself call ShowRewardedAd(), which replaces
        // `failAction` while the old one is still running.
        if (auto fail = s.failAction) fail();
        s.CreateAndLoadRewardedAd();
        eng::log("RewardedAdFailedToShow event received with message: " + m);
    });
    // Success hangs on the earned reward and not on closing, so an ad closed without a reward runs
    // neither action.
    e.earnedReward = guard([](MobAdsNetwork& s, const Reward&) {
        if (auto success = s.successAction) success();
    });
    e.closed = guard([](MobAdsNetwork& s) {
        s.rewardedAd->events = {};
        s.CreateAndLoadRewardedAd();
        eng::log("RewardedAdClosed event received");
    });
    rewardedAd->load(CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // Fail is called straight from the parameter here, and the actions stored by an earlier show
    // stay untouched.
    if (!rewardedAd || AdsOff()) {
        if (Fail) Fail();
        return;
    }
    // Stored before show(), because the ad's callbacks read them from the service when they fire.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd->isLoaded()) {
        rewardedAd->show();
    } else {
        if (auto fail = failAction) fail();
        eng::log("Rewarded ad is not ready yet");
    }
}

// ---------------------------------------------------------------------------- store

void MobAdsNetwork::RateUs() {
    engine().platform().openUrl("market://details?id=" + PackageName);
}

} // namespace shell
