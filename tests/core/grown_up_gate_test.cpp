// The grown-up gate on the game's own prefab: what each answer lets through, the gated
// button's messages, the seeded shuffle, the gate in front of the game, and a gate that is gone.
#include "core/grown_up_gate.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/touch_button.h"
#include "core_world.h"
#include "engine/scene_loader.h"

namespace {

using namespace eng;
using core::GrownUpGate;
using coretest::CoreWorld;

// Stands in for the game object behind both buttons and records the messages in the order they
// come.
struct Receiver : Component {
    // Static, so a test can read it without finding the object, and after the scene has changed.
    // It also outlives each world, so Gate's constructor has to empty it.
    static inline std::vector<std::string> got;
    void Down() { got.push_back("down"); }
    void Up() { got.push_back("up"); }
};

// A gated button and a plain one, both at the bottom of the view, and the gate.
const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 3.6, "aspect": 1.7777778}]},
  {"name": "Rx", "components": [{"type": "Receiver"}]},
  {"name": "Gated", "position": [-4, -2.8, 0],
   "components": [{"type": "SpriteRenderer", "size": [1, 1]},
                  {"type": "TouchButton", "targetObject": "Rx", "TouchDown": "Down", "TouchUp": "Up", "gate": "Gate"}]},
  {"name": "Plain", "position": [4, -2.8, 0],
   "components": [{"type": "SpriteRenderer", "size": [1, 1]},
                  {"type": "TouchButton", "targetObject": "Rx", "TouchDown": "Down", "TouchUp": "Up"}]},
  {"prefab": "grown_up_gate", "name": "Gate"}]})";

// A running scene with the gate in it, and the taps a test needs. The seed decides the questions
// and the layout of the keys.
struct Gate {
    explicit Gate(uint64_t seed = 7) {
        Receiver::got.clear();
        EngineConfig config;
        config.seed = seed;
        // The world comes with an engine already, but its seed can only be set through the config.
        // Without this reset the new engine would be built while the old one still lived.
        w.engine.reset();
        w.engine = std::make_unique<Engine>(w.registry, config);
        w.engine->setScenes(w.scenes);
        // The new engine has its own log, so the world's two lists have to be attached again.
        w.engine->log().addListener([this](Log::Level level, const std::string& line) {
            (level == Log::Level::Error ? w.errors : w.lines).push_back(line);
        });
        // The scene names this prefab, so it has to be known before the scene starts.
        w.addGamePrefab("grown_up_gate");
        w.addScene("G", kScene);
        w.start("G");
        w.frame();
    }
    ~Gate() { w.engine.reset(); } // an open gate still logs as it goes
    GrownUpGate& gate() { return w.get("Gate").component<GrownUpGate>(); }
    // The gate object itself stays active all the time; what appears and disappears is its first
    // child.
    bool open() { return w.get("Gate").child(0).activeSelf(); }
    // Walks the prefab by position, so changing the order of the children there breaks every test
    // that taps a key.
    GameObject& keys() { return w.get("Gate").child(0).child(1).child(3); }
    // Goes by the digit a key sends, since the gate shuffles the digits and a key's place or name
    // says nothing about them.
    GameObject& key(int digit) {
        for (auto& k : keys().children())
            if (k->component<core::TouchButton>().ObjectNumber == digit) return *k;
        throw std::runtime_error("no key shows " + std::to_string(digit));
    }
    // A tap and the button's bounce, as a grown-up taps one key after another.
    void press(const std::string& name) { press(w.get(name).position()); }
    void press(Vec3 at) {
        w.tap(at);
        w.seconds(0.2);
    }
    void digit(int d) { press(key(d).position()); }
    // The keys' digits in key order, as the child sees them.
    std::vector<int> layout() {
        std::vector<int> out;
        for (auto& k : keys().children())
            out.push_back(k->component<core::TouchButton>().ObjectNumber);
        return out;
    }

    // Gives the receiver's methods the names that the scene's TouchDown and TouchUp use. As a
    // member it is built before the constructor's body, which fills in the engine.
    CoreWorld w{[](ComponentRegistry& r) {
        r.add<Receiver>("Receiver").message("Down", &Receiver::Down).message("Up", &Receiver::Up);
    }};
};

// The smallest digit that is wrong at this place, though it may be right at another: for 1, 4, 2
// it gives 2 at the first place. At most one of the nine digits is refused, so the 0 is never
// reached.
int notWanted(const std::vector<int>& wanted, size_t at) {
    for (int d = 1; d <= 9; ++d)
        if (d != wanted[at]) return d;
    return 0;
}

