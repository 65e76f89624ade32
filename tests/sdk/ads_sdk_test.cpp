// The ads SDK stand-in on its own: loads answer after the network's delay and by the unit's
// fill, stale answers never arrive, and its layer shows ads in front of whatever camera runs.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "sdk/ads/ad_layer.h"
#include "sdk/ads/ads_sdk.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/interstitial_ad.h"
#include "sdk/ads/network.h"
#include "sdk/ads/register.h"
#include "sdk/ads/rewarded_ad.h"
#include "tests/core/core_world.h"

namespace {

using namespace eng;
using namespace sdk::ads;

// Runs banner, interstitial and rewarded ads against the network inside a small engine, then
// checks which callbacks came, the traced calls and what stands on screen. The network's state is
// static, so SetUp resets it before the scene starts and settings from one test do not reach the
// next. Ad events go into `heard` and traces of kind "ad" into `calls`, both in order of arrival.
// Answers come only as a test advances the engine's time, so waits are chosen just short of or
// just past a delay. The two scenes differ in camera position and aspect, which lets a scene
// change show whether the ad layer follows.
struct Sdk : ::testing::Test {
    coretest::CoreWorld w{registerAdsComponents};
    std::vector<std::string> calls, heard;
    void SetUp() override {
        Network::reset();
        w.engine->onTrace = [this](const std::string& kind, const std::string& text) {
            if (kind == "ad") calls.push_back(text);
        };
        w.addScene("Wide",
                   R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
                                  "components": [{"type": "Camera", "orthographicSize": 3.6}]}]})");
        w.addScene("Narrow",
                   R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [2, 1, -10],
                                  "components": [{"type": "Camera", "orthographicSize": 3.6, "aspect": 1.5}]}]})");
        w.start("Wide");
    }
    void listen(InterstitialAd& ad, const std::string& name) {
        // The name is captured by copy, so a callback that came after its ad was gone could still
        // record itself and be noticed.
        ad.events.loaded = [this, name] { heard.push_back(name + " loaded"); };
        ad.events.failedToLoad = [this, name](const std::string& m) {
            heard.push_back(name + " failed: " + m);
        };
        ad.events.closed = [this, name] { heard.push_back(name + " closed"); };
    }
};

