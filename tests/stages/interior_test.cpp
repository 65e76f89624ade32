// The interior stage, driven through the real scene file and prefabs, and the needle handler
// on small fixture scenes where the real one cannot show the fault.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/game.h"
#include "core/actions.h"
#include "core/effects/select_effect.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "stages/interior/interior_drag.h"
#include "stages/interior/interior_repair_obj.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::interior::InteriorDrag;
using stages::interior::InteriorRepairObj;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;
// The name must match the one given to addSceneFile and start, since both the registration and
// each visit look the scene up through it.
const char* kScene = "6Interiors Repair";

struct InteriorWorld : stagetest::StageWorld {
    InteriorWorld() {
        addSceneFile(kScene, "interior.json");
        addScene("6Paints", R"({"objects": [{"name": "PaintStage"}]})");
        // The hook captures this, so a world has to stay at one address once built; the fixtures
        // keep it behind a unique_ptr. Names are stored without target or argument.
        engine->onMessage = [this](const std::string&, const std::string&, const std::string& name,
                                   const MessageArg&) { messages.push_back(name); };
    }
    // Counts over the whole life of the world, because messages is not cleared when a scene starts
    // again.
    int sent(const std::string& name) const {
        return int(std::count(messages.begin(), messages.end(), name));
    }
    std::vector<std::string> messages;
};

// Keeps the last pointer position, so that release lifts the finger where it was rather than at a
// new point. It refers to the world without owning it: replacing the world means making a new
// Finger before the next touch.
struct Finger {
    coretest::CoreWorld& w;
    Vec3 at;
    void press(Vec3 p) {
        at = p;
        w.pointer(true, p);
        w.frame();
    }
    void grab(const std::string& tool) { press(w.get(tool).position()); }
    // The pointer jumps to p in one step and then stays there for the given frames, so nothing
    // between the old and new points is touched.
    void moveTo(Vec3 p, int frames = 1) {
        at = p;
        w.pointer(true, p);
        w.frames(frames);
    }
    void release() {
        w.pointer(false, at);
        w.frame();
    }
};

// Compares each channel, alpha included, within 1e-6, so float rounding does not count as a
// different colour.
bool sameColor(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f &&
           std::abs(a.b - b.b) < 1e-6f && std::abs(a.a - b.a) < 1e-6f;
}

struct InteriorTest : ::testing::Test {
    std::unique_ptr<InteriorWorld> w;
    std::unique_ptr<Finger> finger;

    void SetUp() override {
        core::GameManager::Instance() = core::GameManager{};
        // next and needleCheck are static and outlive a world, so they are cleared before each
        // test and again after it; otherwise one test's sewing would leak into the next.
        InteriorRepairObj::next = false;
        InteriorRepairObj::needleCheck = false;
        w = std::make_unique<InteriorWorld>();
        finger = std::make_unique<Finger>(Finger{*w, {}});
    }
    void TearDown() override {
        InteriorRepairObj::next = false;
        InteriorRepairObj::needleCheck = false;
    }
    void enter(int car = 0) {
        // The car is chosen before the scene starts, because the tint and the shown child of
        // "Cars" depend on it. Calling enter again in one test starts the scene afresh with
        // another car.
        core::GameManager::Instance().carNmbr = car;
        w->start(kScene);
        w->frame();
    }
    InteriorRepairObj& controller() {
        return w->get("InteriorRepairObj").component<InteriorRepairObj>();
    }
    Color color(const std::string& o) { return w->get(o).component<SpriteRenderer>().color; }
    Rect clip(const std::string& o) { return w->get(o).component<SpriteRenderer>().clip; }
    // Needs both the enabled button and its pulse, so a false result says only that at least one
    // of the two is gone.
    bool armed(const std::string& b) {
        GameObject& o = w->get(b);
        return o.component<core::TouchButton>().enabled() &&
               o.findComponent<core::ScaleBtnEffect>();
    }
    bool playing(const std::string& s) { return w->get(s).component<SoundSource>().isPlaying(); }
    // find returns null for a switched-off object, so the needle's first appearance marks the
    // moment it is issued. ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void untilNeedleIssued() {
        ASSERT_TRUE(w->until([&] { return w->engine->find("Needle") != nullptr; }, 5));
        w->frame();
    }
    // Needs the needle already issued. The move onto the ghost is what places it; the release
    // afterwards only lifts the finger for the coming tap.
    void placeNeedle() {
        finger->grab("Needle");
        finger->moveTo(w->get("PNeedle").position(), 2);
        finger->release();
        ASSERT_TRUE(armed("PNeedle"));
    }
};

