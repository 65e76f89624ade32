// The touch button: both input paths, the press sequence, the argument rule, occlusion.
#include <gtest/gtest.h>

#include "core/scale_btn_effect.h"
#include "core/touch_button.h"
#include "core_world.h"
#include "engine/sound.h"
#include "engine/tween.h"

namespace {

using namespace eng;
using coretest::CoreWorld;

// Writes each message it gets as text into one list, so a test can compare content and order
// together. The list is static: it can be read without finding the object, but it must be cleared
// before each test.
struct Receiver : Component {
    static inline std::vector<std::string> got;
    void Down() { got.push_back("down"); }
    void Up() { got.push_back("up"); }
    // A message sent without an argument arrives here as 0, so "n0" alone does not tell whether a
    // number was sent.
    void Number(int n) { got.push_back("n" + std::to_string(n)); }
    void Task(GameObject& o) { got.push_back("task " + o.name()); }
};

// Both texts are spliced into the JSON as they are. buttonFields follows the last field of
// TouchButton and extra follows the Btn object, so a text that is not empty must begin with a
// comma. Btn is 2 by 2 at the origin: (0.5, 0, 0) is on it and (4, 0, 0) is off it.
std::string scene(const std::string& buttonFields, const std::string& extra = "") {
    return R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Rx", "components": [{"type": "Receiver"}]},
      {"name": "Btn", "components": [{"type": "SpriteRenderer", "size": [2, 2]},
        {"type": "TouchButton", "targetObject": "Rx", "buttonDownSound": "click",
         "buttonUpSound": "pop", "buttonPressedSound": "celebrate")" +
           buttonFields + R"(}]})" + extra + "]}";
}

struct TouchButtonTest : ::testing::Test {
    CoreWorld w{[](ComponentRegistry& r) {
        r.add<Receiver>("Receiver")
            .message("Down", &Receiver::Down)
            .message("Up", &Receiver::Up)
            .message("Number", &Receiver::Number)
            .message("Task", &Receiver::Task);
    }};
    void SetUp() override { Receiver::got.clear(); }
    void load(const std::string& fields, const std::string& extra = "") {
        w.addScene("B", scene(fields, extra));
        w.start("B");
        w.frame(); // start: collider added
    }
    size_t sounds(const std::string& clip) {
        size_t n = 0;
        for (auto& p : w.engine->sound().history)
            n += p.clip == clip;
        return n;
    }
    void hold(Vec3 at, int frames) {
        for (int i = 0; i < frames; ++i) {
            w.pointer(true, at);
            w.frame();
        }
    }
    void release(Vec3 at, int frames = 30) {
        w.pointer(false, at);
        w.frames(frames);
    }
};

TEST_F(TouchButtonTest, PressLeaveReleaseOutsideSendsTouchDownOnly) {
    load(R"(, "TouchDown": "Down", "TouchUp": "Up")");
    hold({0, 0, 0}, 10);
    // Sliding off already counts as letting the button up: "pop" plays once, though neither
    // TouchUp nor the pressed sound follows.
    hold({4, 0, 0}, 10);
    release({4, 0, 0});
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down"}));
    EXPECT_EQ(sounds("pop"), 1u);
    EXPECT_EQ(sounds("celebrate"), 0u);
}

// A button that answers a drag out of it (a tool in its tray) sends its release message the
// frame the finger leaves, once, and nothing more when the finger comes back or lifts.
TEST_F(TouchButtonTest, DraggedOutItAnswersAsATapAtOnce) {
    load(R"(, "TouchDown": "Down", "TouchUp": "Up", "dragOut": true)");
    hold({0, 0, 0}, 10);
    hold({4, 0, 0}, 1);
    w.frames(5); // the shrink back: 0.05 s
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(sounds("celebrate"), 1u);
    hold({0, 0, 0}, 30);
    release({0, 0, 0});
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down", "up"}));
}

// A choice carried off its button completes where it is let go over the drop object (the
// car), as a tap would, and nowhere else; a drop object switched off takes nothing.
TEST_F(TouchButtonTest, CarriedOffAndLetGoOverTheDropObjectItAnswersAsATap) {
    struct Case {
        const char* name;
        Vec3 letGo;
        bool dropOn;
        std::vector<std::string> expected;
    };
    const std::string car =
        R"(, {"name": "Car", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]})";
    for (const Case& c : {Case{"on the car", {5.5f, 0.5f, 0}, true, {"down", "up"}},
                          Case{"beside the car", {8, 0, 0}, true, {"down"}},
                          Case{"no drop object", {5.5f, 0.5f, 0}, false, {"down"}}}) {
        SCOPED_TRACE(c.name);
        Receiver::got.clear();
        load(std::string(R"(, "TouchDown": "Down", "TouchUp": "Up")") +
                 (c.dropOn ? R"(, "dropOn": "Car")" : ""),
             car);
        size_t celebrated = sounds("celebrate");
        hold({0, 0, 0}, 10);
        hold(c.letGo, 10);
        EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down"}));
        release(c.letGo);
        EXPECT_EQ(Receiver::got, c.expected);
        EXPECT_EQ(sounds("celebrate") - celebrated, c.expected.size() - 1);
    }
}

TEST_F(TouchButtonTest, LeaveAndComeBackSendsEachMessageOnceAndTheDownSoundTwice) {
    load(R"(, "TouchDown": "Down", "TouchUp": "Up")");
    hold({0, 0, 0}, 10);
    hold({4, 0, 0}, 10);
    // Coming back resumes the same press: the down sound plays again, but the Down message is not
    // repeated, and a release on the button now counts as a full press.
    hold({0.5f, 0, 0}, 10);
    release({0.5f, 0, 0});
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(sounds("click"), 2u);
    EXPECT_EQ(sounds("celebrate"), 1u);
}

TEST_F(TouchButtonTest, ObjectNumberIsTheArgumentAndZeroMeansNone) {
    struct Case {
        int number;
        std::string expected;
    };
    for (const Case& c : {Case{0, "n0"}, Case{3, "n3"}}) {
        CoreWorld w2{[](ComponentRegistry& r) {
            r.add<Receiver>("Receiver").message("Number", &Receiver::Number);
        }};
        Receiver::got.clear();
        std::vector<MessageArg::Kind> kinds;
        w2.engine->onMessage = [&](auto&, auto&, auto&, const MessageArg& a) {
            kinds.push_back(a.kind);
        };
        w2.addScene("B",
                    scene(R"(, "TouchUp": "Number", "ObjectNumber": )" + std::to_string(c.number)));
        w2.start("B");
        w2.frame();
        w2.tap(Vec3{0, 0, 0});
        w2.frames(20);
        EXPECT_EQ(Receiver::got, (std::vector<std::string>{c.expected}));
        ASSERT_EQ(kinds.size(), 1u);
        EXPECT_EQ(kinds[0], c.number ? MessageArg::Kind::Int : MessageArg::Kind::None);
    }
}

TEST_F(TouchButtonTest, WithoutScalingTheDownSoundAndMessageComeInThePressFrame) {
    // A target scale of 1 leaves no scaling to wait for, so sound and message are due in the very
    // frame of the press.
    load(R"(, "TouchDown": "Down", "targetScale": 1)");
    w.pointer(true, {0, 0, 0});
    w.frame();
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down"}));
    EXPECT_EQ(sounds("click"), 1u);
    EXPECT_EQ(w.get("Btn").localScale().x, 1.0f);
}

TEST_F(TouchButtonTest, ScalesUpWhileHeldAndBackAfter) {
    load(R"(, "TouchDown": "Down")");
    hold({0, 0, 0}, 8);
    // The scene sets no targetScale, so 1.1 is what the button uses by default. Eight held frames
    // are enough to reach it, and they still send only one message.
    EXPECT_NEAR(w.get("Btn").localScale().x, 1.1f, 1e-5);
    EXPECT_EQ(Receiver::got.size(), 1u);
    release({0, 0, 0});
    EXPECT_NEAR(w.get("Btn").localScale().x, 1.0f, 1e-5);
}

TEST_F(TouchButtonTest, AButtonBehindAPanelCannotBePressed) {
    load(
        R"(, "TouchDown": "Down")",
        R"(, {"name": "Panel", "position": [0, 0, -1], "components": [{"type": "BoxCollider", "size": [5, 5, 0.2]}]})");
    w.tap(Vec3{0, 0, 0});
    w.frames(20);
    EXPECT_TRUE(Receiver::got.empty());
}

// A touch on a button that is off sends nothing but wobbles it, and the wobble leaves the
// button turned as it was (a turn under way included). A button switched off during its own
// press is busy: a second tap then does not wobble it.
TEST_F(TouchButtonTest, ADisabledButtonStartsNoPressButWobbles) {
    load(R"(, "TouchDown": "Down", "enabled": false)");
    GameObject& btn = w.get("Btn");
    auto turn = [&] { return btn.localEuler().z; };
    auto tapAndWatch = [&] {
        float most = 0;
        w.tap(Vec3{0, 0, 0});
        for (int i = 0; i < 30; ++i, w.frame())
            most = std::max(most, std::abs(turn()));
        return most;
    };
    EXPECT_GT(tapAndWatch(), 4.0f);
    EXPECT_EQ(turn(), 0.0f);
    EXPECT_TRUE(Receiver::got.empty());
    EXPECT_EQ(sounds("click"), 0u);

    rotateTo(btn, {.z = 30, .time = 0.2, .ease = Ease::linear});
    tapAndWatch();
    EXPECT_NEAR(turn(), 30, 1e-3f);

    auto& button = btn.component<core::TouchButton>();
    button.setEnabled(true);
    hold({0, 0, 0}, 2);
    button.setEnabled(false); // as a tool sequence disarms its button
    release({0, 0, 0}, 2);
    ASSERT_TRUE(button.busy());
    float before = turn();
    w.tap(Vec3{0, 0, 0});
    w.frames(5);
    EXPECT_EQ(turn(), before);
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down"}));
}

// A button is busy from the start of a press to the end of its sequence: sliding off and back
// does not free it, so a quick second tap cannot send the message twice.
TEST_F(TouchButtonTest, SlidingOffAndBackKeepsTheButtonBusyUntilItsPressHasEnded) {
    load(R"(, "TouchDown": "Down", "TouchUp": "Up")");
    hold({0, 0, 0}, 10);
    hold({4, 0, 0}, 10); // left: scaled back, still the same press
    EXPECT_TRUE(w.get("Btn").component<core::TouchButton>().busy());
    hold({0, 0, 0}, 10); // back on it
    release({0, 0, 0}, 4);
    w.tap(Vec3{0, 0, 0}); // within the pressed wait: no new press
    w.frames(30);
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(w.get("Btn").component<core::TouchButton>().busy());
    w.tap(Vec3{0, 0, 0}); // once it has ended, a new press works
    w.frames(30);
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(TouchButtonTest, MultiTouchPathPressesWithTheFingerThatBegan) {
    load(R"(, "TouchUp": "Up", "targetScale": 1)");
    Vec2 on = w.screenOf({0, 0, 0});
    Input& in = w.engine->input();
    // The finger on the button is second in the list and has id 7, so a press that took the first
    // entry or assumed id 0 would fail here. Touch positions are in screen coordinates, hence
    // screenOf.
    in.setTouches({{4, {5, 5}, TouchPhase::Stationary}, {7, on, TouchPhase::Began}});
    w.frame();
    in.setTouches({{7, on, TouchPhase::Stationary}});
    w.frame();
    // A finger that only rests on the button sends nothing; TouchUp waits for the same finger to
    // end.
    EXPECT_TRUE(Receiver::got.empty());
    in.setTouches({{7, on, TouchPhase::Ended}});
    w.frame();
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"up"}));
}

// A task object handed over by the scene; a button that starts a task once disarms itself.
TEST_F(TouchButtonTest, SendsItsArgumentObjectAndOnceSwitchesOffAfterTheFirstPress) {
    load(R"(, "TouchUp": "Task", "argument": "Job", "once": true)",
         R"(, {"name": "Job"}, {"name": "Other", "position": [5, 0, 0], "components": [
              {"type": "SpriteRenderer", "size": [2, 2]},
              {"type": "TouchButton", "targetObject": "Rx", "TouchUp": "Task", "argument": "Other"}]})");
    GameObject& btn = w.get("Btn");
    btn.addComponent<core::ScaleBtnEffect>();
    moveTo(btn, {.y = 0.2f, .time = 1, .ease = Ease::linear}); // still arriving when tapped
    w.frames(2);
    std::vector<MessageArg> args;
    w.engine->onMessage = [&](auto&, auto&, auto&, const MessageArg& a) { args.push_back(a); };
    w.tap(Vec3{0, 0, 0});
    w.frames(30);
    w.tap(Vec3{0, 0, 0});
    w.frames(30);
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"task Job"}));
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].kind, MessageArg::Kind::Object);
    EXPECT_EQ(args[0].object, &w.get("Job"));
    EXPECT_FALSE(btn.component<core::TouchButton>().enabled());
    EXPECT_EQ(btn.findComponent<core::ScaleBtnEffect>(), nullptr);
    Vec3 scale = btn.localScale();
    w.frames(30);
    EXPECT_EQ(btn.localScale(), scale);        // the pulse has stopped
    EXPECT_NEAR(btn.position().y, 0.2f, 1e-4); // the move went on
    // Without `once` a button sends its object on every press.
    w.tap(Vec3{5, 0, 0});
    w.frames(30);
    w.tap(Vec3{5, 0, 0});
    w.frames(30);
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"task Job", "task Other", "task Other"}));
}

