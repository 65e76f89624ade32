// The stage controller pattern end to end, on a test-only controller built from the blocks.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/stage_controller.h"
#include "core/tool_drag.h"
#include "core/touch_button.h"
#include "core_world.h"
#include "engine/sprite.h"

namespace {

using namespace eng;
using coretest::CoreWorld;

// Adds nothing to the skeleton. It gives Adding a type of its own, so a test can tell that a tool
// was issued by finding this component on it.
class TestToolDrag : public core::ToolDrag {};

// A minimal stage: start raises the overlay and sends the car in, CompCar leads on to the board,
// and each ToolBtnClick issues one tool. The steps are joined by messages, so each handler must
// also be registered in the fixture below.
class TestStageObj : public core::StageController {
  public:
    // Static, so a test can raise it without holding the controller. It outlives the world, which
    // is why SetUp clears it, and RevealNext takes it back to false once it has acted on it.
    static inline bool next = false;
    void start() override {
        ShowLoadingOverlay();
        CarIn();
    }
    void update() override {
        ForceLandscape();
        LoadingOverlayFrame(true);
        RevealNext(next);
    }
    void CompCar() {
        CarArrived();
        startSequence(BoardClick(), "BoardClick");
    }
    Sequence BoardClick() { return BoardIn("ToolBtn"); }
    Sequence ToolBtnClick() {
        // The lambda is the step that makes the tool draggable. ToolIn runs it only after its own
        // delay, so until then the tool carries no drag component.
        return ToolIn("ToolBtn", "Tool", [this] { Adding<TestToolDrag>(); });
    }
    void OnNextBtn() { LoadNext("PatternNext"); }
};

using coretest::CountingAds;

// Reads a whole scene file from the test directory. A file that cannot be opened gives an empty
// string here, not an error.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CARCARE_TEST_DIR) + "/fixtures/core/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct PatternTest : ::testing::Test {
    // The registered names are the ones scene files and messages use, so they must match the
    // strings in the fixture and in the tests.
    CoreWorld w{[](ComponentRegistry& r) {
        r.add<TestToolDrag>("TestToolDrag");
        r.add<TestStageObj>("TestStageObj")
            .field("Drag", &TestStageObj::Drag)
            .field("Obj", &TestStageObj::Obj)
            .field("bar", &TestStageObj::bar)
            .message("CompCar", &TestStageObj::CompCar)
            .message("BoardClick", &TestStageObj::BoardClick)
            .message("ToolBtnClick", &TestStageObj::ToolBtnClick)
            .message("OnNextBtn", &TestStageObj::OnNextBtn);
    }};
    CountingAds ads;

    void SetUp() override {
        // Set before the scene starts. The global keeps a bare pointer to a member of this
        // fixture, so TearDown has to clear it before the member is destroyed.
        core::adsInstance() = &ads;
        TestStageObj::next = false;
        // Selects the car by its index among the children of Cars: 1 is the second child, as the
        // slide-in test checks.
        core::GameManager::Instance().carNmbr = 1;
        w.addScene("Pattern", fixture("pattern.json"));
        w.addScene("PatternNext", R"({"objects": [{"name": "Arrived"}]})");
        w.start("Pattern");
    }
    void TearDown() override { core::adsInstance() = nullptr; }

    TestStageObj& controller() { return w.get("Controller").component<TestStageObj>(); }
    // Armed means both that the button is enabled and that it carries the pulse effect; either one
    // alone does not count.
    bool armed(const std::string& b) {
        GameObject& o = w.get(b);
        return o.component<core::TouchButton>().enabled() &&
               o.findComponent<core::ScaleBtnEffect>();
    }
    // Counts every sound played so far from an object under TaskSounds. The history only grows, so
    // tests compare two readings instead of expecting a fixed number.
    size_t cheers() {
        size_t n = 0;
        for (auto& p : w.engine->sound().history)
            n += p.object.rfind("TaskSounds/", 0) == 0;
        return n;
    }
};

TEST_F(PatternTest, OverlayFillsThenAsksForOneInterstitialAndGoes) {
    w.frame();
    ASSERT_TRUE(w.get("Overlay").activeSelf());
    EXPECT_TRUE(controller().isOk);
    // The controller dropping isOk marks the end of the overlay, so the time, bar and ad checks
    // below all read the state at that moment.
    ASSERT_TRUE(
        w.until([&] { return !w.get("Controller").findComponent<TestStageObj>()->isOk; }, 5));
    // 0.5 units a second up to a little over 1.8: about 3.6 s.
    EXPECT_NEAR(w.engine->time(), 3.6, 0.05);
    EXPECT_GT(w.engine->get("Controller")
                  .component<TestStageObj>()
                  .bar->component<SpriteRenderer>()
                  .drawnSize()
                  .x,
              1.8f);
    EXPECT_FALSE(w.engine->find("Overlay"));
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(w.count("in else"), 1);
    // One message is logged per frame while the bar fills; at 60 frames a second, 3.6 s would give
    // about 216.
    EXPECT_GT(w.count("progress bar working.."), 200);
    // A further second shows that the request is not repeated by the updates that follow.
    w.seconds(1);
    EXPECT_EQ(ads.interstitials, 1);
}