TEST(InteriorSeatTint, Car1GetsBrownCar2Brown1OthersKeepTheScene) {
    const Color brown{0.5f, 0.3f, 0.2f, 1}, brown1{0.7f, 0.5f, 0.3f, 1};
    struct Case {
        int car;
        // Empty means no tint is expected and the scene's own colour stays.
        std::optional<Color> tint;
    };
    // Cars 3 and -1 lie on either side of the tinted range and check that unknown numbers give an
    // empty result rather than a default colour.
    for (const Case& c :
         {Case{0, {}}, Case{1, brown}, Case{2, brown1}, Case{3, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.car);
        auto got = stages::interior::SeatTint(c.car, brown, brown1);
        ASSERT_EQ(got.has_value(), c.tint.has_value());
        // An empty result has no value to compare, so the colour is read only when there is one.
        if (got) {
            EXPECT_TRUE(sameColor(*got, *c.tint));
        }
    }
}

// The stitching, the threads on the placed needle and on the tool: the tint reaches all three.
TEST_F(InteriorTest, TheSceneTintsTheStitchingAndBothThreadsByCar) {
    // Car 0 gets no tint, so the colour read after this visit is the one written in the scene.
    enter(0);
    const Color scene = color("Stitched");
    const Color brown = controller().brown, brown1 = controller().brown1;
    // If the scene's colour equalled either brown, the loop below would pass even with no tinting
    // at all.
    ASSERT_FALSE(sameColor(scene, brown));
    ASSERT_FALSE(sameColor(scene, brown1));
    for (auto [car, want] : {std::pair{0, scene}, {1, brown}, {2, brown1}}) {
        SCOPED_TRACE(car);
        enter(car);
        EXPECT_TRUE(w->get("Cars").child(car).activeSelf());
        EXPECT_TRUE(sameColor(color("Stitched"), want));
        EXPECT_TRUE(sameColor(controller().thread1->component<SpriteRenderer>().color, want));
        EXPECT_TRUE(sameColor(controller().thread2->component<SpriteRenderer>().color, want));
        // The torn seat must stay out of the tinting. This matters most for car 1, whose applied
        // tint is brown.
        EXPECT_FALSE(sameColor(color("SeatCrack"), brown));
    }
}

// Walks one visit from start to finish in order, each part relying on the state left by the one
// before: a failed drop, a placement, the tap, the sewing, the needle's departure and the change
// of scene.
TEST_F(InteriorTest, NeedleDroppedShortGoesHomeThenPlacedTappedSewnAndTheNextButtonComes) {
    enter();
    EXPECT_EQ(w->engine->find("LoadingOverlay"), nullptr);
    // The step counter stands at -1 until the needle is issued and is 0 from then on.
    EXPECT_EQ(controller().c, -1);
    ASSERT_NO_FATAL_FAILURE(untilNeedleIssued());
    EXPECT_EQ(controller().c, 0);
    EXPECT_NEAR(w->get("Cars").localPosition().x, -0.06f, 1e-4);
    EXPECT_FALSE(playing("CarSound"));
    GameObject& needle = w->get("Needle");
    GameObject& ghost = w->get("PNeedle");
    // Copied by value before the drag, since the needle's own position changes while it is held.
    const Vec3 home = needle.localPosition();
    EXPECT_NE(needle.findComponent<core::ScaleBtnEffect>(), nullptr);

    // Held: ghost half seen, tool drawn on top. Dropped 1.05 away: home again, ghost hidden.
    finger->grab("Needle");
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 0.5f);
    EXPECT_EQ(needle.component<SpriteRenderer>().sortingOrder, 50);
    // 1.05 is just over the one-unit placement limit, so the needle stays in hand for all three
    // frames.
    finger->moveTo(ghost.position() + Vec3{1.05f, 0, 0}, 3);
    EXPECT_NEAR(needle.component<InteriorDrag>().distance, 1.05f, 1e-3);
    finger->release();
    EXPECT_EQ(needle.localPosition(), home);
    EXPECT_EQ(needle.component<SpriteRenderer>().sortingOrder, 10);
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 0);
    EXPECT_FALSE(ghost.component<core::TouchButton>().enabled());

    // Placed: put away where it stands, the ghost becomes the pulsing button with its thread.
    finger->grab("Needle");
    // 0.9 is under the limit, and the needle is placed while the finger is still down; no release
    // is needed.
    finger->moveTo(ghost.position() + Vec3{0.9f, 0, 0});
    EXPECT_FALSE(needle.activeSelf());
    EXPECT_EQ(needle.findComponent<InteriorDrag>(), nullptr);
    EXPECT_EQ(needle.findComponent<BoxCollider>(), nullptr);
    // The needle is not snapped to the ghost: it is switched off 0.9 to the side, and the ghost
    // takes over as the visible needle.
    EXPECT_NEAR(needle.position().x, ghost.position().x + 0.9f, 1e-3);
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 1);
    EXPECT_TRUE(ghost.child(0).activeSelf());
    EXPECT_TRUE(armed("PNeedle"));
    EXPECT_TRUE(playing("ParSound"));
    finger->release();
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 1); // no release reaches a placed tool

    // Tapped: the sewing starts; a second tap while it runs reaches nobody.
    EXPECT_FALSE(InteriorRepairObj::needleCheck);
    w->tap("PNeedle");
    ASSERT_TRUE(w->until([] { return InteriorRepairObj::needleCheck; }, 1));
    EXPECT_TRUE(playing("StichSound"));
    EXPECT_FALSE(armed("PNeedle"));
    // This second and the one after the extra tap are sewing time already spent before the clock
    // is read below.
    w->seconds(1);
    w->tap(ghost.position());
    w->seconds(1);
    EXPECT_EQ(w->sent("NeedleClick"), 1);

    // About 14.3 s of sewing, then the sound stops, the small needle is gone and the needle
    // leaves the seat for the pincushion.
    const double began = w->engine->time();
    ASSERT_TRUE(w->until([] { return !InteriorRepairObj::needleCheck; }, 15));
    // Clearing the clip from 1 at 0.07 a second takes 1 / 0.07 = 14.29 s. Less two frames and the
    // 2 s already waited, about 12.25 s remain.
    EXPECT_NEAR(w->engine->time() - began, 1 / 0.07 - 2.0 / 60 - 2, 0.1);
    EXPECT_FALSE(playing("StichSound"));
    EXPECT_EQ(w->engine->find("NeedleP"), nullptr);
    // Both points are copied now because the ghost starts moving as soon as the sewing ends.
    const Vec3 onTheSeat = ghost.position(), rest = w->get("NeedleRest").position();
    // The next button starts 0.6 s after the flag is seen.
    w->seconds(0.3);
    EXPECT_LT(ghost.position().y, onTheSeat.y - 1);
    // The button's place off to the side, taken before its delay is over, so the checks below can
    // tell waiting from moving.
    const float out = w->get("NextBtn").localPosition().x;
    w->seconds(0.28); // 0.58 s after the flag
    EXPECT_FLOAT_EQ(w->get("NextBtn").localPosition().x, out);
    // This brings the total to 0.65 s, so together with the check at 0.58 s the start is pinned to
    // either side of 0.6 s.
    w->seconds(0.07);
    EXPECT_LT(w->get("NextBtn").localPosition().x, out);
    ASSERT_TRUE(w->until(
        [&] { return std::abs(w->get("NextBtn").localPosition().x - core::kNextX) < 1e-3f; }, 2));
    // The flag has been taken back by the time the button arrives, so it cannot bring the button
    // in a second time.
    EXPECT_FALSE(InteriorRepairObj::next);
    EXPECT_NEAR(ghost.position().x, rest.x, 1e-3f);
    EXPECT_NEAR(ghost.position().y, rest.y, 1e-3f);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    w->seconds(0.5);
    w->tap("NextBtn");
    w->frames(30);
    EXPECT_EQ(w->engine->sceneName(), "6Paints");
}