// Only the first touch that has just begun is tried, and no mouse path runs beside it.
TEST_F(TouchButtonTest, MultiTouchTriesOnlyTheFirstTouchThatBegan) {
    load(R"(, "TouchUp": "Up", "targetScale": 1)");
    Vec2 on = w.screenOf({0, 0, 0}), off{5, 5};
    struct Case {
        const char* what;
        std::vector<Touch> touches;
        bool mouseDown;
        bool pressed;
    };
    const Case cases[] = {
        {"a later touch on the button",
         {{1, off, TouchPhase::Began}, {2, on, TouchPhase::Began}},
         false,
         false},
        {"the mouse beside a touch that missed", {{1, off, TouchPhase::Began}}, true, false},
        {"an older touch before the one that began",
         {{1, off, TouchPhase::Moved}, {2, on, TouchPhase::Began}},
         false,
         true},
    };
    Input& in = w.engine->input();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receiver::got.clear();
        in.setPointer(c.mouseDown, on);
        in.setTouches(c.touches);
        w.frame();
        std::vector<Touch> ended;
        for (Touch t : c.touches)
            ended.push_back({t.fingerId, t.position, TouchPhase::Ended});
        in.setPointer(false, on);
        in.setTouches(ended);
        w.frame();
        w.frames(30);
        EXPECT_EQ(Receiver::got.size(), c.pressed ? 1u : 0u);
    }
}

