// The start scene as a player meets it: the policy panel's three states, accepting it, the
// menu's privacy panel, the back key and the exit dialog, the music, and the rate popup.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/touch_button.h"
#include "sdk/ads/network.h"
#include "sdk/rate/rate_popup.h"
#include "shell/mob_ads_network.h"
#include "shell_world.h"

namespace {

using namespace eng;
using shelltest::kSplash;
using shelltest::ShellWorld;

// Reads the button's own flag without tapping it, so a check cannot change the scene.
bool enabled(ShellWorld& w, const std::string& button) {
    return w.get(button).component<core::TouchButton>().enabled();
}

// Only 100 counts as accepted. The case with 7 shows that a key which merely exists, or is not
// zero, still leaves the policy panel up and the menu locked.
struct PolicyCase {
    const char* name;
    std::optional<int> policyOff;
    bool accepted;
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(MenuPolicy, PanelButtonsAndAdsFollowTheStoredAnswer) {
    const PolicyCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    if (c.policyOff) stored.push_back({"PolicyOff", *c.policyOff});
    ShellWorld w(stored);
    w.gameScenes();
    w.start("1Start");
    // The panel is checked again after it has switched itself off, so it is held by a handle taken
    // now rather than looked up by name later.
    Handle<GameObject> panel = w.get("PolicyPanel").handle();
    w.seconds(0.5);
    EXPECT_TRUE(w.logged("Awake"));
    // A missing key is logged as 0, so FirstRun expects "Start : 0     True" and OtherValue "Start
    // : 7     True". The last word becomes False when the menu is entered again in the same run.
    EXPECT_TRUE(w.logged("Start : " + std::to_string(c.policyOff.value_or(0)) + "     True"));
    // A returning player's panel empties at once and goes within a second.
    EXPECT_NE(panel->child(0).activeSelf(), c.accepted);
    EXPECT_TRUE(panel->activeSelf());
    // Now 1.1 s in, past the second that an accepted panel takes to go.
    w.seconds(0.6);
    EXPECT_EQ(panel->activeSelf(), !c.accepted);
    EXPECT_EQ(enabled(w, "Play"), c.accepted);
    EXPECT_EQ(enabled(w, "privacybtn"), c.accepted);
    EXPECT_EQ(w.logged("initilize"), c.accepted);
    EXPECT_EQ(w.adLines("start").size(), c.accepted ? 1u : 0u);
    // The first visit's banner waits 3 s.
    w.seconds(1.7);
    // The steps add up to 0.5 + 0.6 + 1.7 = 2.8 s here and 3.1 s after the next one, so the two
    // checks stand on either side of the delay.
    EXPECT_FALSE(sdk::ads::Network::bannerShown());
    w.seconds(0.3);
    EXPECT_EQ(sdk::ads::Network::bannerShown(), c.accepted);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

INSTANTIATE_TEST_SUITE_P(States, MenuPolicy,
                         ::testing::Values(PolicyCase{"FirstRun", std::nullopt, false},
                                           PolicyCase{"OtherValue", 7, false},
                                           PolicyCase{"Accepted", 100, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Menu, AcceptingThePolicyUnlocksPlayAndStartsAdsWithoutABanner) {
    ShellWorld w;
    w.atMenu();
    EXPECT_FALSE(enabled(w, "Play"));
    w.press("Accept");
    EXPECT_EQ(w.engine->store().getInt("PolicyOff"), 100);
    EXPECT_EQ(w.engine->store().getInt("ConsentSet"), 1);
    EXPECT_FALSE(shell::AdsConsent::isFirstTime);
    EXPECT_EQ(w.engine->find("PolicyPanel"), nullptr);
    EXPECT_TRUE(enabled(w, "Play"));
    EXPECT_TRUE(enabled(w, "privacybtn"));
    EXPECT_EQ(w.adLines("consent partner-network 1").size(), 1u);
    EXPECT_EQ(w.adLines("start").size(), 1u);
    w.seconds(5);
    EXPECT_TRUE(w.adLines("banner show").empty());
    w.press("Play");
    EXPECT_EQ(w.engine->sceneName(), "2Selection");
}

TEST(Menu, PolicyLinkOpensThePrivacyPageOfTheSiteSetInTheScene) {
    ShellWorld w;
    w.atMenu();
    w.press("Policy");
    w.answerGate("GrownUpGate"); // the shipped scene asks a grown-up first
    EXPECT_EQ(w.engine->platform().openedUrls(),
              std::vector<std::string>{"https://example.org/privacy-policy.html"});
    auto& consent = w.get("PolicyPanel").component<shell::AdsConsent>();
    consent.policySite = "https://example.org/";
    EXPECT_EQ(consent.policyAddress(), "https://example.org/privacy-policy.html");
}

// What a scene may hand to the browser or the store: only well-formed https addresses with a
// host, and package names; anything else is a scene error naming the field and the value.
TEST(Menu, OnlyWellFormedAddressesFromTheSceneReachTheBrowser) {
    struct Case {
        const char* type;
        const char* field;
        const char* value;
        bool taken;
    };
    const Case kCases[] = {
        {"AdsConsent", "policySite", "https://example.org", true},
        {"AdsConsent", "policySite", "https://example.org/kids/", true},
        {"AdsConsent", "policySite", "https://www.example-maker.co.uk:8443", true},
        {"AdsConsent", "policySite", "http://example.org", false},
        {"AdsConsent", "policySite", "https://", false},
        {"AdsConsent", "policySite", "https:///privacy", false},
        {"AdsConsent", "policySite", "https://exa mple.org", false},
        {"AdsConsent", "policySite", "https://example.org/a b", false},
        {"AdsConsent", "policySite", "https://example.org\n", false},
        {"AdsConsent", "policySite", "https://-example.org", false},
        {"AdsConsent", "policySite", "https://example..org", false},
        {"AdsConsent", "policySite", "https://example.org:", false},
        {"AdsConsent", "policySite", "https://example.org?page=", false},
        {"AdsConsent", "policySite", "https://user\"@example.org", false},
        {"AdsConsent", "policySite", "javascript:alert(1)", false},
        {"MobAdsNetwork", "PackageName", "org.example.carcare", true},
        {"MobAdsNetwork", "PackageName", "", true}, // said at start instead
        {"MobAdsNetwork", "PackageName", "org.example.carcare&referrer=x", false},
        {"MobAdsNetwork", "PackageName", "org example", false},
        {"MobAdsNetwork", "PackageName", "--help", false},
        {"MobAdsNetwork", "PackageName", "org..example", false},
    };
    for (const Case& c : kCases) {
        ShellWorld w;
        const std::string component = nlohmann::json{{"type", c.type}, {c.field, c.value}}.dump();
        w.addScene("S", R"({"objects": [{"name": "Panel", "components": [)" + component + "]}]}");
        try {
            w.engine->checkScene("S");
            EXPECT_TRUE(c.taken) << c.value << ": accepted";
        } catch (const eng::SceneError& e) {
            EXPECT_FALSE(c.taken) << c.value << ": " << e.what();
            const std::string m = e.what();
            EXPECT_NE(m.find(std::string("Panel: ") + c.type), std::string::npos) << m;
            EXPECT_NE(m.find(c.field), std::string::npos) << m;
        }
    }
}

// The start scene with the policy accepted on an earlier run, splash over.
struct AcceptedMenu : ::testing::Test {
    ShellWorld w{{{"PolicyOff", 100}, {"ConsentSet", 1}}};
    void SetUp() override { w.atMenu(); }
    void back() {
        w.engine->input().pressBack();
        w.seconds(0.4);
    }
    float dialogX() {
        GameObject* box = w.engine->find("ExitBox");
        return box ? box->position().x : -1;
    }
};

bool shaded(ShellWorld& w) {
    return w.engine->find("ExitShade") != nullptr;
}

TEST_F(AcceptedMenu, BackOpensTheDialogAndNoClosesIt) {
    EXPECT_FALSE(shaded(w));
    back();
    EXPECT_FLOAT_EQ(dialogX(), 0);
    EXPECT_TRUE(shaded(w)); // the menu behind it is dimmed
    EXPECT_FALSE(enabled(w, "Play"));
    EXPECT_FALSE(enabled(w, "privacybtn"));
    back(); // again while open: no change
    EXPECT_FLOAT_EQ(dialogX(), 0);
    w.press("No");
    w.seconds(0.3);
    EXPECT_FLOAT_EQ(dialogX(), 10);
    EXPECT_FALSE(shaded(w));
    EXPECT_TRUE(enabled(w, "Play"));
    EXPECT_TRUE(enabled(w, "privacybtn"));
}

// The menu waits while the rate popup is up and answers again once it is put away, so a child
// who cannot read is never left on a menu that ignores them.
TEST_F(AcceptedMenu, RateClosesTheDialogAndPlayAnswersOnceTheRatePopupIsPutAway) {
    back();
    w.press("Rate");
    w.seconds(0.3);
    EXPECT_FLOAT_EQ(dialogX(), 10);
    EXPECT_FALSE(shaded(w));
    ASSERT_NE(w.engine->find("RatePopup"), nullptr); // the forced rate popup
    EXPECT_FALSE(enabled(w, "Play"));
    EXPECT_FALSE(enabled(w, "privacybtn"));
    w.press("Later");
    EXPECT_TRUE(w.logged("Popup Closed -> Resume Game"));
    EXPECT_EQ(w.engine->find("RatePopup"), nullptr);
    EXPECT_TRUE(enabled(w, "privacybtn"));
    w.press("Play");
    w.seconds(0.2);
    EXPECT_EQ(w.engine->sceneName(), "2Selection");
}

// On a phone the back key closes what covers the game first; the dialog waits for a new press.
TEST_F(AcceptedMenu, BackClosesAShownAdvertAndLeavesTheDialogShut) {
    w.seconds(1); // the interstitial has loaded
    core::withAds([](core::AdsService& a) { a.ShowInterstitial(); });
    w.frame();
    ASSERT_TRUE(sdk::ads::Network::adShown());
    back();
    EXPECT_FALSE(sdk::ads::Network::adShown());
    EXPECT_FALSE(w.adLines("event interstitial closed").empty());
    EXPECT_FLOAT_EQ(dialogX(), 10);
    EXPECT_TRUE(enabled(w, "Play"));
    back();
    EXPECT_FLOAT_EQ(dialogX(), 0);
}

TEST_F(AcceptedMenu, BackPutsTheRatePopupAwayAsLaterDoes) {
    back();
    w.press("Rate");
    w.seconds(0.3);
    ASSERT_NE(w.engine->find("RatePopup"), nullptr);
    back();
    EXPECT_EQ(w.engine->find("RatePopup"), nullptr);
    EXPECT_TRUE(w.logged("Popup Closed -> Resume Game"));
    EXPECT_FALSE(sdk::rate::RatePopup::record().done); // not rated: asked again later
    EXPECT_EQ(sdk::rate::RatePopup::record().launches, 0);
    EXPECT_FLOAT_EQ(dialogX(), 10);
    EXPECT_TRUE(enabled(w, "Play")); // as after Later
    back();
    EXPECT_FLOAT_EQ(dialogX(), 0);
    EXPECT_FALSE(enabled(w, "Play"));
}

TEST_F(AcceptedMenu, PrivacyPanelHoldsTheBackKeyUntilItsOk) {
    w.press("privacybtn");
    ASSERT_NE(w.engine->find("PrivacyPanel"), nullptr);
    EXPECT_FALSE(enabled(w, "Play"));
    EXPECT_FALSE(shell::ExitDialog::exitcheck);
    back();
    EXPECT_FLOAT_EQ(dialogX(), 10);
    w.press("OK");
    EXPECT_EQ(w.engine->find("PrivacyPanel"), nullptr);
    EXPECT_TRUE(enabled(w, "Play"));
    w.seconds(0.5); // the earlier press does not count now
    EXPECT_FLOAT_EQ(dialogX(), 10);
    back();
    EXPECT_FLOAT_EQ(dialogX(), 0);
}

TEST_F(AcceptedMenu, YesQuits) {
    back();
    w.press("Yes");
    // Quitting is only recorded as a request on the platform, so the test process runs on and can
    // check it.
    EXPECT_TRUE(w.engine->platform().quitRequested());
}

TEST(Menu, BackKeyBeforeThePolicyIsAcceptedDoesNothing) {
    ShellWorld w;
    w.atMenu();
    w.engine->input().pressBack();
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(w.get("ExitBox").position().x, 10);
}

TEST(Menu, ComingHomeKeepsTheServiceAndTheMusicAndShowsTheBannerOnceTheSplashHandsOver) {
    ShellWorld w{{{"PolicyOff", 100}, {"ConsentSet", 1}}};
    w.gameScenes();
    w.start("1Start");
    auto* service = shell::MobAdsNetwork::instance.get();
    ASSERT_NE(service, nullptr);
    w.seconds(kSplash);
    w.press("Play");
    w.press("Car1"); // banner hidden, washing stage
    ASSERT_EQ(w.engine->sceneName(), "3Washing");
    EXPECT_FALSE(sdk::ads::Network::bannerShown());
    ASSERT_TRUE(core::IsPlaying("BgSound"));

    w.engine->loadScene(0);
    w.seconds(0.2);
    EXPECT_TRUE(w.logged("Start : 100     False"));
    EXPECT_TRUE(w.logged("Show Banner"));
    EXPECT_FALSE(sdk::ads::Network::bannerShown()); // not over the splash
    w.seconds(3.8);
    EXPECT_FALSE(sdk::ads::Network::bannerShown());
    w.seconds(0.3); // the menu has slid into place
    EXPECT_TRUE(sdk::ads::Network::bannerShown());
    EXPECT_EQ(w.adLines("start").size(), 1u);
    EXPECT_EQ(shell::MobAdsNetwork::instance.get(), service);
    int services = 0, music = 0, musicPlays = 0;
    w.engine->forEachObject([&](GameObject& o) {
        services += o.findComponent<shell::MobAdsNetwork>() != nullptr;
        music += o.name() == "BgSound";
    });
    for (auto& p : w.engine->sound().history)
        musicPlays += p.clip == "music";
    EXPECT_EQ(services, 1);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(musicPlays, 1); // not restarted
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(Menu, RatePopupComesByItselfWhenThePackageFindsItDue) {
    ShellWorld w{{{"PolicyOff", 100}}};
    // The package's own file: four earlier launches, the first one long ago.
    std::ofstream(w.dir / "rate_popup.json")
        << R"({"launches": 4, "firstDay": 0, "events": 0, "done": false})";
    w.gameScenes();
    w.start("1Start");
    w.seconds(5.5);
    ASSERT_NE(w.engine->find("RatePopup"), nullptr);
    EXPECT_EQ(w.engine->find("Later"), nullptr); // it waits for the splash
    w.seconds(0.7);
    GameObject* rate = nullptr; // the popup's, not the exit dialog's
    for (auto& child : w.get("RatePopup").child(1).children())
        if (child->name() == "Rate") rate = child.get();
    ASSERT_NE(rate, nullptr);
    w.tap(rate->position());
    w.frame();
    EXPECT_TRUE(w.logged("Popup Closed -> Resume Game"));
    w.answerGate("GrownUpGate"); // the shipped scene asks a grown-up first
    EXPECT_EQ(w.engine->platform().openedUrls(),
              std::vector<std::string>{"market://details?id=org.example.carcare"});
    EXPECT_FALSE(w.engine->store().hasKey("launches")); // nothing of it in the game's store
}

} // namespace