TEST_F(Sdk, LoadsAnswerAfterTheDelayByEachUnitsFill) {
    Network::setFill("b", false);
    InterstitialAd a("a"), b("b");
    listen(a, "a");
    listen(b, "b");
    a.load(Request{}.addKeyword("game"));
    b.load(Request{}.addKeyword("game").addExtra("npa", "1"));
    // The two waits bracket the load delay: nothing after 0.45 s, both answers by 0.55 s, in the
    // order the loads were made.
    w.seconds(0.45);
    EXPECT_TRUE(heard.empty());
    w.seconds(0.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a loaded", "b failed: No fill"}));
    EXPECT_TRUE(a.isLoaded());
    EXPECT_FALSE(b.isLoaded());
    // Traces keep call order: the two constructions come first, so the loads of a and b sit at 2
    // and 3. at() throws on a short list instead of reading past it.
    EXPECT_EQ(calls.at(0), "interstitial create a");
    EXPECT_EQ(calls.at(2), "interstitial load a keywords=game");
    EXPECT_EQ(calls.at(3), "interstitial load b keywords=game extras=npa:1");
}

TEST_F(Sdk, AnAdDestroyedOrLoadedAgainNeverHearsItsOldLoad) {
    auto gone = std::make_unique<InterstitialAd>("gone");
    listen(*gone, "gone");
    gone->load({});
    // Destroyed while its answer is still due; a late one would add "gone loaded" to the list
    // checked at the end.
    gone.reset();
    InterstitialAd twice("twice");
    listen(twice, "twice");
    twice.load({});
    // 0.3 s is shorter than the load delay, so the second load replaces one still waiting. The
    // following second covers the times of both answers, yet only one may be heard.
    w.seconds(0.3);
    twice.load({});
    w.seconds(1);
    EXPECT_EQ(heard, std::vector<std::string>{"twice loaded"});
}

TEST_F(Sdk, StartReportsEachCallsCompletionAfterItsDelay) {
    int done = 0;
    AdsSdk::start([&] { ++done; });
    AdsSdk::start([&] { ++done; });
    // Short of the start delay, then past it at 0.35 s. The count of 2 shows that the second start
    // did not replace the first one's callback.
    w.seconds(0.25);
    EXPECT_EQ(done, 0);
    w.seconds(0.1);
    EXPECT_EQ(done, 2);
}

TEST_F(Sdk, TheLayerFollowsTheCameraAndOutlivesTheScene) {
    BannerView banner("banner", BannerSize::Smart, BannerPosition::Top);
    banner.load({});
    banner.show();
    w.seconds(0.6);
    ASSERT_TRUE(Network::bannerShown());
    w.engine->loadScene("Narrow");
    // The new scene and its camera need frames to take over before the strip is measured.
    w.frames(2);
    GameObject& strip = w.get("AdBanner");
    // A strip across the whole 1.5 view (a hair wider, clipped there), along its top edge.
    float width = strip.component<SpriteRenderer>().drawnSize().x;
    // The view is 2 * 3.6 = 7.2 units high, so 10.8 wide at aspect 1.5; the strip may measure 10.8
    // to 11.0.
    EXPECT_GE(width, 2 * 3.6f * 1.5f);
    EXPECT_LE(width, 2 * 3.6f * 1.5f + 0.2f);
    EXPECT_NEAR(strip.position().x, 2, 1e-4);
    // The camera stands at y = 1, so the view's top edge is at 4.6; the strip's centre plus half
    // its height must meet it.
    EXPECT_NEAR(strip.position().y + strip.component<SpriteRenderer>().drawnSize().y / 2, 1 + 3.6f,
                1e-4);
    banner.hide();
    EXPECT_FALSE(Network::bannerShown());
}

TEST_F(Sdk, AFullScreenAdSwallowsTouchesAndClosesFromItsButton) {
    InterstitialAd ad("full");
    listen(ad, "full");
    ad.load({});
    w.seconds(0.6);
    ad.show();
    EXPECT_FALSE(ad.isLoaded()); // used up
    w.frame();
    // The camera's ray meets the advert before anything of the scene.
    auto hit = w.engine->physics().raycast({0, 0, -10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "AdFull");
    w.tap("AdClose");
    w.frame();
    EXPECT_FALSE(Network::adShown());
    EXPECT_EQ(heard.back(), "full closed");
}

TEST_F(Sdk, ARewardedAdPaysOnlyWhenWatchedLongEnough) {
    Network::setRewardAfter(2);
    int paid = 0;
    // Both ads share one unit, so the payment has to follow the ad object that was watched, not
    // the unit's name.
    RewardedAd watched("r"), skipped("r");
    for (RewardedAd* ad : {&watched, &skipped}) {
        ad->events.earnedReward = [&](const Reward& r) { paid += r.amount; };
        ad->load({});
    }
    w.seconds(0.6);
    skipped.show();
    // 1.9 s falls just short of the 2 s needed. The extra second after closing shows that no
    // reward timer runs on once the ad is gone.
    w.seconds(1.9);
    Network::closeShownAd();
    w.seconds(1);
    EXPECT_EQ(paid, 0);
    watched.show();
    w.seconds(2.1);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(w.get("AdNote").component<TextLabel>().text, "Reward earned! Close the ad to go on.");
}

TEST_F(Sdk, ATapOnAnAdOpensItsPageOnlyOnceTheClickCheckLetsIt) {
    BannerView banner("banner", BannerSize::Smart, BannerPosition::Top);
    banner.events.leftApplication = [this] { heard.push_back("banner left"); };
    banner.load({});
    banner.show();
    InterstitialAd full("full"), gone("gone");
    for (InterstitialAd* ad : {&full, &gone}) {
        ad->events.leftApplication = [this, ad] { heard.push_back(ad->unit() + " left"); };
        ad->load({});
    }
    w.seconds(0.6);
    // Held by reference, so the later size and back() checks see addresses opened after this line.
    auto& opened = w.engine->platform().openedUrls();
    // Without a check the tap goes straight through, as a network's click does.
    w.tap("AdBanner");
    EXPECT_EQ(opened, std::vector<std::string>{Network::landingPage("banner")});
    EXPECT_EQ(heard, std::vector<std::string>{"banner left"});

    std::vector<std::pair<std::string, std::function<void()>>> asked;
    // The check only stores the continuation, which leaves the test to decide when, if ever, the
    // page opens.
    AdsSdk::setClickCheck([&](const std::string& address, std::function<void()> go) {
        asked.push_back({address, std::move(go)});
    });
    full.show();
    w.frame();
    w.tap("AdFull");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "https://ads.example.com/landing/full");
    EXPECT_EQ(opened.size(), 1u); // nothing until the check says so
    asked[0].second();
    EXPECT_EQ(opened.back(), "https://ads.example.com/landing/full");
    EXPECT_EQ(heard.back(), "full left");
    Network::closeShownAd();

    // An ad destroyed while the app was asking opens nothing afterwards.
    gone.show();
    w.frame();
    ASSERT_TRUE(Network::tapShownAd());
    gone.destroy();
    // Runs the continuation stored by the tap on "gone". The opened list stays at two, the
    // banner's page and full's.
    asked.back().second();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_NE(heard.back(), "gone left");
}

TEST_F(Sdk, TheNetworkKeepsEveryRequestItReceived) {
    BannerView banner("b", BannerSize::Smart, BannerPosition::Top);
    InterstitialAd full("i");
    RewardedAd rewarded("r");
    banner.load(Request{}.addKeyword("game"));
    full.load(Request{}.addExtra(kChildDirectedExtra, "1"));
    rewarded.load(Request{}.addExtra(kMaxRatingExtra, kRatingForChildren));
    // No time has passed since the loads: a request is recorded when it is made, not when it is
    // answered.
    const auto& got = Network::requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind + " " + got[0].unit + " " + got[0].request.describe(),
              "banner b keywords=game");
    EXPECT_EQ(got[1].kind + " " + got[1].unit + " " + got[1].request.describe(),
              "interstitial i extras=tag_child_directed:1");
    EXPECT_EQ(got[2].kind + " " + got[2].unit + " " + got[2].request.describe(),
              "rewarded r extras=rating_max:G");
    Network::reset();
    EXPECT_TRUE(Network::requests().empty());
}

TEST(AdsRequest, DescribesKeywordsAndExtras) {
    EXPECT_EQ(Request{}.describe(), "");
    EXPECT_EQ(Request{}.addExtra("npa", "1").describe(), "extras=npa:1");
    // Keywords keep the order they were added in, while extras come out sorted by key: b goes in
    // before a, yet a:1 is printed first.
    EXPECT_EQ(Request{}
                  .addKeyword("game")
                  .addKeyword("cars")
                  .addExtra("b", "2")
                  .addExtra("a", "1")
                  .describe(),
              "keywords=game,cars extras=a:1,b:2");
}

} // namespace