// With multi-touch off a touch is no press of its own: the platform drives the mouse path.
TEST_F(TouchButtonTest, MultiTouchOffPressesThroughTheMouseOnly) {
    load(R"(, "TouchUp": "Up", "targetScale": 1)");
    Input& in = w.engine->input();
    // The touch below lies on the button and has just begun, so the setting alone keeps it from
    // pressing.
    in.multiTouchEnabled = false;
    in.setTouches({{3, w.screenOf({0, 0, 0}), TouchPhase::Began}});
    w.frames(30);
    EXPECT_TRUE(Receiver::got.empty());
    w.tap(Vec3{0, 0, 0});
    w.frames(30);
    EXPECT_EQ(Receiver::got, (std::vector<std::string>{"up"}));
}

// A TouchUp-only button needs no receiver: its press completes, sends nothing, and it is free.
TEST_F(TouchButtonTest, TouchUpWithoutATargetSendsNothingAndStaysUsable) {
    w.addScene("B", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Btn", "components": [{"type": "SpriteRenderer", "size": [2, 2]},
        {"type": "TouchButton", "TouchUp": "Up", "buttonPressedSound": "celebrate"}]}]})");
    w.start("B");
    w.frame();
    // A reference into the running scene, valid as long as the button is not destroyed; the two
    // rounds use the same object.
    auto& button = w.get("Btn").component<core::TouchButton>();
    // Two rounds, because one would not show a button left busy: its second press would be dropped
    // and only one pressed sound counted.
    for (int i = 0; i < 2; ++i) {
        w.tap(Vec3{0, 0, 0});
        w.frames(30);
        EXPECT_FALSE(button.busy());
    }
    EXPECT_EQ(sounds("celebrate"), 2u);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(TouchButtonScene, MessagesNeedATargetThatHasThem) {
    struct Case {
        std::string fields, error;
    };
    for (const Case& c :
         {Case{R"("TouchDown": "Up")", "has no targetObject"},
          Case{R"("TouchDown": "Up", "TouchUp": "Up")", "has no targetObject"},
          Case{R"("TouchUp": "Nope", "targetObject": "Rx")", "message Nope reaches no component"},
          Case{R"("TouchUp": "Up", "targetObject": "Rx", "argument": "Rx")",
               "takes no object argument"},
          Case{R"("TouchDown": "Task", "targetObject": "Rx")", "needs an argument object"},
          Case{R"("TouchUp": "Task", "targetObject": "Rx", "argument": "Gone")",
               "no object at path \"Gone\""},
          Case{R"("TouchUp": "Task", "targetObject": "Rx", "argument": "Rx", "ObjectNumber": 2)",
               "both an argument and an ObjectNumber"}}) {
        CoreWorld w{[](ComponentRegistry& r) {
            r.add<Receiver>("Receiver")
                .message("Up", &Receiver::Up)
                .message("Task", &Receiver::Task);
        }};
        w.addScene("B", R"({"objects": [{"name": "Rx", "components": [{"type": "Receiver"}]},
            {"name": "Btn", "components": [{"type": "TouchButton", )" +
                            c.fields + "}]}]}");
        try {
            w.start("B");
            ADD_FAILURE() << "loaded: " << c.fields;
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Btn: TouchButton"), std::string::npos)
                << e.what();
        }
    }
}

} // namespace

namespace {

// On a screen wider than the camera's picture, a button parked just off the picture sits
// under the black bar: a finger there must not press it.
TEST(TouchButtonScreen, NothingUnderTheLetterboxBarsCanBePressed) {
    CoreWorld w{
        [](ComponentRegistry& r) { r.add<Receiver>("Receiver").message("Up", &Receiver::Up); }};
    Receiver::got.clear();
    w.addScene("B", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 3.6, "aspect": 1.7777778}]},
      {"name": "Rx", "components": [{"type": "Receiver"}]},
      {"name": "Btn", "position": [8.5, 0, 0], "components": [{"type": "SpriteRenderer", "size": [1.6, 1.6]},
        {"type": "TouchButton", "targetObject": "Rx", "TouchUp": "Up", "targetScale": 1}]}]})");
    w.start("B");
    w.engine->setScreenSize({2520, 1080}); // 21:9, the picture is 1920 wide in the middle
    w.frame();
    Vec2 bar{2500, 540};
    ASSERT_NEAR(w.engine->screenToWorld(bar).x, 8.27f, 0.02f); // over the button, off the picture
    w.engine->input().setPointer(true, bar);
    w.frame();
    w.engine->input().setPointer(false, bar);
    w.frames(5);
    EXPECT_TRUE(Receiver::got.empty());
}

} // namespace