// Every sewing frame sets both clips from the same value; the frame that ends it touches neither.
// Home while sewing leaves needleCheck raised: the next visit's seat waits for its own needle.
TEST_F(InteriorTest, AVisitLeftWhileSewingLeavesTheNextSeatTorn) {
    // Raised after SetUp cleared it and before the scene starts, just as an abandoned visit would
    // leave it.
    InteriorRepairObj::needleCheck = true;
    enter();
    // Had the stale flag started the sewing, 3 s at 0.07 a second would have taken 0.21 off and
    // left clipVal near 0.79 instead of 1.
    w->seconds(3);
    EXPECT_FLOAT_EQ(controller().clipVal, 1);
    EXPECT_FLOAT_EQ(clip("SeatCrack").w, 1);
    EXPECT_FALSE(InteriorRepairObj::next);
}

// Follows clipVal frame by frame through one whole sewing, comparing each value with the last and
// both sprite clips with it.
TEST_F(InteriorTest, ClipValDrivesBothClipsInStepAndTheLastFrameLeavesThem) {
    enter();
    ASSERT_NO_FATAL_FAILURE(untilNeedleIssued());
    EXPECT_FLOAT_EQ(controller().clipVal, 1);
    EXPECT_FLOAT_EQ(clip("Stitched").x, 1); // nothing stitched before the tap
    ASSERT_NO_FATAL_FAILURE(placeNeedle());
    w->tap("PNeedle");
    ASSERT_TRUE(w->until([] { return InteriorRepairObj::needleCheck; }, 1));
    float last = controller().clipVal;
    int frames = 0;
    // 960 frames are 16 s, longer than the 14.3 s of sewing, so the cap only ends the loop if the
    // flag is stuck.
    while (InteriorRepairObj::needleCheck && frames < 60 * 16) {
        w->frame();
        ++frames;
        float v = controller().clipVal;
        if (!InteriorRepairObj::needleCheck) {
            EXPECT_FLOAT_EQ(v, last); // the end frame takes nothing more off
            break;
        }
        // One frame at 60 a second takes off 0.07 / 60, about 0.00117.
        ASSERT_NEAR(last - v, 0.07f / 60, 1e-6f);
        // The crack is shown from 0 to v and the seam from v onwards, so they meet without gap or
        // overlap. At v = 0.25 the crack keeps its first quarter and the seam covers the rest.
        Rect crack = clip("SeatCrack"), seam = clip("Stitched");
        ASSERT_FLOAT_EQ(crack.x, 0);
        ASSERT_FLOAT_EQ(crack.w, v);
        ASSERT_FLOAT_EQ(crack.h, 1);
        ASSERT_FLOAT_EQ(seam.x, v);
        ASSERT_FLOAT_EQ(seam.w, 1);
        last = v;
    }
    ASSERT_FALSE(InteriorRepairObj::needleCheck);
    // The value is cut before the end is noticed, so it finishes at or just below zero by less
    // than one step: 858 steps take off 1.001, leaving about -0.001.
    EXPECT_LE(last, 0);
    EXPECT_GT(last, -0.07f / 60);
    EXPECT_FLOAT_EQ(clip("SeatCrack").w, last);
    EXPECT_FLOAT_EQ(clip("Stitched").x, last);
    w->seconds(1);
    EXPECT_FLOAT_EQ(controller().clipVal, last);
    EXPECT_FLOAT_EQ(clip("SeatCrack").w, last);
}

