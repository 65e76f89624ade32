// The puncture stage, driven through the real scene file and prefabs, and the wheel spinners.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/game.h"
#include "core/actions.h"
#include "core/ads_service.h"
#include "core/effects/select_effect.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "stages/tyre/heater_col.h"
#include "stages/tyre/register.h"
#include "stages/tyre/repair_tyre_obj.h"
#include "stages/tyre/tyre_drag.h"
#include "stages/tyre/tyre_repair_obj.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::tyre::heaterCol;
using stages::tyre::RepairTyreObj;
using stages::tyre::TyreDrag;
using stages::tyre::TyreRepairObj;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;

using coretest::CountingAds;

struct TyreWorld : stagetest::StageWorld {
    TyreWorld() {
        addSceneFile("8TyreRepair", "tyre.json");
        addScene("6Interiors Repair", R"({"objects": [{"name": "InteriorStage"}]})");
    }
};

struct TyreTest : ::testing::Test {
    std::unique_ptr<TyreWorld> w;
    CountingAds ads;
    Vec3 finger;
    double dt = 1.0 / 60;

    void SetUp() override {
        core::GameManager::Instance() = core::GameManager{};
        core::adsInstance() = &ads;
        RepairTyreObj::next = false;
        w = std::make_unique<TyreWorld>();
        w->start("8TyreRepair");
        frame();
    }
    void TearDown() override { core::adsInstance() = nullptr; }

