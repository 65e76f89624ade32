// The ads service (MobAdsNetwork) over the simulated network, on a fixture scene that also
// holds the ads test panel: start once, unit rotation, consent in every request, rewarded
// callbacks, the mended empty unit list, the store link and the single instance.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "sdk/ads/network.h"
#include "shell/mob_ads_network.h"
#include "shell_world.h"

namespace {

using namespace eng;
using sdk::ads::Network;
using shell::MobAdsNetwork;
using shelltest::ShellWorld;

// Each test gets its own world with the ads scene started but the service not initialised, so a
// test can still change unit lists, fills or timing before the first request goes out.
struct Ads : ::testing::Test {
    ShellWorld w;
    void SetUp() override { load(); }
    void load() {
        w.fixture("Ads", "ads_panel.json");
        w.start("Ads");
    }
    // Looked up on each call and dereferenced unchecked, so the scene must have been started
    // first.
    MobAdsNetwork& service() { return *MobAdsNetwork::instance.get(); }
    void started() {
        service().InitializeAds();
        w.seconds(1); // start-up, then every first load
    }
    // The unit of every interstitial request, in order.
    std::vector<std::string> interstitialUnits() {
        // The prefix "interstitial load " is 18 characters long, and the unit runs from there to
        // the next space: in "interstitial load unit/a keywords=game" that space is at 24, so
        // substr(18, 6) gives "unit/a".
        std::vector<std::string> units;
        for (auto& l : w.adLines("interstitial load "))
            units.push_back(l.substr(18, l.find(' ', 18) - 18));
        return units;
    }
};

TEST_F(Ads, NothingHappensBeforeTheSdkStartsAndItStartsOnce) {
    w.frame();
    service().ShowInterstitial();
    service().showBanner();
    service().HideBanner();
    // None of the three calls above may leave a line in the network's trace while the SDK is not
    // started.
    EXPECT_TRUE(w.ads.empty());
    service().InitializeAds();
    service().InitializeAds(); // before the completion: the SDK is asked again
    w.seconds(1);
    EXPECT_TRUE(service().initialized);
    EXPECT_EQ(service().interstitialCounter, 0);
    service().InitializeAds();
    w.seconds(1);
    // The two calls made before completion each reach the SDK; the third finds the service
    // initialised and adds no line, hence 2 and not 3.
    EXPECT_EQ(w.adLines("start").size(), 2u);
}

// The rotation moves on after a close and after a failed load alike. The first close asks for b,
// which has no fill, so c follows without another close; the second close wraps round to a.
TEST_F(Ads, InterstitialUnitsGoRoundAcrossClosesAndFailures) {
    Network::setFill("unit/b", false);
    started();
    EXPECT_EQ(interstitialUnits(), (std::vector<std::string>{"unit/a"}));
    service().ShowInterstitial();
    w.frame();
    ASSERT_TRUE(Network::closeShownAd());
    w.seconds(1.5); // b fails, c loads at once after it
    EXPECT_TRUE(w.logged("HandleInterstitialFailedToLoad event received with message: No fill"));
    service().ShowInterstitial();
    w.frame();
    ASSERT_TRUE(Network::closeShownAd());
    w.seconds(1);
    EXPECT_EQ(interstitialUnits(),
              (std::vector<std::string>{"unit/a", "unit/b", "unit/c", "unit/a"}));
    // Four requests over three units end on index 3 % 3 = 0, the same value as after the very
    // first load.
    EXPECT_EQ(service().interstitialCounter, 0);
    // Only the two real closes count; b's failure moves the rotation without reporting a close.
    EXPECT_EQ(w.count("HandleInterstitialClosed event received"), 2);
}

TEST_F(Ads, AShownInterstitialCoversTheGameUntilItsCloseButton) {
    started();
    service().ShowInterstitial();
    w.seconds(0.1);
    EXPECT_TRUE(w.logged("HandleInterstitialOpened event received"));
    ASSERT_NE(w.engine->find("AdFull"), nullptr);
    w.press("Banner"); // under the advert: the panel's button does not hear it
    EXPECT_TRUE(w.adLines("banner show").empty());
    w.press("AdClose");
    EXPECT_EQ(w.engine->find("AdFull"), nullptr);
    EXPECT_TRUE(w.logged("HandleInterstitialClosed event received"));
    // The close itself asks for the next unit; the test lets no extra time pass for it.
    EXPECT_EQ(interstitialUnits().back(), "unit/b");
    // The same press now works, which proves that the cover swallowed the earlier one and that the
    // button was not simply dead.
    w.press("Banner");
    EXPECT_EQ(w.adLines("banner show").size(), 1u);
}

TEST_F(Ads, EmptyInterstitialListIsReportedOnceAndLoadsNothing) {
    // Cleared before start-up, because the first interstitial load follows from it and must
    // already find the list empty.
    service().InterstitialIds.clear();
    started();
    w.seconds(5);
    // The whole error list is compared after six seconds, so a repeated report would fail here
    // just as a missing one would.
    EXPECT_EQ(w.errors,
              std::vector<std::string>{"InterstitialIds is empty: no interstitials are loaded"});
    // The shorter prefix catches every kind of interstitial line, not only loads.
    EXPECT_TRUE(w.adLines("interstitial").empty());
    EXPECT_TRUE(w.logged("HandleAdLoaded event received")); // the other kinds carry on
    EXPECT_TRUE(w.logged("RewardedAdLoaded event received"));
    service().ShowInterstitial();
    EXPECT_TRUE(w.adLines("interstitial").empty());
}

TEST_F(Ads, BannerShowsOnceLoadedAndAFailedOneIsNotAskedAgain) {
    service().InitializeAds();
    w.seconds(0.35); // started, banner still loading
    // Asking while the banner loads is remembered: nothing shows at 0.35 s, yet by 0.95 s the
    // banner is up without a second call.
    service().showBanner();
    EXPECT_FALSE(Network::bannerShown());
    w.seconds(0.6);
    EXPECT_TRUE(Network::bannerShown());
    ASSERT_TRUE(Network::tapBanner());
    EXPECT_TRUE(w.logged("HandleAdOpened event received"));
    EXPECT_TRUE(w.logged("HandleAdLeftApplication event received"));
    EXPECT_TRUE(w.logged("HandleAdClosed event received"));
    service().HideBanner();
    EXPECT_FALSE(Network::bannerShown());
}

TEST(AdsBanner, AFailedBannerIsLoggedAndNotRequestedAgain) {
    ShellWorld w;
    w.fixture("Ads", "ads_panel.json");
    w.start("Ads");
    // Set before InitializeAds, since start-up requests the banner by itself, without any
    // showBanner call.
    Network::setFill("test/banner", false);
    MobAdsNetwork::instance->InitializeAds();
    // Far longer than a load takes, so a retry would show up as a second "banner load" line.
    w.seconds(5);
    EXPECT_TRUE(w.logged("HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_EQ(w.adLines("banner load").size(), 1u);
    MobAdsNetwork::instance->showBanner();
    EXPECT_FALSE(Network::bannerShown());
}

struct ConsentCase {
    const char* name;
    // Empty means that the key is not stored at all, which is a different case from a stored 0.
    std::optional<int> consentSet;
    bool personalised;
};

// googletest finds this overload through the argument's namespace and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

// No shared world here: the stored consent goes into ShellWorld's constructor, so each test has to
// build its own from the parameter.
class AdRequests : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(AdRequests, EveryRequestSaysGameAndAsksNonPersonalisedWithoutConsent) {
    const ConsentCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    if (c.consentSet) stored.push_back({"ConsentSet", *c.consentSet});
    ShellWorld w(stored);
    w.fixture("Ads", "ads_panel.json");
    w.start("Ads");
    MobAdsNetwork::instance->InitializeAds();
    w.seconds(1);
    MobAdsNetwork::instance->ShowInterstitial();
    w.frame();
    // Closing triggers a second interstitial request, so follow-up loads are checked for consent
    // as well as the first ones.
    Network::closeShownAd();
    w.seconds(1);
    std::vector<std::string> loads;
    for (const char* kind : {"banner load", "interstitial load", "rewarded load"})
        for (auto& l : w.adLines(kind))
            loads.push_back(l);
    // One banner, one rewarded and two interstitials (unit/a at start-up, unit/b after the close).
    // The exact count keeps the loop below from passing on an empty list.
    ASSERT_EQ(loads.size(), 4u);
    for (auto& l : loads) {
        EXPECT_NE(l.find("keywords=game"), std::string::npos) << l;
        // The left side is true when the npa extra is absent, and that must match personalised
        // exactly: both a missing and a needless npa fail.
        EXPECT_EQ(l.find("extras=npa:1") == std::string::npos, c.personalised) << l;
    }
    EXPECT_EQ(w.adLines("consent partner-network").at(0),
              std::string("consent partner-network ") + (c.personalised ? "1" : "0"));
}

// Reads the structured requests rather than the trace text, so the extras are compared by exact
// key and value.
TEST_P(AdRequests, EveryRequestOfEveryKindSaysThePlayersAreChildren) {
    const ConsentCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    if (c.consentSet) stored.push_back({"ConsentSet", *c.consentSet});
    ShellWorld w(stored);
    Network::setFill("unit/b", false); // a failed unit's follow-up requests count too
    w.fixture("Ads", "ads_panel.json");
    w.start("Ads");
    MobAdsNetwork::instance->InitializeAds();
    w.seconds(1);
    MobAdsNetwork::instance->ShowInterstitial();
    w.frame();
    Network::closeShownAd();
    w.seconds(1.5);
    std::set<std::string> kinds;
    for (auto& r : Network::requests()) {
        kinds.insert(r.kind);
        const auto& extras = r.request.extras;
        // A missing key becomes "", so it fails the comparison with the request named, where a
        // bare at() would throw and end the test.
        EXPECT_EQ(extras.count(sdk::ads::kChildDirectedExtra)
                      ? extras.at(sdk::ads::kChildDirectedExtra)
                      : "",
                  "1")
            << r.kind << " " << r.unit;
        EXPECT_EQ(extras.count(sdk::ads::kMaxRatingExtra) ? extras.at(sdk::ads::kMaxRatingExtra)
                                                          : "",
                  "G")
            << r.kind << " " << r.unit;
        // With consent the key must be absent altogether; a present npa with some other value
        // would fail too.
        EXPECT_EQ(extras.count("npa"), c.personalised ? 0u : 1u) << r.kind << " " << r.unit;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"banner", "interstitial", "rewarded"}));
    EXPECT_EQ(Network::requests().size(), 5u); // banner, rewarded, interstitials a, b, c
    for (auto& l : w.adLines("banner load"))   // and the trace says so
        EXPECT_NE(l.find("rating_max:G,tag_child_directed:1"), std::string::npos) << l;
}

// The stored value 2 shows that only exactly 1 counts as consent, not just any non-zero number.
INSTANTIATE_TEST_SUITE_P(ConsentSet, AdRequests,
                         ::testing::Values(ConsentCase{"Missing", std::nullopt, false},
                                           ConsentCase{"Declined", 0, false},
                                           ConsentCase{"OtherValue", 2, false},
                                           ConsentCase{"Given", 1, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// What a rewarded request reports, as the test panel counts it.
struct RewardCase {
    const char* name;
    // Brings the service to the state the case needs, including any fill or show failure, before
    // the ad is asked for.
    std::function<void(ShellWorld&)> before; // with the service in the fixture scene
    std::function<void(ShellWorld&)> after;  // once the ad was asked for
    int success, fails;
    const char* log; // a line it leaves, or ""
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class Rewarded : public ::testing::TestWithParam<RewardCase> {};

TEST_P(Rewarded, AtMostOneCallbackAndNoneForAnAdClosedEarly) {
    const RewardCase& c = GetParam();
    ShellWorld w;
    w.fixture("Ads", "ads_panel.json");
    w.start("Ads");
    w.frames(2);
    c.before(w);
    int success = 0, fails = 0;
    MobAdsNetwork::instance->ShowRewardedAd([&] { ++success; }, [&] { ++fails; });
    w.frame();
    // Runs one frame after the request, so an ad that can be shown is already up for the case to
    // reward or close.
    c.after(w);
    // Leaves time for a late or second callback, which the exact counts below would catch.
    w.seconds(1);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fails, c.fails);
    if (*c.log) {
        EXPECT_TRUE(w.logged(c.log)) << c.log;
    }
}

void start(ShellWorld& w) {
    MobAdsNetwork::instance->InitializeAds();
    w.seconds(1);
}
void nothing(ShellWorld&) {}
// Closes without granting a reward first, which is what makes an ad count as closed early: neither
// callback runs.
void close(ShellWorld&) {
    Network::closeShownAd();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rewarded,
    ::testing::Values(
        RewardCase{"Watched", start,
                   [](ShellWorld&) {
                       // The reward has to come before the close; closing alone is the ClosedEarly
                       // case, which reports nothing.
                       Network::grantReward();
                       Network::closeShownAd();
                   },
                   1, 0, "RewardedAdClosed event received"},
        RewardCase{"WatchedToTheEnd", start,
                   [](ShellWorld& w) {
                       // No grantReward here: leaving the ad open this long earns the reward by
                       // itself.
                       w.seconds(5.1);
                       Network::closeShownAd();
                   },
                   1, 0, ""},
        RewardCase{"ClosedEarly", start, close, 0, 0, "RewardedAdClosed event received"},
        RewardCase{"FailsToShow",
                   [](ShellWorld& w) {
                       // The ad loads normally and fails only when shown, unlike NoFill, where the
                       // load itself is refused.
                       Network::setShowFails("test/rewarded", true);
                       start(w);
                   },
                   nothing, 0, 1,
                   "RewardedAdFailedToShow event received with message: The ad could not be shown"},
        RewardCase{"NoAdYet", nothing, nothing, 0, 1, ""},
        RewardCase{"StillLoading",
                   [](ShellWorld& w) {
                       MobAdsNetwork::instance->InitializeAds();
                       // Start-up is over by now but the first loads are not, so the request must
                       // fail at once instead of waiting for the ad.
                       w.seconds(0.35);
                   },
                   nothing, 0, 1, "Rewarded ad is not ready yet"},
        RewardCase{"NoFill",
                   [](ShellWorld& w) {
                       Network::setFill("test/rewarded", false);
                       start(w);
                   },
                   nothing, 0, 1, "RewardedAdFailedToLoad event received with message: No fill"}),
    [](const auto& i) { return std::string(i.param.name); });

// Drives the service through the panel's buttons and reads the results from its labels, so the
// wiring of both callbacks to the counters is covered too.
TEST_F(Ads, TestPanelCountsRewardedResults) {
    w.press("Init");
    EXPECT_EQ(w.get("Success").component<TextLabel>().text, "0");
    EXPECT_EQ(w.get("Fails").component<TextLabel>().text, "0");
    w.seconds(1);
    w.press("Rewarded");
    ASSERT_TRUE(Network::grantReward());
    ASSERT_TRUE(Network::closeShownAd());
    Network::setLoadDelay(5);
    w.seconds(0.5);      // the button's own pause after a press
    w.press("Rewarded"); // the next ad is still loading
    // The first press earned the success and the second only the fail; each callback must change
    // its own label and leave the other alone.
    EXPECT_EQ(w.get("Success").component<TextLabel>().text, "1");
    EXPECT_EQ(w.get("Fails").component<TextLabel>().text, "1");
}

struct PackageCase {
    const char* name;
    const char* package;
    const char* address;
};

void PrintTo(const PackageCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreLink : public ::testing::TestWithParam<PackageCase> {};

TEST_P(StoreLink, RateUsOpensTheStorePageAndAnEmptyNameIsReportedAtStart) {
    const PackageCase& c = GetParam();
    ShellWorld w;
    w.fixture("Ads", "ads_panel.json");
    w.start("Ads");
    // Replaces the name from the scene file before a frame runs and before RateUs, so the case's
    // value is in place for both.
    MobAdsNetwork::instance->PackageName = c.package;
    w.frame();
    MobAdsNetwork::instance->RateUs();
    // The whole list is compared, so exactly one page opens. An empty name still opens the bare
    // link; it is reported as an error but does not stop the call.
    EXPECT_EQ(w.engine->platform().openedUrls(), std::vector<std::string>{c.address});
    if (*c.package) {
        EXPECT_TRUE(w.logged(std::string("Package Name IS :") + c.package));
        EXPECT_TRUE(w.errors.empty());
    } else {
        EXPECT_EQ(w.errors,
                  std::vector<std::string>{"Enter a valid package name in inspector view!"});
    }
}

INSTANTIATE_TEST_SUITE_P(Names, StoreLink,
                         ::testing::Values(PackageCase{"Set", "org.example.carcare",
                                                       "market://details?id=org.example.carcare"},
                                           PackageCase{"Empty", "", "market://details?id="}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Ads, ASecondServiceDestroysItselfAndTheFirstLivesOn) {
    // Kept as a plain address to compare identity later: the survivor must be this very object,
    // not an equal replacement.
    MobAdsNetwork* first = &service();
    EXPECT_EQ(core::adsInstance(), first);
    // Loading the same scene again brings a second service while the first lives on across the
    // change.
    w.engine->loadScene("Ads");
    w.frames(2);
    int services = 0;
    // Counts over all objects, since the instance pointer alone would not reveal a duplicate left
    // alive beside it.
    w.engine->forEachObject(
        [&](GameObject& o) { services += o.findComponent<MobAdsNetwork>() != nullptr; });
    EXPECT_EQ(services, 1);
    EXPECT_EQ(MobAdsNetwork::instance.get(), first);
    EXPECT_EQ(core::adsInstance(), first);
    // Two scene loads but one line: the second service must go before it reports its package name.
    EXPECT_EQ(w.count("Package Name IS :org.example.carcare"), 1);
}

} // namespace