struct AnswerCase {
    const char* name;
    std::function<void(Gate&)> answer;
    bool passes;
    const char* log;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class GateAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(GateAnswers, OnlyTheRightNumbersInOrderLetTheButtonsMessagesThrough) {
    const AnswerCase& c = GetParam();
    Gate g;
    g.press("Gated");
    ASSERT_TRUE(g.open());
    EXPECT_TRUE(Receiver::got.empty()); // nothing on the press itself, not even TouchDown
    ASSERT_EQ(g.gate().wanted().size(), 3u);
    // Each answer, right or wrong, has to end with the gate closed; only what reached the receiver
    // and the log tells them apart.
    c.answer(g);
    EXPECT_FALSE(g.open());
    EXPECT_FALSE(g.gate().asking());
    // A pass sends both messages together, down before up, since the press that opened the gate
    // sent neither.
    const std::vector<std::string> sent =
        c.passes ? std::vector<std::string>{"down", "up"} : std::vector<std::string>{};
    EXPECT_EQ(Receiver::got, sent);
    EXPECT_EQ(g.w.count(c.log), 1) << c.log;
    // The gate asks afresh on the next press; a tap on its keys now reaches nothing.
    Receiver::got.clear();
    g.press("Gated");
    EXPECT_TRUE(g.open());
    EXPECT_TRUE(Receiver::got.empty());
    EXPECT_TRUE(g.w.errors.empty()) << g.w.errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GateAnswers,
    ::testing::Values(AnswerCase{"Right",
                                 [](Gate& g) {
                                     // Taps in the order of wanted, which is the order of the
                                     // question and not that of the keys.
                                     for (int d : g.gate().wanted())
                                         g.digit(d);
                                 },
                                 true, "Grown-up gate passed: Up"},
                      AnswerCase{"WrongFirst",
                                 [](Gate& g) { g.digit(notWanted(g.gate().wanted(), 0)); }, false,
                                 "Grown-up gate wrong answer: Up dropped"},
                      AnswerCase{"WrongLast",
                                 [](Gate& g) {
                                     // A copy, so the digits stay the same while the taps change
                                     // the gate's state.
                                     auto want = g.gate().wanted();
                                     g.digit(want[0]);
                                     g.digit(want[1]);
                                     // Two right digits leave the gate waiting; the third decides.
                                     EXPECT_TRUE(g.open());
                                     g.digit(notWanted(want, 2));
                                 },
                                 false, "Grown-up gate wrong answer: Up dropped"},
                      AnswerCase{"RightNumbersWrongOrder",
                                 [](Gate& g) {
                                     auto want = g.gate().wanted();
                                     // One tap is enough. The three numbers differ, so the second
                                     // is wrong in the first place and closes the gate, although
                                     // it is in the question.
                                     g.digit(want[1]);
                                 },
                                 false, "Grown-up gate wrong answer: Up dropped"},
                      AnswerCase{"Closed",
                                 [](Gate& g) {
                                     // A right digit first, to show that closing throws away an
                                     // answer already begun.
                                     g.digit(g.gate().wanted()[0]);
                                     g.press("Close");
                                 },
                                 false, "Grown-up gate closed: Up dropped"},
                      AnswerCase{"BackKey",
                                 [](Gate& g) {
                                     g.w.engine->input().pressBack();
                                     g.w.seconds(0.3); // and the gated button's bounce
                                 },
                                 false, "Grown-up gate closed: Up dropped"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(GrownUpGate, AsksInWordsAndShowsTheNumbersTappedSoFar) {
    Gate g;
    g.press("Gated");
    auto want = g.gate().wanted();
    // The empty first word lets a digit be its own index: 3, 7, 1 reads "Tap three, seven, one".
    const char* words[] = {"",     "one", "two",   "three", "four",
                           "five", "six", "seven", "eight", "nine"};
    EXPECT_EQ(g.w.get("Question").component<TextLabel>().text,
              std::string("Tap ") + words[want[0]] + ", " + words[want[1]] + ", " + words[want[2]]);
    // A set drops duplicates, so a size of 3 means three different numbers.
    EXPECT_EQ(std::set<int>(want.begin(), want.end()).size(), 3u);
    auto layout = g.layout();
    EXPECT_EQ(std::set<int>(layout.begin(), layout.end()),
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (auto& k : g.keys().children()) // each key says the digit it sends
        EXPECT_EQ(k->child(0).component<TextLabel>().text,
                  std::to_string(k->component<core::TouchButton>().ObjectNumber));
    TextLabel& answer = g.w.get("Answer").component<TextLabel>();
    EXPECT_EQ(answer.text, "_  _  _");
    g.digit(want[0]);
    EXPECT_EQ(answer.text, std::to_string(want[0]) + "  _  _");
}

TEST(GrownUpGate, TheSameSeedGivesTheSameQuestionsAndTheGamesRandomNumbersStayAsTheyWere) {
    // Plays one whole session and returns all that chance decided: for each question its numbers
    // and then the layout, so a[0] and a[2] are the first two questions, and last a draw from the
    // game's own stream.
    auto run = [](uint64_t seed, int asks) {
        Gate g(seed);
        std::vector<std::vector<int>> seen;
        for (int i = 0; i < asks; ++i) {
            g.press("Gated");
            seen.push_back(g.gate().wanted());
            seen.push_back(g.layout());
            g.press("Close");
        }
        // The remainder keeps the draw small enough for an int; equal streams still give equal
        // values.
        seen.push_back({int(g.w.engine->random().next() % 1000000)});
        return seen;
    };
    auto a = run(7, 3);
    EXPECT_EQ(a, run(7, 3));
    EXPECT_NE(a, run(8, 3));
    EXPECT_NE(a[0], a[2]); // a new question each time (for this seed)
    // The game's own stream is where it would be without any question asked.
    EXPECT_EQ(a.back(), run(7, 0).back());
}

TEST(GrownUpGate, HoldsEveryTouchMeantForTheGameWhileItAsks) {
    Gate g;
    g.press("Gated");
    // A tap on the button that has no gate. While the gate asks, it must neither reach that button
    // nor count as an answer, so the gate stays open.
    g.press("Plain");
    EXPECT_TRUE(Receiver::got.empty());
    EXPECT_TRUE(g.open());
    g.press("Close");
    // The same tap again, to show that the touches were held back by the open gate and not by the
    // scene.
    g.press("Plain");
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down", "up"}));
}

TEST(GrownUpGate, CodeAsksOnceAtATimeAndTheGateComesToWhereTheCameraLooks) {
    Gate g;
    g.w.get("Cam").setPosition({5, 1, -10});
    int ran = 0, second = 0;
    EXPECT_TRUE(g.gate().ask([&] { ++ran; }, "test"));
    // A refused ask returns false at once and is not queued: its action still has not run when the
    // first is answered.
    EXPECT_FALSE(g.gate().ask([&] { ++second; }, "another"));
    // Gives the gate time to follow the camera. It takes the camera's x and y and stands half a
    // unit in front, from -10 to -9.5.
    g.w.frames(2);
    Vec3 at = g.w.get("Gate").position();
    EXPECT_FLOAT_EQ(at.x, 5);
    EXPECT_FLOAT_EQ(at.y, 1);
    EXPECT_FLOAT_EQ(at.z, -9.5f);
    for (int d : g.gate().wanted())
        g.digit(d);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(g.w.count("Grown-up gate is busy: another dropped"), 1);
}

TEST(GrownUpGate, AGateThatIsGoneLetsNothingThroughAndTheButtonStaysUsable) {
    Gate g;
    g.w.get("Gate").destroy();
    // The destruction takes effect by the end of this frame, so the press below meets a button
    // whose gate no longer exists.
    g.w.frame();
    g.press("Gated");
    // Lets the button's bounce end, so the second press counts as a new one. The two equal errors
    // below show that the button still answers.
    g.w.seconds(0.3);
    g.press("Gated");
    EXPECT_TRUE(Receiver::got.empty());
    EXPECT_EQ(g.w.errors,
              std::vector<std::string>(2, "Gated: its grown-up gate is gone; nothing sent"));
}

// Code that asks through a gate (the adverts, the rate popup) hears of each way it is turned
// down: a gate that is gone, or one already asking.
TEST(GrownUpGate, AskThroughDropsWhatAGoneOrBusyGateCannotAsk) {
    Gate g;
    int ran = 0, dropped = 0;
    auto run = [&] { ++ran; };
    auto drop = [&] { ++dropped; };
    // With no gate the given error is logged and the drop action runs at once; the action that was
    // asked for does not.
    core::askThrough(nullptr, run, "gone", "the gate is gone", drop);
    EXPECT_EQ(g.w.errors, std::vector<std::string>{"the gate is gone"});
    EXPECT_EQ(dropped, 1);
    core::askThrough(&g.gate(), run, "first", "not said", drop);
    ASSERT_TRUE(g.open());
    // A busy gate counts as a drop as well, but without logging the error text, which is only for
    // a gate that is gone.
    core::askThrough(&g.gate(), run, "second", "not said", drop);
    EXPECT_EQ(dropped, 2);
    // Answering the open question runs the first request alone, so ran is 1, and it adds nothing
    // to the drops.
    for (int d : g.gate().wanted())
        g.digit(d);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(g.w.errors.size(), 1u);
}

TEST(GrownUpGate, ASceneWhoseGateLacksItsKeysIsRejected) {
    Gate g;
    g.w.addScene("Bad", R"({"objects": [{"name": "Gate", "components": [{"type": "GrownUpGate"}],
      "children": [{"name": "Panel", "children": [{"name": "Box", "children": [
        {"name": "Question", "components": [{"type": "TextLabel"}]},
        {"name": "Close", "components": [{"type": "TouchButton"}]},
        {"name": "Keys", "children": [{"name": "Key1", "components": [{"type": "TouchButton"}]}]}]}]}]}]})");
    try {
        // The check alone must reject the scene, without starting it. Reaching the next line means
        // it was accepted, and an exception of another type escapes the catch and fails the test.
        g.w.engine->checkScene("Bad");
        FAIL() << "the scene was accepted";
    } catch (const SceneError& e) {
        // Looks for the message inside the text, so the loader may put the scene or object in
        // front of it.
        EXPECT_NE(std::string(e.what()).find("GrownUpGate needs 3 to 9 keys, not 1"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