    void frame() { w->engine->runFrame(dt, dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void seconds(double s) { frames(int(std::lround(s / dt))); }
    bool until(const std::function<bool()>& done, double limit) {
        for (int i = 0; i < int(limit / dt); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // Any object by path, active or not.
    GameObject& obj(const std::string& path) {
        GameObject* found = nullptr;
        w->engine->forEachObject([&](GameObject& o) {
            if (!found && o.path() == path) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    GameObject& board() { return obj("TyreRepair"); }
    GameObject& tool(const std::string& name) { return obj("TyreRepair/" + name); }
    GameObject& plier() { return tool("PPlair"); }
    GameObject& patch() { return tool("PPuncture"); }
    TyreRepairObj& tools() { return board().component<TyreRepairObj>(); }
    bool has(const std::string& name) { return tool(name).findComponent<TyreDrag>() != nullptr; }
    bool playing(const std::string& sound) {
        return w->get(sound).component<SoundSource>().isPlaying();
    }
    size_t plays(const std::string& prefix) {
        size_t n = 0;
        for (auto& p : w->engine->sound().history)
            n += p.object.rfind(prefix, 0) == 0;
        return n;
    }
    size_t cheers() { return plays("TaskSounds/"); }
    float alpha(GameObject& o) { return core::Alpha(o); }
    bool near(Vec3 a, Vec3 b, float tol = 1e-3f) { return (a - b).length() < tol; }

    // The finger.
    void press(Vec3 at) {
        finger = at;
        w->pointer(true, at);
        frame();
    }
    void moveTo(Vec3 at, int frames = 1) {
        finger = at;
        w->pointer(true, at);
        this->frames(frames);
    }
    void release() {
        w->pointer(false, finger);
        frame();
    }
    void tap(GameObject& o) {
        press(o.position());
        release();
    }
    // Grabs the tool at its centre and slides it to `to` in small steps, still held.
    void slide(const std::string& name, Vec3 to, int steps = 20) {
        Vec3 from = tool(name).position();
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (float(i) / float(steps)));
    }

    // The stage's steps, as a child plays them.
    void waitForPlier() {
        ASSERT_TRUE(until([&] { return has("Plair"); }, 8));
    }
    void placePlier() {
        slide("Plair", plier().position());
        release();
        ASSERT_TRUE(plier().component<core::TouchButton>().enabled());
    }
    // Both taps, the second once the button is armed again: the patch comes.
    void pullNail() {
        tap(plier());
        ASSERT_TRUE(until([&] { return !obj("TyreRepair/Nail").activeSelf(); }, 2));
        ASSERT_TRUE(until([&] { return plier().component<core::TouchButton>().enabled(); }, 2));
        tap(plier());
        ASSERT_TRUE(until([&] { return has("Puncture"); }, 2));
    }
    void placePatch() {
        slide("Puncture", patch().position());
        release();
        ASSERT_TRUE(has("Gun"));
    }
    void toGun() {
        ASSERT_NO_FATAL_FAILURE(waitForPlier());
        ASSERT_NO_FATAL_FAILURE(placePlier());
        ASSERT_NO_FATAL_FAILURE(pullNail());
        ASSERT_NO_FATAL_FAILURE(placePatch());
        frame();
    }
    // Where the gun goes to blow the end of its jet on `at`.
    Vec3 aim(Vec3 at) { return at - (tool("Gun/JetEnd").position() - tool("Gun").position()); }
    // The gun held with its jet's end on `at` for `s` seconds, then let go.
    void heat(Vec3 at, double s) {
        press(tool("Gun").position());
        moveTo(aim(at));
        seconds(s);
        release();
    }
    float v() { return tool("Gun/JetEnd").component<heaterCol>().v; }
};

TEST_F(TyreTest, BoardScalesInOnArrivalAndIssuesThePlierNineTenthsOfASecondLater) {
    EXPECT_FALSE(board().activeSelf());
    EXPECT_FALSE(tools().enabled());
    EXPECT_TRUE(playing("CarSound"));
    GameObject& cars = w->get("Cars");
    ASSERT_TRUE(until([&] { return !w->engine->tweens().running(cars); }, 5)); // CompCar ran
    EXPECT_NEAR(cars.localPosition().x, -0.06f, 1e-4);
    EXPECT_FALSE(playing("CarSound"));
    EXPECT_FALSE(board().activeSelf()); // BoardClick waits a frame
    frame();
    ASSERT_TRUE(board().activeSelf());
    seconds(0.25);
    EXPECT_NEAR(board().localScale().x, 1, 1e-4);
    EXPECT_NEAR(board().localScale().y, 1, 1e-4);

    // The board controller stays off and nothing is issued until 0.9 s after the board came.
    seconds(0.6);
    EXPECT_FALSE(tools().enabled());
    EXPECT_FALSE(tool("Plair").activeSelf());
    ASSERT_TRUE(until([&] { return tool("Plair").activeSelf(); }, 0.1));
    EXPECT_TRUE(tools().enabled());
    EXPECT_EQ(tools().c, 0);
    EXPECT_TRUE(has("Plair"));
    EXPECT_TRUE(tool("Plair").findComponent<core::ScaleBtnEffect>());
    EXPECT_FALSE(tool("Puncture").activeSelf());
    EXPECT_EQ(cheers(), 0u);

    // The overlay went its way meanwhile, without an advert.
    EXPECT_FALSE(obj("LoadingOverlay").activeSelf());
    EXPECT_EQ(w->count("in else"), 1);
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(TyreTest, PlacedPlierGripsOnTheFirstTapAndTakesTheNailAwayOnTheSecond) {
    ASSERT_NO_FATAL_FAILURE(waitForPlier());
    ASSERT_NO_FATAL_FAILURE(placePlier());
    EXPECT_FALSE(tool("Plair").activeSelf());
    EXPECT_FLOAT_EQ(alpha(plier()), 1);
    GameObject& jaw = plier().child(0);
    ASSERT_TRUE(jaw.activeSelf());
    EXPECT_NEAR(jaw.localEuler().z, -21, 1e-4);
    Vec3 placed = plier().localPosition();

    // First tap: the jaw closes at 47 degrees a second; the nail comes out 0.45 s in.
    tap(plier());
    ASSERT_TRUE(until([&] { return !plier().component<core::TouchButton>().enabled(); }, 0.3));
    EXPECT_FALSE(plier().findComponent<core::ScaleBtnEffect>());
    seconds(0.2);
    EXPECT_NEAR(jaw.localEuler().z, -21 + 47 * 0.2, 1.0);
    seconds(0.2);
    EXPECT_TRUE(obj("TyreRepair/Nail").activeSelf());
    ASSERT_TRUE(until([&] { return !obj("TyreRepair/Nail").activeSelf(); }, 0.1));
    EXPECT_TRUE(plier().child(1).activeSelf());
    EXPECT_NEAR(jaw.localEuler().z, 0, 1e-4);

    // A tap while it works is not delivered: no second branch, no extra wait.
    tap(plier());
    seconds(0.5);
    EXPECT_FALSE(plier().component<core::TouchButton>().enabled());
    EXPECT_TRUE(tools().plaier);
    ASSERT_TRUE(until([&] { return plier().component<core::TouchButton>().enabled(); }, 0.25));
    EXPECT_FALSE(tools().plaier);
    EXPECT_TRUE(plier().findComponent<core::ScaleBtnEffect>());
    EXPECT_TRUE(near(plier().localPosition(), placed));
    EXPECT_EQ(tools().c, 0);

    // Second tap: it slides out at 5 a second and the patch is issued 0.4 s later.
    tap(plier());
    ASSERT_TRUE(until([&] { return !plier().component<core::TouchButton>().enabled(); }, 0.3));
    seconds(0.35);
    EXPECT_EQ(tools().c, 0);
    ASSERT_TRUE(until([&] { return has("Puncture"); }, 0.1));
    EXPECT_EQ(tools().c, 1);
    EXPECT_NEAR((plier().localPosition() - placed).length(), 5 * 0.4f, 0.1f);
    seconds(1.5);
    EXPECT_TRUE(near(plier().localPosition(), {7.7f, -1.97f, 0}));
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// Each Adding celebrates; the first plays no cheer, the next two do; "hole" goes exactly when
// the third tool, the gun, is issued.
TEST_F(TyreTest, ToolsComeInOrderWithCheersFromTheSecondAndTheHoleGoesWithTheGun) {
    GameObject& hole = obj("TyreRepair/hole");
    ASSERT_NO_FATAL_FAILURE(waitForPlier());
    size_t parties = plays("ParSound");
    EXPECT_EQ(cheers(), 0u);
    EXPECT_TRUE(hole.activeSelf());

    ASSERT_NO_FATAL_FAILURE(placePlier());
    ASSERT_NO_FATAL_FAILURE(pullNail());
    EXPECT_EQ(cheers(), 1u);
    EXPECT_EQ(plays("ParSound"), parties + 1);
    EXPECT_TRUE(hole.activeSelf());

    // Touching the patch shows its ghost; the hole stays until the patch is down.
    press(tool("Puncture").position());
    EXPECT_FLOAT_EQ(alpha(patch()), 0.5f);
    EXPECT_TRUE(hole.activeSelf());
    release();
    EXPECT_FLOAT_EQ(alpha(patch()), 0);
    EXPECT_TRUE(hole.activeSelf());
    EXPECT_FALSE(tool("Gun").activeSelf());

    Vec3 to = patch().position();
    Vec3 from = tool("Puncture").position();
    press(from);
    for (int i = 1; tool("Puncture").activeSelf(); ++i) {
        ASSERT_LT(i, 40);
        EXPECT_TRUE(hole.activeSelf());
        EXPECT_FALSE(tool("Gun").activeSelf());
        moveTo(from + (to - from) * (float(i) / 30));
    }
    EXPECT_FALSE(hole.activeSelf()); // the frame the patch went down
    EXPECT_TRUE(tool("Gun").activeSelf());
    EXPECT_EQ(tools().c, 2);
    EXPECT_EQ(cheers(), 2u);
    EXPECT_EQ(plays("ParSound"), parties + 2);
    EXPECT_FLOAT_EQ(alpha(patch()), 1);
    EXPECT_TRUE(patch().component<BoxCollider>().enabled());
    release();
    EXPECT_FLOAT_EQ(alpha(patch()), 1); // no release step for a placed tool
}

// Placed within half a unit (in three dimensions) or with the plier's middle over its ghost's
// picture (1.8 x 0.8), whatever the ghost's depth: what a child sees as on target.
TEST_F(TyreTest, ToolsArePlacedOnTheirGhostsPictureOrWithinHalfAUnit) {
    struct Case {
        float short_, depth; // how far short in x the tool stops; the ghost's depth
        bool placed;
    };
    const Case cases[] = {
        {0.45f, 0, true},    {0.85f, 0, true},     {0.95f, 0, false},
        {0.35f, 0.4f, true}, {0.95f, 0.4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.short_ << " short, ghost at depth " << c.depth);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(waitForPlier());
        GameObject& ghost = plier();
        ghost.setLocalPosition(ghost.localPosition() + Vec3{0, 0, c.depth});
        Vec3 home = tool("Plair").localPosition();
        // Added by a scene to some tools; the put-away removes it.
        tool("Plair").addComponent<core::selectEffect>();
        slide("Plair", ghost.position() - Vec3{c.short_, 0, ghost.position().z});
        auto* drag = tool("Plair").findComponent<TyreDrag>();
        if (drag) {
            EXPECT_NEAR(drag->distance, std::hypot(c.short_, c.depth), 1e-3);
        }
        EXPECT_EQ(ghost.component<core::TouchButton>().enabled(), c.placed);
        EXPECT_FLOAT_EQ(alpha(ghost), c.placed ? 1 : 0.5f);
        release();
        GameObject& t = tool("Plair");
        EXPECT_TRUE(near(t.localPosition(), home));
        EXPECT_FLOAT_EQ(alpha(ghost), c.placed ? 1 : 0);
        EXPECT_EQ(ghost.child(0).activeSelf(), c.placed);
        EXPECT_EQ(t.activeSelf(), !c.placed);
        EXPECT_EQ(t.findComponent<TyreDrag>() != nullptr, !c.placed);
        EXPECT_EQ(t.findComponent<BoxCollider>() != nullptr, !c.placed);
        EXPECT_EQ(t.findComponent<core::selectEffect>() != nullptr, !c.placed);
        EXPECT_EQ(t.component<SpriteRenderer>().sortingOrder, 22);
    }
}

TEST_F(TyreTest, GrabbedToolKeepsItsOffsetAndComesHomeOnRelease) {
    ASSERT_NO_FATAL_FAILURE(waitForPlier());
    GameObject& t = tool("Plair");
    Vec3 home = t.localPosition();
    size_t touches = plays("TouchSound");
    press(t.position() + Vec3{0.3f, 0.1f, 0});
    EXPECT_EQ(t.component<SpriteRenderer>().sortingOrder, 50);
    EXPECT_EQ(plays("TouchSound"), touches + 1);
    EXPECT_FLOAT_EQ(alpha(w->get("arrow")), 0); // the hint is the gun's only
    moveTo({0.3f, -2.0f, 0}, 3);
    EXPECT_TRUE(near(t.position(), {0, -2.1f, 0}));
    release();
    EXPECT_TRUE(near(t.localPosition(), home));
    EXPECT_EQ(t.component<SpriteRenderer>().sortingOrder, 22);
    EXPECT_FLOAT_EQ(alpha(plier()), 0);
}

// A finger already on the tool when the handler comes drags it with no offset; one pressed in
// the very frame after Adding, before the handler's start, still finds the issued spot as home.
TEST_F(TyreTest, FingerDownBeforeTheHandlerDragsTheToolAndHomeIsTheIssuedSpot) {
    ASSERT_NO_FATAL_FAILURE(waitForPlier());
    GameObject& gun = tool("Gun");
    gun.setActive(true);
    Vec3 home = gun.localPosition();
    press(gun.position() + Vec3{0.2f, 0.1f, 0});
    gun.addComponent<TyreDrag>();
    moveTo({0, -1.5f, 0}, 2);
    EXPECT_TRUE(near(gun.position(), {0, -1.5f, 0}));
    release();
    EXPECT_TRUE(near(gun.localPosition(), home));

    w->engine->sendMessage(board(), "Adding", MessageArg::none(), "test"); // the patch
    Vec3 issued = tool("Puncture").localPosition();
    press(tool("Puncture").position());
    moveTo({0, 0, 0}, 3);
    release();
    EXPECT_TRUE(near(tool("Puncture").localPosition(), issued));
}

TEST_F(TyreTest, GunOffThePatchOnlySteams) {
    ASSERT_NO_FATAL_FAILURE(toGun());
    GameObject& gun = tool("Gun");
    Vec3 home = gun.localPosition();
    press(gun.position());
    EXPECT_TRUE(gun.child(1).activeSelf());
    EXPECT_TRUE(playing("SteamSound"));
    EXPECT_FLOAT_EQ(alpha(w->get("arrow")), 1);
    moveTo({0, -1.5f, 0});
    seconds(1);
    EXPECT_FLOAT_EQ(v(), 1);
    EXPECT_FLOAT_EQ(alpha(patch()), 1);
    EXPECT_TRUE(playing("SteamSound"));
    release();
    EXPECT_FALSE(gun.child(1).activeSelf());
    EXPECT_FALSE(playing("SteamSound"));
    EXPECT_FLOAT_EQ(alpha(w->get("arrow")), 0);
    EXPECT_TRUE(near(gun.localPosition(), home));
    EXPECT_TRUE(gun.findComponent<TyreDrag>());
}

// The patch melts by 0.15 a second of contact, counted per physics step: the holds add up,
// and the frame rate changes nothing.
class TyreHeatTest : public TyreTest, public ::testing::WithParamInterface<int> {};

TEST_P(TyreHeatTest, HeatingOverSeveralHoldsAddsUpAtAnyFrameRate) {
    dt = 1.0 / GetParam();
    ASSERT_NO_FATAL_FAILURE(toGun());
    Vec3 on = patch().position();
    heat(on, 2);
    EXPECT_NEAR(v(), 1 - 0.15f * 2, 0.01f);
    EXPECT_NEAR(alpha(patch()), v(), 1e-6f);
    float kept = v();
    seconds(1); // let go: nothing fades
    EXPECT_FLOAT_EQ(v(), kept);
    heat(on, 1.5);
    EXPECT_NEAR(v(), 1 - 0.15f * 3.5f, 0.015f);
    EXPECT_FALSE(w->engine->tweens().running(w->get("NextBtn")));

    // The rest: about 6.7 s of contact in all before the next button is sent for.
    double contact = 3.5;
    press(tool("Gun").position());
    moveTo(aim(on));
    while (!w->engine->tweens().running(w->get("NextBtn"))) {
        ASSERT_LT(contact, 8);
        frame();
        contact += dt;
    }
    EXPECT_NEAR(contact, 1 / 0.15, 0.06);
    release();
}

// The gun held on past the seal: the board's one scale-out runs its spring at any frame rate
// (a new one each physics step would hold it still, or cut it short).
TEST_P(TyreHeatTest, TheBoardScalesOutOnceWhileTheGunIsHeldOnTheSealedPatch) {
    dt = 1.0 / GetParam();
    ASSERT_NO_FATAL_FAILURE(toGun());
    press(tool("Gun").position());
    moveTo(aim(patch().position()));
    ASSERT_TRUE(until([&] { return w->engine->tweens().running(board()); }, 8));
    const float duration = std::sqrt(2.0f) / 2.5f; // from (1, 1) to (0, 0) at speed 2.5
    for (int k = 1; k * dt <= 0.3; ++k) {
        moveTo(aim(patch().position()));
        float shown = 1 - eng::ease(eng::Ease::spring, float(k * dt) / duration);
        ASSERT_NEAR(board().localScale().x, shown, 0.01f) << k << " frames after the seal";
    }
    release();
}

INSTANTIATE_TEST_SUITE_P(Tyre, TyreHeatTest, ::testing::Values(30, 60, 144));

// Held on the sealed patch, the gun raises `next` on every physics step until it is switched
// off 0.5 s later: the button's tween and the celebration restart each time, yet one button
// ends at its place and nothing goes wrong.
TEST_F(TyreTest, GunHeldOnTheSealedPatchUntilItIsSwitchedOff) {
    ASSERT_NO_FATAL_FAILURE(toGun());
    GameObject& gun = tool("Gun");
    GameObject& next = w->get("NextBtn");
    press(gun.position());
    moveTo(aim(patch().position()));
    ASSERT_TRUE(until([&] { return w->engine->tweens().running(next); }, 8));
    size_t parties = plays("ParSound"), cheered = cheers();
    EXPECT_FALSE(playing("SteamSound"));
    EXPECT_FLOAT_EQ(alpha(w->get("arrow")), 0);
    double held = 0;
    while (gun.activeSelf()) {
        ASSERT_LT(held, 1);
        moveTo(aim(patch().position()));
        held += dt;
    }
    EXPECT_NEAR(held, 0.5, 0.04);
    EXPECT_FALSE(board().activeSelf());
    EXPECT_GE(plays("ParSound") - parties, 20u); // a celebration on (nearly) every frame
    EXPECT_EQ(cheers() - cheered, plays("ParSound") - parties);
    release();
    EXPECT_FALSE(RepairTyreObj::next);

    // The last restart came with the switch-off: a second's delay, then the spring in.
    seconds(0.9);
    EXPECT_FLOAT_EQ(next.localPosition().x, 8.5f);
    seconds(1.2);
    EXPECT_TRUE(near(next.localPosition(), {core::kNextX, core::kNextY, 0}));
    seconds(2);
    EXPECT_TRUE(near(next.localPosition(), {core::kNextX, core::kNextY, 0}));
    int buttons = 0;
    w->engine->forEachObject([&](GameObject& o) { buttons += o.name() == "NextBtn"; });
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    tap(next);
    frames(30);
    EXPECT_EQ(w->engine->sceneName(), "6Interiors Repair");
}

// The selected car's wheels turn while the car drives in and stop when it has arrived.
TEST_F(TyreTest, EveryCarsWheelsTurnOnlyWhileTheCarDrives) {
    for (int car = 0; car < 3; ++car) {
        SCOPED_TRACE(testing::Message() << "car " << car);
        SetUp();
        core::GameManager::Instance().carNmbr = car;
        w->start("8TyreRepair");
        GameObject& cars = w->get("Cars");
        GameObject& body = cars.child(car);
        for (int wheel : {1, 2})
            EXPECT_FLOAT_EQ(body.child(wheel).localEuler().z, 0);
        seconds(1);
        ASSERT_TRUE(body.activeSelf());
        for (int wheel : {1, 2})
            EXPECT_NEAR(body.child(wheel).localEuler().z, -500 * 1.0, 10);
        ASSERT_TRUE(until([&] { return !w->engine->tweens().running(cars); }, 5));
        frame();
        float stopped = body.child(2).localEuler().z;
        seconds(1);
        EXPECT_FLOAT_EQ(body.child(2).localEuler().z, stopped);
    }
}

// The three spinners on a small scene of their own.
TEST(WheelSpinners, TurnAlwaysWhileTheCarsMoveOrOnceAtStart) {
    coretest::CoreWorld w(app::registerGameComponents);
    w.addScene("Spin", R"({"objects": [
      {"name": "Cars", "children": [{"name": "Wheel", "components": [{"type": "PTyreRotate"}]}]},
      {"name": "Stand", "components": [{"type": "TyreRotate"}]},
      {"name": "Show", "components": [{"type": "tyreMove"}],
       "children": [{"name": "Back"}, {"name": "Front"}, {"name": "Roof"}]}]})");
    w.start("Spin");
    w.frame();
    GameObject &wheel = w.get("Wheel"), &stand = w.get("Stand"), &show = w.get("Show");
    auto z = [](GameObject& o) { return o.localEuler().z; };

    w.seconds(1); // "Cars" stands still
    EXPECT_FLOAT_EQ(z(wheel), 0);
    EXPECT_NEAR(z(stand), -500, 10);
    EXPECT_NEAR(z(show.child(0)), -450, 10);
    EXPECT_NEAR(z(show.child(1)), -450, 10);
    EXPECT_FLOAT_EQ(z(show.child(2)), 0);

    moveTo(w.get("Cars"), {.x = 3, .time = 0.5, .ease = Ease::linear});
    w.seconds(1.5);
    EXPECT_NEAR(z(wheel), -250, 10); // only during the half second of the drive
    EXPECT_NEAR(z(stand), -1250, 20);
    EXPECT_FLOAT_EQ(z(show.child(0)), -908);
    EXPECT_FLOAT_EQ(z(show.child(1)), -908);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

} // namespace
