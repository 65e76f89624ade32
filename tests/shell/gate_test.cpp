// The grown-up gate in the shipped start scene: every way out of the game (the privacy page
// from the policy panel and from the menu's privacy panel, the rate popup's store link, a tap
// on the banner or on an interstitial) opens nothing on a wrong answer or the close button,
// and its address on the right answer; random touches over the start scene open nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/monkey.h"
#include "core/grown_up_gate.h"
#include "sdk/ads/network.h"
#include "sdk/rate/rate_popup.h"
#include "shell/mob_ads_network.h"
#include "shell_world.h"

namespace {

using namespace eng;
using shelltest::ShellWorld;

const std::vector<std::pair<std::string, int>> kAccepted = {{"PolicyOff", 100}, {"ConsentSet", 1}};

void tapObject(ShellWorld& w, GameObject& o) {
    w.tap(o.position());
    w.seconds(0.2);
}

GameObject& popupRate(ShellWorld& w) {
    for (auto& child : w.get("RatePopup").child(1).children())
        if (child->name() == "Rate") return *child;
    throw std::runtime_error("the rate popup has no Rate");
}

struct ActionCase {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    std::function<void(ShellWorld&)> setUp; // once the splash is over
    std::function<void(ShellWorld&)> ask;   // what a child taps to get out
    const char* gate;
    const char* address;
    const char* afterwards; // a log line that only a passed gate leaves, or ""
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class GatedActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(GatedActions, AWrongAnswerOrTheCloseButtonOpensNothingAndTheRightAnswerOpensTheAddress) {
    const ActionCase& c = GetParam();
    ShellWorld w(c.stored);
    w.atMenu();
    c.setUp(w);
    auto& gate = w.get(c.gate).component<core::GrownUpGate>();
    auto& opened = w.engine->platform().openedUrls();

    c.ask(w);
    ASSERT_TRUE(gate.asking());
    w.answerGate(c.gate, false);
    EXPECT_FALSE(gate.asking());
    w.seconds(0.3);
    c.ask(w);
    ASSERT_TRUE(gate.asking());
    w.press("Close");
    EXPECT_FALSE(gate.asking());
    EXPECT_TRUE(opened.empty()) << opened.front();
    if (*c.afterwards) {
        EXPECT_FALSE(w.logged(c.afterwards));
    }

    w.seconds(0.3);
    c.ask(w);
    ASSERT_TRUE(gate.asking());
    w.answerGate(c.gate);
    EXPECT_EQ(opened, std::vector<std::string>{c.address});
    if (*c.afterwards) {
        EXPECT_TRUE(w.logged(c.afterwards));
    }
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, GatedActions,
    ::testing::Values(ActionCase{"PolicyPanelsReadIt",
                                 {},
                                 [](ShellWorld&) {},
                                 [](ShellWorld& w) { w.press("Policy"); },
                                 "GrownUpGate",
                                 "https://example.org/privacy-policy.html",
                                 ""},
                      ActionCase{"MenuPrivacyPanel", kAccepted,
                                 [](ShellWorld& w) { w.press("privacybtn"); },
                                 [](ShellWorld& w) { w.press("ReadPolicy"); }, "GrownUpGate",
                                 "https://example.org/privacy-policy.html", ""},
                      ActionCase{"RatePopupsRate", kAccepted, [](ShellWorld&) {},
                                 [](ShellWorld& w) {
                                     w.engine->input().pressBack();
                                     w.seconds(0.4);
                                     w.press("Rate"); // the exit dialog's: the popup comes
                                     tapObject(w, popupRate(w));
                                 },
                                 "GrownUpGate", "market://details?id=org.example.carcare", ""},
                      ActionCase{"Banner", kAccepted,
                                 [](ShellWorld&) { ASSERT_TRUE(sdk::ads::Network::bannerShown()); },
                                 [](ShellWorld& w) { tapObject(w, w.get("AdBanner")); }, "AdGate",
                                 "https://ads.example.com/landing/test/banner",
                                 "HandleAdLeftApplication event received"},
                      ActionCase{"Interstitial", kAccepted,
                                 [](ShellWorld& w) {
                                     shell::MobAdsNetwork::instance->ShowInterstitial();
                                     w.frame();
                                     ASSERT_TRUE(sdk::ads::Network::adShown());
                                 },
                                 [](ShellWorld& w) { tapObject(w, w.get("AdFull")); }, "AdGate",
                                 "https://ads.example.com/landing/test/interstitial-1",
                                 "HandleInterstitialLeftApplication event received"}),
    [](const auto& i) { return std::string(i.param.name); });

// A Rate that the gate drops is no rating: the popup stays due for later; a passed gate
// records the rating for good.
TEST(RatePopupGate, OnlyAPassedGateCountsAsRated) {
    ShellWorld w(kAccepted);
    w.atMenu();
    auto rateFromExitDialog = [&] {
        w.engine->input().pressBack();
        w.seconds(0.4);
        w.press("Rate");
        tapObject(w, popupRate(w));
    };
    for (bool right : {false, true}) {
        rateFromExitDialog();
        ASSERT_TRUE(w.get("GrownUpGate").component<core::GrownUpGate>().asking());
        w.answerGate("GrownUpGate", right);
        EXPECT_EQ(sdk::rate::RatePopup::record().done, right);
        std::ifstream file(w.dir / "rate_popup.json");
        std::string saved((std::istreambuf_iterator<char>(file)), {});
        EXPECT_NE(saved.find(right ? "\"done\":true" : "\"done\":false"), std::string::npos)
            << saved;
        w.seconds(0.3);
    }
}

struct MonkeyCase {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    bool ratePopupDue;
};

void PrintTo(const MonkeyCase& c, std::ostream* os) {
    *os << c.name;
}

class StartSceneMonkey : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(StartSceneMonkey, RandomTouchesOpenNoAddress) {
    const MonkeyCase& c = GetParam();
    ShellWorld w(c.stored);
    if (c.ratePopupDue) // four earlier launches, the first one long ago
        std::ofstream(w.dir / "rate_popup.json")
            << R"({"launches": 4, "firstDay": 0, "events": 0, "done": false})";
    // The start scene alone: play and the loading screen lead nowhere, so the monkey stays.
    w.scenes->addScene("1Start", shelltest::readFile(shelltest::kScenes / "start.json"),
                       "start.json");
    w.start("1Start");
    app::Monkey monkey(*w.engine, 600, 11);
    monkey.attach();
    // Its holds and rubs last seconds each: 600 actions take a good while of game time.
    ASSERT_TRUE(w.until([&] { return monkey.finished(); }, 6000));
    int asked = 0;
    for (auto& l : w.lines)
        asked += l.rfind("Grown-up gate asks before ", 0) == 0;
    EXPECT_GT(asked, 0); // the monkey did meet the gate
    EXPECT_EQ(w.engine->sceneName(), "1Start");
    EXPECT_TRUE(w.engine->platform().openedUrls().empty())
        << w.engine->platform().openedUrls().front();
}

INSTANTIATE_TEST_SUITE_P(Launches, StartSceneMonkey,
                         ::testing::Values(MonkeyCase{"FirstRun", {}, false},
                                           MonkeyCase{"ReturningWithTheRatePopupDue", kAccepted,
                                                      true}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
