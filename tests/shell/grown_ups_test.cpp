// The grown-ups' corner and its settings in the shipped start scene: what each stored value
// (missing, on, off, bad) makes the game do; changes made in the corner reaching the adverts at
// once; the break panel that only the gate puts away; and every label's words in five
// languages, complete, with the gate's question in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "core/actions.h"
#include "core/break_time.h"
#include "core/grown_up_gate.h"
#include "core/settings.h"
#include "core/text_key.h"
#include "engine/texts.h"
#include "sdk/ads/network.h"
#include "shell/mob_ads_network.h"
#include "shell_world.h"

namespace {

using namespace eng;
using sdk::ads::Network;
using shelltest::ShellWorld;
using Stored = std::vector<std::pair<std::string, int>>;

// Judges settings by what the running game does with them. A table pairs stored values with an
// Effect, which reads one behaviour off the menu as a string; the Corner fixture passes the gate
// in SetUp, after which its tests flip switches by message and watch adverts, sounds and keys; the
// break test moves the clock in long steps. The language tests compare the text tables, ask the
// gate's question in different languages and measure the labels of each scene in the build list.
// This list is the common starting point, and accepted() derives the variations from it.
const Stored kAccepted = {{"PolicyOff", 100}, {"ConsentSet", 1}};

// Lays the given values over kAccepted. A key already there is erased before the new pair is
// added, so each key occurs once: accepted({{"ConsentSet", 0}}) yields PolicyOff 100 and
// ConsentSet 0, with the earlier 1 gone.
Stored accepted(Stored more) {
    Stored s = kAccepted;
    for (auto& kv : more) {
        std::erase_if(s, [&](auto& o) { return o.first == kv.first; });
        s.push_back(kv);
    }
    return s;
}

// Game time goes by on the menu in long frames (minutes of play in a moment).
void play(ShellWorld& w, double seconds) {
    // Half a second a frame: 20 seconds take 40 frames, and a zero or negative length runs none.
    for (double t = 0; t < seconds; t += 0.5)
        w.engine->runFrame(0.5, 0.5);
}

// An object by its path of names, active or not below the first.
GameObject& path(ShellWorld& w, const std::string& p) {
    const size_t slash = p.find('/');
    GameObject& top = w.get(p.substr(0, slash));
    if (slash == std::string::npos) return top;
    // Gets the rest of the path with its slashes: "BreakTime/Panel/Wake" looks up BreakTime in the
    // world, then "Panel/Wake" below it. A missing object throws, so callers can use the reference
    // unchecked.
    GameObject* o = top.findChild(p.substr(slash + 1));
    if (!o) throw std::runtime_error("no " + p);
    return *o;
}

bool playing(ShellWorld& w, const std::string& p) {
    return path(w, p).component<SoundSource>().isPlaying();
}

bool breakUp(ShellWorld&) {
    // A missing instance counts as no break, so this can be asked without checking first.
    return core::BreakTime::instance && core::BreakTime::instance->up();
}

std::string text(ShellWorld& w, const std::string& object) {
    return path(w, object).component<TextLabel>().text;
}

// What the game does, read off the running menu.
using Effect = std::function<std::string(ShellWorld&)>;
const Effect kRequestsAdverts = [](ShellWorld& w) {
    w.seconds(1);
    // to_string turns the bool into "1" or "0", the form in which the table writes its
    // expectations.
    return std::to_string(!Network::requests().empty());
};
const Effect kPlaysSounds = [](ShellWorld& w) {
    // Earlier sounds would pass for the press sound, so the history is emptied just before the
    // press.
    w.engine->sound().history.clear();
    w.press("GrownUpsBtn"); // its press sound; the gate just asks
    return std::to_string(!w.engine->sound().history.empty());
};
const Effect kPlaysMusic = [](ShellWorld&) { return std::to_string(core::IsPlaying("BgSound")); };
const Effect kPersonalAdverts = [](ShellWorld& w) {
    w.seconds(1);
    // Neither "0" nor "1", so a case in which no advert was requested fails instead of passing for
    // a non-personal one.
    if (Network::requests().empty()) return std::string("no request");
    // The npa extra marks a non-personal request, hence the negation: npa absent gives "1".
    return std::to_string(!Network::requests().back().request.extras.count("npa"));
};
// "1" when the break comes after 15 minutes of game time and not before.
const Effect kBreakAfter15 = [](ShellWorld& w) {
    // Takes off the time spent on reaching the menu. With 4 seconds on the clock it plays 886,
    // stops at 890 and then goes on to 910, so the two looks fall on either side of 900.
    play(w, 15 * 60 - 10 - w.engine->time());
    if (breakUp(w)) return std::string("before 15 minutes");
    play(w, 20);
    return std::to_string(breakUp(w));
};
const Effect kExitQuestion = [](ShellWorld& w) { return text(w, "ExitBox/Box/Question"); };

struct SettingCase {
    const char* name;
    Stored stored;
    const char* lang; // the system's
    Effect effect;
    std::string expected;
    const char* badLine; // the one log line of a bad value, or ""
};
void PrintTo(const SettingCase& c, std::ostream* os) {
    *os << c.name;
}

class Settings : public ::testing::TestWithParam<SettingCase> {};

// A bad value must do two things: leave the game with a usable behaviour and log its line exactly
// once. Cases without a badLine accept no error at all.
TEST_P(Settings, EachValueMakesTheGameDoWhatItSays) {
    const SettingCase& c = GetParam();
    ShellWorld w(c.stored);
    w.systemLanguage(c.lang);
    w.atMenu();
    EXPECT_EQ(c.effect(w), c.expected);
    int bad = 0;
    // rfind from position 0 is a "starts with" test. The check on *c.badLine comes first because
    // an empty prefix would match every error.
    for (auto& e : w.errors)
        bad += *c.badLine && e.rfind(c.badLine, 0) == 0;
    EXPECT_EQ(bad, *c.badLine ? 1 : 0) << (w.errors.empty() ? "" : w.errors.front());
    for (auto& e : w.errors)
        if (!*c.badLine) ADD_FAILURE() << e;
}

// Most bad values act like a missing key: Sound 7 still plays, BreakMinutes 20 brings no break,
// and Language 9 follows the system, here to Portuguese. ConsentSet 5 goes the careful way and
// counts as not personal.
INSTANTIATE_TEST_SUITE_P(
    Keys, Settings,
    ::testing::Values(
        SettingCase{"SoundMissing", kAccepted, "C", kPlaysSounds, "1", ""},
        SettingCase{"SoundOff", accepted({{"Sound", 0}}), "C", kPlaysSounds, "0", ""},
        SettingCase{"SoundOn", accepted({{"Sound", 1}}), "C", kPlaysSounds, "1", ""},
        SettingCase{"SoundBad", accepted({{"Sound", 7}}), "C", kPlaysSounds, "1",
                    "setting Sound cannot be 7"},
        SettingCase{"MusicMissing", kAccepted, "C", kPlaysMusic, "1", ""},
        SettingCase{"MusicOff", accepted({{"Music", 0}}), "C", kPlaysMusic, "0", ""},
        SettingCase{"MusicBad", accepted({{"Music", -1}}), "C", kPlaysMusic, "1",
                    "setting Music cannot be -1"},
        SettingCase{"AdvertsMissing", kAccepted, "C", kRequestsAdverts, "1", ""},
        SettingCase{"NoAds", accepted({{"NoAds", 1}}), "C", kRequestsAdverts, "0", ""},
        SettingCase{"AdvertsOn", accepted({{"NoAds", 0}}), "C", kRequestsAdverts, "1", ""},
        SettingCase{"NoAdsBad", accepted({{"NoAds", 2}}), "C", kRequestsAdverts, "1",
                    "setting NoAds cannot be 2"},
        SettingCase{"Personal", kAccepted, "C", kPersonalAdverts, "1", ""},
        SettingCase{"NotPersonal", accepted({{"ConsentSet", 0}}), "C", kPersonalAdverts, "0", ""},
        SettingCase{"PersonalBad", accepted({{"ConsentSet", 5}}), "C", kPersonalAdverts, "0",
                    "setting ConsentSet cannot be 5"},
        SettingCase{"BreakMissing", kAccepted, "C", kBreakAfter15, "0", ""},
        SettingCase{"Break15", accepted({{"BreakMinutes", 15}}), "C", kBreakAfter15, "1", ""},
        SettingCase{"BreakOff", accepted({{"BreakMinutes", 0}}), "C", kBreakAfter15, "0", ""},
        SettingCase{"BreakBad", accepted({{"BreakMinutes", 20}}), "C", kBreakAfter15, "0",
                    "setting BreakMinutes cannot be 20"},
        SettingCase{"LanguageMissing", kAccepted, "C", kExitQuestion, "Stop playing?", ""},
        SettingCase{"LanguageOfTheSystem", kAccepted, "fr_FR.UTF-8", kExitQuestion,
                    "Arrêter de jouer ?", ""},
        SettingCase{"LanguageOfNoTable", kAccepted, "nl_NL.UTF-8", kExitQuestion, "Stop playing?",
                    ""},
        SettingCase{"LanguageStored", accepted({{"Language", 3}}), "fr_FR.UTF-8", kExitQuestion,
                    "Aufhören zu spielen?", ""},
        SettingCase{"LanguageBad", accepted({{"Language", 9}}), "pt_BR.UTF-8", kExitQuestion,
                    "Parar de jogar?", "setting Language cannot be 9"}),
    [](const auto& i) { return std::string(i.param.name); });

// The corner, opened through the gate as a grown-up would.
struct Corner : ::testing::Test {
    // gtest makes a new fixture object for each test, so switches flipped in one test start afresh
    // in the next.
    ShellWorld w{kAccepted};
    void SetUp() override {
        w.atMenu();
        w.seconds(1); // adverts loaded
        w.press("GrownUpsBtn");
        w.answerGate("GrownUpGate");
        // A fatal failure in SetUp keeps the test body from running, so the tests can take an open
        // corner for granted.
        ASSERT_TRUE(path(w, "MainMenu/GrownUps").activeInHierarchy());
    }
    // Addresses the corner object itself instead of tapping a button, then runs 0.6 seconds so
    // that the change has taken effect when the caller looks.
    void send(const std::string& message) {
        w.engine->sendMessage(path(w, "MainMenu/GrownUps"), message, {}, "test");
        w.seconds(0.6);
    }
};

TEST_F(Corner, WithdrawnConsentReachesTheNextRequestAndNoAdsDropsEveryAdvert) {
    ASSERT_FALSE(Network::requests().empty());
    // The starting point: consent is given, so the request made before the switch has no npa.
    EXPECT_FALSE(Network::requests().back().request.extras.count("npa"));
    send("TogglePersonalAds");
    EXPECT_EQ(w.engine->store().getInt("ConsentSet"), 0);
    // The advert already loaded was requested under the old answer. It has to be shown and closed
    // to make room for a new request, and that one must carry the withdrawn consent.
    shell::MobAdsNetwork::instance->ShowInterstitial();
    w.frame();
    ASSERT_TRUE(Network::closeShownAd());
    w.seconds(1); // the next unit is asked for
    EXPECT_EQ(Network::requests().back().kind, "interstitial");
    EXPECT_EQ(Network::requests().back().request.extras.at("npa"), "1");

    ASSERT_TRUE(Network::bannerShown());
    send("ToggleAds");
    // Taken after the switch, so the equal count further down proves that neither the two show
    // calls nor two more seconds led to a request. Once adverts are back, the count must rise
    // above it.
    const size_t asked = Network::requests().size();
    EXPECT_FALSE(Network::bannerShown());
    shell::MobAdsNetwork::instance->ShowInterstitial();
    bool failed = false;
    // The failure callback writes to a local by reference, and the reward callback does nothing:
    // only the failure path can set the flag.
    shell::MobAdsNetwork::instance->ShowRewardedAd([] {}, [&] { failed = true; });
    w.seconds(2);
    EXPECT_FALSE(Network::adShown());
    EXPECT_TRUE(failed); // straight on, as when no advert is ready
    EXPECT_EQ(Network::requests().size(), asked);

    send("ToggleAds"); // bought back: the menu's banner returns
    w.seconds(1);
    EXPECT_GT(Network::requests().size(), asked);
    EXPECT_TRUE(Network::bannerShown());
}

TEST_F(Corner, SwitchesSilenceAtOnceAndTheBackKeyClosesOnlyTheCorner) {
    ASSERT_TRUE(core::IsPlaying("BgSound"));
    send("ToggleMusic");
    EXPECT_FALSE(core::IsPlaying("BgSound"));
    send("ToggleMusic");
    EXPECT_TRUE(core::IsPlaying("BgSound"));
    send("ToggleSound");
    // Drops what played before the switch, leaving the tap on Close as the only press that could
    // be heard.
    w.engine->sound().history.clear();
    // Tapped by its full path, since the gate has a Close of its own.
    w.tap(path(w, "MainMenu/GrownUps/Close").position());
    w.seconds(0.2);
    EXPECT_TRUE(w.engine->sound().history.empty());
    EXPECT_FALSE(path(w, "MainMenu/GrownUps").activeInHierarchy());

    w.press("GrownUpsBtn");
    w.answerGate("GrownUpGate");
    // Play is disabled while the corner is open and must come back with its closing, or the menu
    // would stay dead.
    EXPECT_FALSE(w.get("Play").component<core::TouchButton>().enabled());
    w.engine->input().pressBack();
    w.seconds(0.5);
    EXPECT_FALSE(path(w, "MainMenu/GrownUps").activeInHierarchy());
    // ExitBox rests at x 10 and comes to 0 when opened. The first back press is used up by the
    // corner, so only the second may move the box.
    EXPECT_FLOAT_EQ(w.at("ExitBox").x, 10); // the exit dialog stayed put
    EXPECT_TRUE(w.get("Play").component<core::TouchButton>().enabled());
    w.engine->input().pressBack();
    w.seconds(0.5);
    EXPECT_NEAR(w.at("ExitBox").x, 0, 0.01);
}

TEST(BreakTime, OnlyTheGatePutsItAwayAndTheGameWaitsUnderIt) {
    ShellWorld w(accepted({{"BreakMinutes", 15}}));
    w.atMenu();
    // Counted from the menu, on top of the time already spent on getting there, so the 900 seconds
    // are surely reached.
    play(w, 15 * 60);
    ASSERT_TRUE(breakUp(w));
    EXPECT_TRUE(w.engine->clockStopped());
    EXPECT_TRUE(playing(w, "BreakTime/Panel/Lullaby"));
    // Frames go on running under the break while game time stands still; this reading is compared
    // after the back key, the tap on Play and the wrong answer.
    const double stoodAt = w.engine->time();
    w.engine->input().pressBack();
    w.seconds(0.5);
    EXPECT_TRUE(breakUp(w));
    EXPECT_FLOAT_EQ(w.at("ExitBox").x, 10);
    w.tap(w.at("Play")); // the menu below holds still
    w.seconds(0.5);
    // A tap that got through to Play would have led out of the start scene.
    EXPECT_EQ(w.engine->sceneName(), "1Start");

    w.tap(path(w, "BreakTime/Panel/Wake").position());
    w.seconds(0.2);
    w.answerGate("BreakGate", false);
    EXPECT_TRUE(breakUp(w));
    EXPECT_DOUBLE_EQ(w.engine->time(), stoodAt);
    w.seconds(0.3);
    w.tap(path(w, "BreakTime/Panel/Wake").position());
    w.seconds(0.2);
    w.answerGate("BreakGate");
    EXPECT_FALSE(breakUp(w));
    EXPECT_FALSE(w.engine->clockStopped());
    // The next one is 15 minutes of play later.
    play(w, 15 * 60 - 10);
    // The interval starts anew: 890 seconds after waking there is no break, and 20 more carry it
    // past 900.
    EXPECT_FALSE(breakUp(w));
    play(w, 20);
    EXPECT_TRUE(breakUp(w));
}

// ------------------------------------------------------------------------------- languages

namespace fs = std::filesystem;
const fs::path kTexts = fs::path(CARCARE_SOURCE_DIR) / "assets" / "texts";

TEST(Languages, EveryTableHasEveryEnglishKeyAndAMissingOneReadsEnglishOnce) {
    std::string error;
    const Texts::Table en = Texts::read(kTexts / "en.json", error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(en.empty());
    // Starts at 1 because language 0 is English, the table the others are compared with.
    for (int l = 1; l < core::kLanguages; ++l) {
        const std::string code = core::LanguageCode(l);
        const Texts::Table t = Texts::read(kTexts / (code + ".json"), error);
        ASSERT_TRUE(error.empty()) << error;
        for (auto& [key, english] : en) {
            EXPECT_TRUE(t.count(key)) << code << " lacks " << key;
            // The count guards at(), which throws for a missing key; the line above has already
            // reported that one.
            EXPECT_FALSE(t.count(key) && t.at(key).empty()) << code << " " << key;
        }
        // The other direction: a key that only a translation has, such as a misspelt one, would go
        // unnoticed in the loop above.
        for (auto& [key, value] : t)
            EXPECT_TRUE(en.count(key)) << code << " has a key English lacks: " << key;
    }

    // Collects the errors logged by the small tables below, for the comparison at the end.
    coretest::CoreWorld world;
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("texts-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "en.json") << R"({"a": "One", "b": "Two"})";
    std::ofstream(dir / "de.json") << R"({"a": "Eins"})";
    Texts t;
    t.setDirectory(dir);
    t.use("de");
    EXPECT_EQ(t.get("a"), "Eins");
    EXPECT_EQ(t.get("b"), "Two");
    // Asked for a second time on purpose: both reads give the English word, but the log may hold
    // just one line about it.
    EXPECT_EQ(t.get("b"), "Two");
    EXPECT_EQ(world.errors,
              std::vector<std::string>{"texts: \"b\" is missing in de; English instead"});
    fs::remove_all(dir);
}

TEST(Languages, TheGatesQuestionReadsRightInEveryLanguage) {
    coretest::CoreWorld world;
    struct Case {
        const char* code;
        std::vector<int> numbers;
        const char* question;
    };
    // The three rows each for French, German and Portuguese cover the digits one to nine between
    // them, so a wrong number word in those tables shows up here.
    const Case cases[] = {
        {"en", {7, 2, 9}, "Tap seven, two, nine"},
        {"en", {1, 3, 8}, "Tap one, three, eight"},
        {"es", {7, 2, 9}, "Pulsa siete, dos, nueve"},
        {"es", {4, 5, 6}, "Pulsa cuatro, cinco, seis"},
        {"fr", {7, 2, 9}, "Touche sept, deux, neuf"},
        {"fr", {1, 3, 8}, "Touche un, trois, huit"},
        {"fr", {4, 5, 6}, "Touche quatre, cinq, six"},
        {"de", {7, 2, 9}, "Tippe sieben, zwei, neun"},
        {"de", {1, 5, 6}, "Tippe eins, fünf, sechs"},
        {"de", {3, 4, 8}, "Tippe drei, vier, acht"},
        {"pt", {7, 2, 9}, "Toque sete, dois, nove"},
        {"pt", {1, 3, 8}, "Toque um, três, oito"},
        {"pt", {4, 5, 6}, "Toque quatro, cinco, seis"},
    };
    for (const Case& c : cases) {
        texts().use(c.code);
        EXPECT_EQ(core::GrownUpGate::Question(c.numbers), c.question) << c.code;
    }
    // texts() is shared by the whole process, so English is put back for whatever runs next.
    texts().use("en");
    // A word missing from a table would have logged its fallback to English.
    EXPECT_TRUE(world.errors.empty()) << world.errors.front();
}

// Every label in the scenes and prefabs that shows words takes them from the tables (names and
// the sleeping car's snore stay as they are), and fits its width in every language without
// shrinking below 55% of its size.
TEST(Languages, EveryWordedLabelHasATextKeyAndFitsItsWidthInEveryLanguage) {
    const std::set<std::string> kept = {"Car Care", "Tiplo", "Zaw", "Parvex", "z Z z"};
    // Holds copies of what the measuring needs, because the objects themselves are gone once the
    // next scene starts.
    struct Label {
        std::string at, key;
        float size, width;
    };
    std::vector<Label> labels;
    Engine engine(app::gameRegistry());
    // Must be a writable array: mkdtemp replaces the six X's in place.
    char tmpl[] = "/tmp/texts-XXXXXX";
    const fs::path data = mkdtemp(tmpl);
    app::setUpGame(engine, {fs::path(CARCARE_SOURCE_DIR) / "scenes",
                            fs::path(CARCARE_SOURCE_DIR) / "assets", data});
    for (const std::string& scene : engine.scenes()->buildList()) {
        engine.startScene(scene);
        engine.forEachObject([&](GameObject& o) {
            auto* label = o.findComponent<TextLabel>();
            if (!label) return;
            auto* key = o.findComponent<core::TextKey>();
            // Labels without a letter, such as plain numbers, need no key.
            bool letters = std::any_of(label->text.begin(), label->text.end(),
                                       [](char c) { return std::isalpha(c); });
            if (!key && letters && !kept.count(label->text))
                ADD_FAILURE() << scene << ": " << o.path() << " \"" << label->text << "\"";
            // Measures from baseSize() where that is zero or more, and otherwise from the label's
            // present font size.
            if (key && key->key != "corner.on") // a value of the corner: its keys are below
                labels.push_back({scene + ": " + o.path(), key->key,
                                  key->baseSize() >= 0 ? key->baseSize() : label->fontSize,
                                  key->width});
        });
    }
    // Without this, a scan that found no labels would let the loops below pass with nothing
    // measured.
    ASSERT_GT(labels.size(), 25u);
    for (int l = 0; l < core::kLanguages; ++l) {
        texts().use(core::LanguageCode(l));
        for (const Label& b : labels) {
            const std::string words = texts().get(b.key);
            ASSERT_FALSE(words.empty()) << b.at;
            ASSERT_GT(b.width, 0) << b.at;
            // A label of size 0.4 may shrink to 0.22 and no further.
            EXPECT_GE(eng::fittedFontSize(words, b.size, b.width), 0.55f * b.size)
                << b.at << " " << core::LanguageCode(l) << ": " << words;
        }
        // These words are swapped in at run time, so the scan can't find them all. They are
        // measured at size 0.26 in a width of 2.1, which puts the lower limit at 0.143.
        for (const char* v : {"corner.on", "corner.off", "break.15", "break.30", "break.45",
                              "language.0", "language.1", "language.2", "language.3", "language.4"})
            EXPECT_GE(eng::fittedFontSize(texts().get(v), 0.26f, 2.1f), 0.55f * 0.26f) << v;
    }
    texts().use("en");
    fs::remove_all(data);
}

} // namespace
