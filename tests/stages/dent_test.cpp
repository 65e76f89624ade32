// The dent repair stage, driven through the real scene file and prefabs.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/game.h"
#include "core/actions.h"
#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/tool_drag.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "stages/dent/dent_repair_drag.h"
#include "stages/dent/dent_repair_obj.h"
#include "stages/dent/register.h"
#include "stages/dent/welder_col.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::dent::DentRepairDrag;
using stages::dent::DentRepairObj;
using stages::dent::welderCol;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;
const Vec3 kToolSpot{3.45675f, -2.1715f, 0};

struct DentWorld : stagetest::StageWorld {
    DentWorld() {
        addSceneFile("4DentRepairing", "dent.json");
        addScene("5EngineRepairing", R"({"objects": [{"name": "EngineStage"}]})");
    }
};

struct DentTest : ::testing::Test {
    std::unique_ptr<DentWorld> w;
    Vec3 finger;
    double dt = 1.0 / 60;
    // Kept: the welded welder and the rested ghost hammer are inactive and found by no name.
    GameObject* welder = nullptr;
    GameObject* ghost = nullptr;

    void SetUp() override {
        core::GameManager::Instance() = core::GameManager{};
        core::adsInstance() = nullptr;
        DentRepairObj::next = false;
        DentRepairObj::hammerCheck = false;
        w = std::make_unique<DentWorld>();
        w->start("4DentRepairing");
        w->frame();
        welder = &w->get("Welder");
        ghost = &w->get("PHammer");
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            w->engine->runFrame(dt, dt);
    }
    void seconds(double s) { frames(int(s / dt + 0.5)); }
    bool until(const std::function<bool()>& done, double limit) {
        for (int i = 0; i < int(limit / dt); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    DentRepairObj& controller() { return w->get("DentRepairObj").component<DentRepairObj>(); }
    welderCol& weld() { return welder->child(1).component<welderCol>(); } // on the nozzle
    GameObject& crack() { return w->get("Crack").child(0); } // the weld target, found inactive too
    GameObject& dent(int i) { return w->get("Dents").child(i); }
    bool has(const std::string& tool) {
        GameObject* o = w->engine->find(tool);
        return o && o->findComponent<DentRepairDrag>();
    }
    bool armed(const std::string& b) {
        GameObject& o = w->get(b);
        return o.component<core::TouchButton>().enabled() &&
               o.findComponent<core::ScaleBtnEffect>();
    }
    bool playing(const std::string& sound) {
        return w->get(sound).component<SoundSource>().isPlaying();
    }
    int cheersSince(size_t from) {
        int n = 0;
        auto& h = w->engine->sound().history;
        for (size_t i = from; i < h.size(); ++i)
            n += h[i].object.find("Cheer") != std::string::npos;
        return n;
    }
    size_t played() { return w->engine->sound().history.size(); }

    void press(Vec3 at) {
        finger = at;
        w->pointer(true, at);
        frames(1);
    }
    void grab(const std::string& tool) { press(w->get(tool).position()); }
    void moveTo(Vec3 at, int n = 1) {
        finger = at;
        w->pointer(true, at);
        frames(n);
    }
    void release() {
        w->pointer(false, finger);
        frames(1);
    }
    void waitForBoard() {
        ASSERT_TRUE(until([&] { return armed("WelderBtn"); }, 6));
    }
    // Through the board: tap the armed button, then the tool is issued a second later.
    void issue(const std::string& button, const std::string& tool) {
        ASSERT_TRUE(armed(button)) << button;
        w->pointer(true, w->get(button).position());
        frames(1);
        w->pointer(false, w->get(button).position());
        frames(1);
        ASSERT_TRUE(until([&] { return has(tool); }, 2)) << tool;
        frames(1);
    }
    Vec3 onCrack() { return crack().position() + Vec3{0.3f, 0.3f, 0}; }
    // Holds the welder on the crack for `s` seconds of game time, then lets go.
    void weldFor(double s) {
        press(welder->position());
        moveTo(onCrack());
        seconds(s);
        release();
    }
    // Both tools issued by the controller without their buttons, the hammer at its spot.
    void issueHammerDirectly() {
        ASSERT_NO_FATAL_FAILURE(waitForBoard());
        GameObject& obj = w->get("DentRepairObj");
        w->engine->sendMessage(obj, "Adding", MessageArg::none(), "test");
        w->engine->sendMessage(obj, "Adding", MessageArg::none(), "test");
        w->get("Hammer").setLocalPosition(kToolSpot);
        frames(1);
        ASSERT_TRUE(has("Hammer"));
    }
    void weldDone() {
        press(welder->position());
        moveTo(onCrack());
        ASSERT_TRUE(until([&] { return !welder->activeSelf(); }, 6));
        release();
    }
};

TEST_F(DentTest, WelderFirstThenHammerThenTheTapThenTheNextButton) {
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    EXPECT_NEAR(w->get("Cars").localPosition().x, -0.06f, 1e-4);
    EXPECT_FALSE(playing("CarSound"));
    EXPECT_FALSE(w->get("Indicators").child(0).activeSelf());
    EXPECT_FALSE(armed("HammerBtn"));

    ASSERT_NO_FATAL_FAILURE(issue("WelderBtn", "Welder"));
    EXPECT_EQ(controller().c, 0);
    EXPECT_FALSE(armed("WelderBtn"));
    EXPECT_EQ(welder->localPosition(), kToolSpot);
    ASSERT_NO_FATAL_FAILURE(weldDone());
    EXPECT_TRUE(armed("HammerBtn"));

    ASSERT_NO_FATAL_FAILURE(issue("HammerBtn", "Hammer"));
    EXPECT_EQ(controller().c, 1);
    grab("Hammer");
    moveTo(w->get("PHammer").position(), 2);
    EXPECT_FALSE(has("Hammer"));
    EXPECT_EQ(w->get("Hammer").localPosition(), core::kParkingSpot);
    EXPECT_TRUE(w->get("Hammer").activeSelf());
    EXPECT_EQ(w->get("Hammer").findComponent<BoxCollider>(), nullptr);
    EXPECT_FLOAT_EQ(core::Alpha(w->get("PHammer")), 1);
    EXPECT_TRUE(armed("PHammer"));
    release();
    EXPECT_FLOAT_EQ(core::Alpha(w->get("PHammer")), 1); // a placed hammer has no release step

    w->tap("PHammer");
    seconds(3);
    EXPECT_TRUE(playing("HammerSound"));
    EXPECT_NE(w->get("PHammer").localEuler().z, 0);
    ASSERT_TRUE(until([&] { return !ghost->activeSelf(); }, 4));
    EXPECT_FALSE(playing("HammerSound"));
    EXPECT_EQ(ghost->localEuler(), Vec3{});
    EXPECT_LE(core::Alpha(dent(0)), 0.0f);
    EXPECT_FALSE(DentRepairObj::hammerCheck);
    ASSERT_TRUE(until(
        [&] { return std::abs(w->get("NextBtn").localPosition().x - core::kNextX) < 1e-3f; }, 3));
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    w->tap("NextBtn");
    EXPECT_TRUE(until([&] { return w->engine->sceneName() == "5EngineRepairing"; }, 1));
}

// 5 s of contact in all closes the crack, however the holds are split and whatever the frame
// rate: the contact reads the physics step, not the frame.
// Home while the hammer strikes leaves hammerCheck raised: the next visit's dent must wait for
// its own hammer.
TEST_F(DentTest, AVisitLeftWhileTheHammerStruckLeavesTheNextDentAlone) {
    DentRepairObj::hammerCheck = true;
    w->start("4DentRepairing");
    seconds(3);
    EXPECT_FLOAT_EQ(dent(0).component<SpriteRenderer>().color.a, 1);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(DentTest, WeldingAddsUpOverHoldsAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        SetUp();
        dt = 1 / fps;
        ASSERT_NO_FATAL_FAILURE(waitForBoard());
        ASSERT_NO_FATAL_FAILURE(issue("WelderBtn", "Welder"));
        weldFor(1.5);
        float first = weld().val;
        EXPECT_NEAR(first, 0.7f, 0.015f);
        EXPECT_FLOAT_EQ(core::Alpha(crack()), first);
        EXPECT_FALSE(crack().activeSelf());
        EXPECT_FLOAT_EQ(core::Alpha(w->get("Crack")), first); // the crack shows what is left
        seconds(1);
        EXPECT_FLOAT_EQ(weld().val, first);
        weldFor(2);
        EXPECT_NEAR(weld().val, 0.3f, 0.02f);
        EXPECT_TRUE(welder->activeSelf());
        EXPECT_FALSE(armed("HammerBtn"));
    }
}

TEST_F(DentTest, WelderAwayFromTheCrackShowsTheTargetAndDoesNothingElse) {
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    ASSERT_NO_FATAL_FAILURE(issue("WelderBtn", "Welder"));
    press(welder->position());
    EXPECT_TRUE(crack().activeSelf());
    EXPECT_EQ(welder->component<SpriteRenderer>().sortingOrder, 50);
    moveTo(Vec3{2, 1.5f, 0}, 60);
    EXPECT_FLOAT_EQ(weld().val, 1);
    EXPECT_FALSE(welder->child(0).activeSelf());
    EXPECT_FALSE(playing("SparkSound"));

    // On the crack: sparks and their sound; off it again, both stop.
    moveTo(onCrack(), 30);
    EXPECT_TRUE(welder->child(0).activeSelf());
    EXPECT_TRUE(playing("SparkSound"));
    moveTo(Vec3{2, 1.5f, 0}, 3);
    EXPECT_FALSE(welder->child(0).activeSelf());
    EXPECT_FALSE(playing("SparkSound"));
    release();
    EXPECT_FALSE(crack().activeSelf());
    EXPECT_EQ(welder->localPosition(), kToolSpot);
    EXPECT_EQ(welder->component<SpriteRenderer>().sortingOrder, 10);
}

TEST_F(DentTest, WeldedWelderVanishesInTheHandAndArmsTheHammer) {
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    ASSERT_NO_FATAL_FAILURE(issue("WelderBtn", "Welder"));
    press(welder->position());
    moveTo(onCrack());
    size_t before = played();
    ASSERT_TRUE(until([&] { return weld().val <= 0; }, 6));
    // Welded in the very step the crack goes clear: no lift can come in between.
    EXPECT_FALSE(welder->activeSelf());
    EXPECT_FALSE(crack().activeSelf());
    EXPECT_FALSE(welder->child(0).activeSelf());
    EXPECT_FALSE(playing("SparkSound"));
    EXPECT_EQ(cheersSince(before), 1);
    EXPECT_TRUE(armed("HammerBtn"));

    // Still held, then let go: no release step runs for a welder that is gone.
    Vec3 where = welder->position();
    moveTo(Vec3{1, 1, 0}, 5);
    release();
    EXPECT_EQ(welder->position(), where);
    EXPECT_FALSE(crack().activeSelf());
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// Placed the moment it is within 0.5 of its ghost (in three dimensions) or seen on it: the
// middle of its picture over the ghost's picture (1.4 x 0.8), whatever the ghost's depth.
TEST_F(DentTest, HammerIsPlacedTheMomentItIsSeenOnItsGhost) {
    struct Case {
        Vec3 ghost; // from the held hammer
        bool placed;
    };
    const Case cases[] = {{{0, 0, 0.5f}, true},
                          {{0.69f, 0, 0}, true},
                          {{0.71f, 0, 0}, false},
                          {{0.3f, 0.38f, 0}, true},
                          {{0.3f, 0.42f, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ghost at " << c.ghost.x << ", " << c.ghost.y << ", " << c.ghost.z);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(issueHammerDirectly());
        grab("Hammer");
        EXPECT_FLOAT_EQ(core::Alpha(w->get("PHammer")), 0.5f);
        moveTo(Vec3{1, 1, 0}, 2);
        Vec3 held = w->get("Hammer").position();
        w->get("PHammer").setPosition(held + c.ghost);
        frames(1); // one more drag call, the finger still
        EXPECT_EQ(has("Hammer"), !c.placed);
        if (has("Hammer")) {
            EXPECT_FLOAT_EQ(w->get("Hammer").component<DentRepairDrag>().distance,
                            c.ghost.length());
        }
        EXPECT_EQ(armed("PHammer"), c.placed);
        release();
        // Dropped short it goes home and the ghost hides; placed, it stays parked and shown.
        EXPECT_EQ(w->get("Hammer").localPosition(), c.placed ? core::kParkingSpot : kToolSpot);
        EXPECT_FLOAT_EQ(core::Alpha(w->get("PHammer")), c.placed ? 1 : 0);
    }
}

TEST_F(DentTest, WelderIsIssuedWithoutACheerAndTheHammerWithOne) {
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    size_t before = played();
    ASSERT_NO_FATAL_FAILURE(issue("WelderBtn", "Welder"));
    EXPECT_EQ(cheersSince(before), 0);
    ASSERT_NO_FATAL_FAILURE(weldDone());
    seconds(1.5);
    before = played();
    ASSERT_NO_FATAL_FAILURE(issue("HammerBtn", "Hammer"));
    EXPECT_EQ(cheersSince(before), 1);
}

// One tap runs the hammering once: a second tap finds the button disabled. One raise of
// hammerCheck fades child 0 of "Dents" only; the sprite keeps the value at or just below 0.
TEST_F(DentTest, PlacedHammerTappedTwiceFadesOnlyTheFirstDentOnce) {
    ASSERT_NO_FATAL_FAILURE(issueHammerDirectly());
    GameObject& second = w->engine->createObject("Dent2", &w->get("Dents"));
    second.addComponent<SpriteRenderer>().image = "dent_dent";
    frames(1);
    core::SetAlpha(w->get("PHammer"), 1);
    core::Arm("PHammer");
    Vec3 onGhost = ghost->position() + Vec3{0.7f, 0, 0};
    w->tap(onGhost);
    seconds(0.3);
    EXPECT_FALSE(ghost->component<core::TouchButton>().enabled());
    EXPECT_FLOAT_EQ(core::Alpha(dent(0)), 1); // striking starts half a second after the tap
    w->tap(onGhost);
    seconds(0.5);
    EXPECT_TRUE(DentRepairObj::hammerCheck);
    float fading = core::Alpha(dent(0));
    seconds(1);
    EXPECT_NEAR(fading - core::Alpha(dent(0)), 0.2f, 0.005f);
    ASSERT_TRUE(until([&] { return !DentRepairObj::hammerCheck; }, 6));
    float last = core::Alpha(dent(0));
    EXPECT_LE(last, 0.0f);
    EXPECT_GT(last, -0.01f);
    EXPECT_EQ(controller().h, 1);
    EXPECT_FLOAT_EQ(controller().val, 1);
    ASSERT_TRUE(until([&] { return !ghost->activeSelf(); }, 2));
    seconds(3);
    EXPECT_EQ(controller().h, 1);
    EXPECT_FLOAT_EQ(core::Alpha(dent(0)), last);
    EXPECT_FLOAT_EQ(core::Alpha(second), 1);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(DentTest, NextButtonStartsHalfASecondAfterNextIsSeen) {
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    DentRepairObj::next = true;
    frames(1);
    EXPECT_FALSE(DentRepairObj::next);
    seconds(0.48);
    EXPECT_FLOAT_EQ(w->get("NextBtn").localPosition().x, 8.5f);
    seconds(0.1);
    EXPECT_LT(w->get("NextBtn").localPosition().x, 8.5f);
    seconds(1);
    EXPECT_NEAR(w->get("NextBtn").localPosition().x, core::kNextX, 1e-3f);
    EXPECT_NEAR(w->get("NextBtn").localPosition().y, core::kNextY, 1e-3f);
}

// A finger already on the welder when it is issued holds it: the tool comes to the finger,
// draws on top, shows its target and goes home when the finger lifts.
TEST_F(DentTest, FingerAlreadyOnTheToolHoldsItOnceItIsIssued) {
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    w->tap("WelderBtn");
    seconds(0.8);
    ASSERT_FALSE(has("Welder"));
    press(welder->position() + Vec3{0.2f, 0.1f, 0});
    ASSERT_TRUE(until([&] { return has("Welder"); }, 1));
    moveTo(onCrack(), 30);
    Vec3 p = welder->position();
    EXPECT_NEAR(p.x, onCrack().x, 1e-3);
    EXPECT_NEAR(p.y, onCrack().y, 1e-3);
    EXPECT_TRUE(crack().activeSelf());
    EXPECT_LT(weld().val, 1);
    EXPECT_EQ(welder->component<SpriteRenderer>().sortingOrder, 50);
    release();
    EXPECT_EQ(welder->localPosition(), kToolSpot);
    EXPECT_FALSE(crack().activeSelf());
    EXPECT_EQ(welder->component<SpriteRenderer>().sortingOrder, 10);
}

} // namespace