// The needle handler on a bare bench: a tool, its ghost, the gun's indicators and sounds.
const char* kBench = R"({"objects": [
  {"prefab": "camera"},
  {"prefab": "final_particles"}, {"prefab": "task_sounds"},
  {"name": "ParSound", "components": [{"type": "SoundSource", "clip": "celebrate"}]},
  {"name": "TouchSound", "components": [{"type": "SoundSource", "clip": "touch"}]},
  {"name": "SoldSound", "components": [{"type": "SoundSource", "clip": "sparks", "loop": true}]},
  {"name": "Indicators", "children": [{"name": "Hand"}, {"name": "Glow"}]},
  {"name": "Bench"},
  {"name": "TOOL", "position": [3, -1, 0], "components": [
    {"type": "SpriteRenderer", "image": "white", "sortingOrder": 10},
    {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "selectEffect"}],
   "children": [{"name": "Flame"}]},
  {"name": "PTOOL", "position": [-2, 0.5, 0], "components": [
    {"type": "SpriteRenderer", "image": "white", "color": [1, 1, 1, 0]},
    {"type": "TouchButton", "enabled": false, "targetObject": "Bench"}],
   "children": [{"name": "Shown", "active": false}]}
]})";

// Builds a small scene around one named tool and its ghost, then adds the drag handler by hand, so
// each test controls when it arrives.
struct BenchTest : ::testing::Test {
    std::unique_ptr<InteriorWorld> w;
    std::unique_ptr<Finger> finger;
    void open(const std::string& tool, float targetZ = 0) {
        // A fresh world for each call lets tests loop over cases. The old finger still refers to
        // the destroyed world until it is replaced at the end of open.
        w = std::make_unique<InteriorWorld>();
        std::string json = kBench;
        // Also turns "PTOOL" into the ghost's name, such as "PNeedle". The loop ends because no
        // tool name used here contains "TOOL".
        for (size_t at; (at = json.find("TOOL")) != std::string::npos;)
            json.replace(at, 4, tool);
        w->addScene("Bench", json);
        w->start("Bench");
        // The ghost is moved before the handler is added, so the handler's first frame already
        // sees the final depth.
        w->get("P" + tool).setLocalPosition({-2, 0.5f, targetZ});
        w->get(tool).addComponent<InteriorDrag>();
        w->frame();
        finger = std::make_unique<Finger>(Finger{*w, {}});
    }
};

