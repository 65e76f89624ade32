// The consent panel (ConcentAndPolicy) on a fixture scene: an answer given before hides it and
// starts the ads service; either answer starts the service and only sets personalisation.
#include <gtest/gtest.h>

#include <optional>

#include "shell_world.h"

namespace {

using shelltest::ShellWorld;

// Each test builds its own ShellWorld around the same small scene, acts on it and reads the result
// from three places: the scene's objects, the store and the ads log. The first suite puts an
// answer in the store before the scene starts, so start-up alone decides what happens; the second
// stores nothing and lets a button press decide. The last test opens and closes the privacy panel
// over a question that is still open.
struct StartCase {
    const char* name;
    std::optional<int> consent;
    bool panelShown;
    const char* partnerLine; // the consent passed to the ads SDK once it starts
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentAtStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ConsentAtStart, AnAnswerGivenBeforeHidesThePanelAndStartsAds) {
    const StartCase& c = GetParam();
    std::vector<std::pair<std::string, int>> stored;
    // With nullopt no key is written at all, which keeps "not asked" apart from a stored 0: the
    // first expects the panel, the second a refusal passed on to the ads.
    if (c.consent) stored.push_back({"ConsentSet", *c.consent});
    ShellWorld w(stored);
    w.fixture("Consent", "consent.json");
    w.start("Consent");
    w.seconds(0.5);
    EXPECT_EQ(w.engine->find("ConsentPanel") != nullptr, c.panelShown);
    // Counts exactly: one start line after an earlier answer, none while the panel waits.
    EXPECT_EQ(w.adLines("start").size(), c.panelShown ? 0u : 1u);
    if (!c.panelShown) {
        EXPECT_EQ(w.adLines("consent").at(0), c.partnerLine);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ConsentAtStart,
    ::testing::Values(StartCase{"NotAsked", std::nullopt, true, ""},
                      StartCase{"Declined", 0, false, "consent partner-network 0"},
                      StartCase{"Accepted", 1, false, "consent partner-network 1"}),
    [](const auto& i) { return std::string(i.param.name); });

struct AnswerCase {
    const char* name;
    const char* button;
    int stored;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConsentAnswer, EitherAnswerIsStoredAndStartsAds) {
    const AnswerCase& c = GetParam();
    ShellWorld w;
    w.fixture("Consent", "consent.json");
    w.start("Consent");
    w.frames(2);
    w.press(c.button);
    // The default of -1 tells a missing key from the 0 that "No" stores.
    EXPECT_EQ(w.engine->store().getInt("ConsentSet", -1), c.stored);
    EXPECT_EQ(w.engine->find("ConsentPanel"), nullptr);
    EXPECT_EQ(w.adLines("start").size(), 1u);
    // Gives loads time to reach the log. Accept stores 1, so its loads must lack npa:1; Decline
    // stores 0, so its loads must carry it.
    w.seconds(1);
    // The answer decides personalisation only.
    for (auto& load : w.adLines("interstitial load"))
        EXPECT_EQ(load.find("npa:1") != std::string::npos, c.stored != 1) << load;
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentAnswer,
                         ::testing::Values(AnswerCase{"Accept", "Yes", 1},
                                           AnswerCase{"Decline", "No", 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Consent, PrivacyPanelOpensAndCloses) {
    ShellWorld w;
    w.fixture("Consent", "consent.json");
    w.start("Consent");
    w.frames(2);
    w.press("Privacy");
    ASSERT_NE(w.engine->find("PrivacyPanel"), nullptr);
    w.press("OK");
    EXPECT_EQ(w.engine->find("PrivacyPanel"), nullptr);
    EXPECT_NE(w.engine->find("ConsentPanel"), nullptr); // still to be answered
}

} // namespace