TEST_F(PatternTest, WithoutAdsServiceTheOverlayStillGoes) {
    // SetUp has already started the scene with a service, but no frame has run yet, so the overlay
    // never gets to use it.
    core::adsInstance() = nullptr;
    ASSERT_TRUE(w.until([&] { return !w.engine->find("Overlay"); }, 5));
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST_F(PatternTest, SelectedCarSlidesInThenBoardArrivesAndFirstButtonIsArmed) {
    w.frame();
    EXPECT_TRUE(w.get("Cars").child(1).activeSelf());
    EXPECT_FALSE(w.get("Cars").child(0).activeSelf());
    EXPECT_TRUE(w.engine->find("Hand"));
    EXPECT_FALSE(armed("ToolBtn"));
    // 11.94 units at 4 a second after a 0.4 s delay.
    ASSERT_TRUE(w.until([&] { return w.engine->find("Hand") == nullptr; }, 6));
    // That makes 0.4 + 2.985 = 3.385 s.
    EXPECT_NEAR(w.engine->time(), 0.4 + 11.94 / 4, 0.05);
    EXPECT_NEAR(w.get("Cars").localPosition().x, -0.06f, 1e-4);
    EXPECT_FALSE(w.get("CarSound").component<SoundSource>().isPlaying());
    ASSERT_TRUE(w.until([&] { return armed("ToolBtn"); }, 1));
    w.seconds(2);
    EXPECT_NEAR(w.get("Buttons").localPosition().y, -1.48f, 1e-3);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST_F(PatternTest, PressIssuesToolsInOrderWithTheCheerRule) {
    ASSERT_TRUE(w.until([&] { return armed("ToolBtn"); }, 6));
    w.seconds(1.5); // the board has settled
    // Taken after the board has settled, so sounds from the arrival are not counted as cheers for
    // a tool.
    size_t before = cheers();
    w.tap("ToolBtn");
    // The button scales down and sends its message; the sequence disarms a frame later.
    EXPECT_TRUE(
        w.until([&] { return !w.get("ToolBtn").component<core::TouchButton>().enabled(); }, 0.3));
    // The delay is measured from the disarming and not from the tap, because the button's own
    // scaling comes in between.
    double disarmed = w.engine->time();
    ASSERT_TRUE(w.until([&] { return w.get("Tool").findComponent<TestToolDrag>() != nullptr; }, 2));
    EXPECT_NEAR(w.engine->time() - disarmed, 1.0, 0.02);
    EXPECT_EQ(controller().c, 0);
    EXPECT_TRUE(w.get("Tool").findComponent<core::ScaleBtnEffect>());
    EXPECT_EQ(cheers(), before); // the first issue has no cheer
    w.seconds(1);                // 4.06 units at speed 3: the tool is still springing in at Adding
    Vec3 p = w.get("Tool").localPosition();
    EXPECT_NEAR(p.x, 3.94101f, 1e-3);
    EXPECT_NEAR(p.y, -2.1142f, 1e-3);

    // The first press disarmed the button, so it has to be armed again before a second tap can
    // count.
    core::Arm("ToolBtn");
    w.seconds(0.5);
    w.tap("ToolBtn");
    ASSERT_TRUE(
        w.until([&] { return w.get("Tool2").findComponent<TestToolDrag>() != nullptr; }, 2));
    EXPECT_EQ(controller().c, 1);
    EXPECT_EQ(cheers(), before + 1);

    // A third issue finds no entry: it stops there, logged, nothing issued.
    w.engine->sendMessage(w.get("Controller"), "ToolBtnClick", MessageArg::none(), "test");
    // Longer than the 1.0 s that ToolIn waits before it issues, so a tool would have appeared by
    // now.
    w.seconds(1.2);
    EXPECT_EQ(controller().c, 2);
    // An assertion, not an expectation, because the next line reads the first element.
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("Drag has no entry 2"), std::string::npos);
}

TEST_F(PatternTest, NextSlidesTheNextButtonInAndItLoadsTheNextScene) {
    w.seconds(0.1);
    TestStageObj::next = true;
    w.frame();
    // The flag is used up within one frame, so the button is sent in once and not again on each
    // update.
    EXPECT_FALSE(TestStageObj::next);
    ASSERT_TRUE(w.until(
        [&] { return std::abs(w.get("NextBtn").localPosition().x - core::kNextX) < 1e-3; }, 3));
    w.seconds(1);
    w.tap("NextBtn");
    // Leaves time for the button's press sequence to end and send OnNextBtn, which loads the scene
    // that SetUp registered.
    w.frames(30);
    EXPECT_EQ(w.engine->sceneName(), "PatternNext");
    EXPECT_TRUE(w.engine->find("Arrived"));
}

} // namespace