// The tool is held at z 0, so a ghost further back needs the tool closer in x and y.
TEST_F(BenchTest, PlacementIsUnderOneUnitMeasuredInThreeDimensions) {
    struct Case {
        float targetZ, dx;
        bool placed;
    };
    // At depth 0.6, dx 0.79 gives a distance of 0.992 and is placed, while 0.81 gives 1.008 and is
    // not. A flat measure would accept both. The negative depth shows that the side does not
    // matter.
    for (const Case& c : {Case{0, 0.99f, true}, Case{0, 1.01f, false}, Case{0.6f, 0.79f, true},
                          Case{0.6f, 0.81f, false}, Case{-0.6f, 0.81f, false}}) {
        SCOPED_TRACE(testing::Message() << "z " << c.targetZ << " dx " << c.dx);
        open("Needle", c.targetZ);
        GameObject& tool = w->get("Needle");
        GameObject& ghost = w->get("PNeedle");
        finger->grab("Needle");
        // Subtracting targetZ cancels the ghost's depth, so the finger stays at z 0.
        finger->moveTo(ghost.position() + Vec3{c.dx, 0, -c.targetZ});
        EXPECT_EQ(tool.activeSelf(), !c.placed);
        EXPECT_EQ(ghost.child(0).activeSelf(), c.placed);
        EXPECT_EQ(ghost.component<core::TouchButton>().enabled(), c.placed);
        EXPECT_FLOAT_EQ(core::Alpha(ghost), c.placed ? 1.0f : 0.5f);
        finger->release();
        EXPECT_FLOAT_EQ(core::Alpha(ghost), c.placed ? 1.0f : 0.0f);
        if (c.placed) {
            EXPECT_EQ(w->engine->find("Needle"), nullptr);
        } else {
            EXPECT_EQ(tool.localPosition(), (Vec3{3, -1, 0}));
        }
    }
}

// Letting go of the gun switches off its flame, the second indicator and the sound, whether
// or not they were on, and leaves its ghost half seen.
TEST_F(BenchTest, SoldGunReleaseSwitchesItsThreeThingsOff) {
    // The off case checks that switching off things that are already off raises no errors and
    // switches nothing on.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        open("SoldGun");
        GameObject& gun = w->get("SoldGun");
        GameObject& glow = w->get("Indicators").child(1);
        gun.child(0).setActive(on);
        glow.setActive(on);
        // The clip loops, so silence after the release means it was stopped and did not simply run
        // out.
        if (on) core::PlaySound("SoldSound");
        finger->grab("SoldGun");
        // This is over three units from the ghost, so the release is a plain letting go and not a
        // placement.
        finger->moveTo({1, -1, 0}, 3);
        finger->release();
        EXPECT_FALSE(gun.child(0).activeSelf());
        EXPECT_FALSE(glow.activeSelf());
        EXPECT_TRUE(w->get("Indicators").child(0).activeSelf());
        EXPECT_FALSE(w->get("SoldSound").component<SoundSource>().isPlaying());
        EXPECT_FLOAT_EQ(core::Alpha(w->get("PSoldGun")), 0.5f);
        EXPECT_EQ(gun.localPosition(), (Vec3{3, -1, 0}));
        EXPECT_TRUE(w->errors.empty()) << w->errors.front();
    }
}

// Both put-aways drop the handler, the pulse placed by the scene and the collider; only the
// second keeps the tool on, at home and still.
TEST_F(BenchTest, PutAwayVariants) {
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        open("Needle");
        GameObject& tool = w->get("Needle");
        finger->grab("Needle");
        finger->moveTo({1, -1.5f, 0}, 2);
        // The handler is removed by either call, so this reference must not be used after the next
        // line.
        auto& drag = tool.component<InteriorDrag>();
        second ? drag.OnEnableFalse2() : drag.OnEnableFalse();
        // The checks come after a full frame, once the removals have taken effect.
        w->frame();
        EXPECT_EQ(tool.findComponent<InteriorDrag>(), nullptr);
        EXPECT_EQ(tool.findComponent<core::selectEffect>(), nullptr);
        EXPECT_EQ(tool.findComponent<BoxCollider>(), nullptr);
        // Holding a tool raises its order to 50, so 10 here shows that putting it away mid-drag
        // restores the drawing order too.
        EXPECT_EQ(tool.component<SpriteRenderer>().sortingOrder, 10);
        EXPECT_EQ(tool.activeSelf(), second);
        // The first variant leaves the tool where the finger held it; the second sends it back to
        // its scene position.
        EXPECT_EQ(tool.localPosition(), (second ? Vec3{3, -1, 0} : Vec3{1, -1.5f, 0}));
        // Reads as "if second, then no tween is running"; the first variant is not checked.
        EXPECT_TRUE(!second || !w->engine->tweens().running(tool));
        finger->release();
    }
}

// A finger that was already on the tool when the handler came is followed at once.
TEST_F(BenchTest, FingerDownBeforeTheHandlerCameIsFollowed) {
    // The scene is built by hand because open would add the handler before the finger could go
    // down.
    w = std::make_unique<InteriorWorld>();
    std::string json = kBench;
    for (size_t at; (at = json.find("TOOL")) != std::string::npos;)
        json.replace(at, 4, "Needle");
    w->addScene("Bench", json);
    w->start("Bench");
    w->frame();
    finger = std::make_unique<Finger>(Finger{*w, {}});
    // The collider is one unit wide around x 3, so 3.2 lands on the tool but off its centre.
    finger->press({3.2f, -1, 0});
    w->get("Needle").addComponent<InteriorDrag>();
    // Three units from the ghost, so following the finger does not end in a placement.
    finger->moveTo({1, 0.5f, 0}, 3);
    // The tool's centre goes to the finger itself: the 0.2 offset of the press is not kept, or x
    // would be 0.8.
    EXPECT_NEAR(w->get("Needle").position().x, 1, 1e-3);
    finger->release();
    EXPECT_EQ(w->get("Needle").localPosition(), (Vec3{3, -1, 0}));
}

} // namespace
