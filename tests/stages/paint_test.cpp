// The paint stage, driven through the real scene file and the shared prefabs.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

#include "app/game.h"
#include "core/actions.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "sdk/rate/rate_popup.h"
#include "stages/paint/arrow_trig.h"
#include "stages/paint/paint_drag.h"
#include "stages/paint/paint_obj.h"
#include "stages/paint/register.h"
#include "stages/paint/tuch_check.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::paint::PaintDrag;
using stages::paint::PaintObj;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;
const Vec3 kOverCar{0.3f, 0.3f, 0};

struct PaintWorld : stagetest::StageWorld {
    PaintWorld() {
        addSceneFile("6Paints", "paint.json");
        addScene("11Stickers", R"({"objects": [{"name": "StickerStage"}]})");
    }
};

struct PaintTest : ::testing::Test {
    std::unique_ptr<PaintWorld> w;

    void SetUp() override {
        core::GameManager::Instance() = core::GameManager{};
        PaintObj::next = false;
        PaintDrag::PaintBool = false;
        w = std::make_unique<PaintWorld>();
        w->start("6Paints");
    }

    PaintObj& controller() { return w->get("Controller").component<PaintObj>(); }
    core::GameManager& game() { return core::GameManager::Instance(); }
    GameObject& gun() { return w->get("PaintGun"); }
    GameObject& overlay(int i) { return w->get("CarBodyColors").child(i); }
    PaintDrag* drag() { return gun().findComponent<PaintDrag>(); }
    bool playing(const std::string& s) { return w->get(s).component<SoundSource>().isPlaying(); }
    int plays(const std::string& clip) {
        int n = 0;
        for (auto& p : w->engine->sound().history)
            n += p.clip == clip;
        return n;
    }
    void send(const std::string& message) {
        w->engine->sendMessage(w->get("Controller"), message, MessageArg::none(), "test");
    }
    // Turns the wheel to `degrees` (anticlockwise) as the physics sees it.
    void turnWheel(float degrees) {
        w->get("ColorWheel").setLocalEuler({0, 0, degrees});
        w->frames(3);
    }
    void confirm() {
        send("OnArrowClick");
        w->seconds(0.6);
    }
    // The car in and the gun issued, through the stage's own steps.
    void readyToPaint() {
        confirm();
        ASSERT_TRUE(
            w->until([&] { return w->get("Board").component<core::TouchButton>().enabled(); }, 5));
        w->tap("Board");
        ASSERT_TRUE(w->until([&] { return drag() != nullptr; }, 2));
        w->seconds(0.6);
    }
    // Side to side over the car, a new position on every frame.
    void sweep(int frames) {
        GameObject& g = gun();
        for (int i = 0; i < frames && g.activeSelf(); ++i)
            w->moveTo(kOverCar + Vec3{(i % 2) ? 0.2f : -0.2f, 0, 0});
    }
    void clearMasking() {
        GameObject& masked = w->get("Masked");
        while (masked.childCount() > 0)
            masked.child(0).setParent(&w->get("Dummy"));
        PaintDrag::PaintBool = true;
    }
};

// ------------------------------------------------------------------------------ the wheel

TEST_F(PaintTest, ConfirmStoresTheSegmentThePointerEnteredOrZero) {
    struct Case {
        const char* what;
        bool pointerOn;
        float wheel; // degrees
        int color;
    };
    // Segment i sits at 90 + 72 i degrees: turning the wheel by -72 i brings it under the pointer.
    const Case cases[] = {
        {"no segment ever entered", false, -144, 0},
        {"segment 3 under the pointer", true, -216, 3},
        {"segment 1 under the pointer", true, -72, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game().Color = 4; // the last run's choice
        w->start("6Paints");
        w->get("WheelPointer").component<BoxCollider>().setEnabled(c.pointerOn);
        w->frame();
        turnWheel(c.wheel);
        confirm();
        EXPECT_EQ(game().Color, c.color);
        EXPECT_TRUE(overlay(c.color).activeSelf());
        EXPECT_FALSE(controller().Wheel_Scene->activeSelf());
        EXPECT_FALSE(controller().canvas->activeSelf());
        EXPECT_TRUE(playing("CarSound"));
    }
}

TEST_F(PaintTest, SegmentNamesAreDecimalNumbersAndAnythingElseIsPassedOver) {
    using stages::paint::SegmentNumber;
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"4", 4},
        {"12", 12},
        {"-1", -1},
        {"", std::nullopt},
        {"Rim", std::nullopt},
        {"3a", std::nullopt},
        {" 3", std::nullopt},
        {"+3", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (auto& [name, want] : cases)
        EXPECT_EQ(SegmentNumber(name), want) << '"' << name << '"';

    // A collider that is not a segment reaches the pointer: the colour stays.
    w->frame();
    turnWheel(-144);
    ASSERT_EQ(controller().ColorVal, 2);
    GameObject& rim = w->engine->createObject("Rim");
    rim.setPosition(w->get("WheelPointer").position() + Vec3{0, -0.7f, 0});
    rim.addComponent<BoxCollider>().size = {0.3f, 0.3f, 1};
    w->frames(3);
    EXPECT_EQ(controller().ColorVal, 2);
    EXPECT_EQ(w->get("WheelPointer").component<stages::paint::ArrowTrig>().color, 2);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(PaintTest, AColourWithoutAnOverlayEndsTheConfirmBeforeAnythingIsStored) {
    game().Color = 1;
    w->frames(3); // the pointer has touched segment 0
    controller().ColorVal = 7;
    confirm();
    w->seconds(2);
    EXPECT_EQ(game().Color, 1);
    EXPECT_FLOAT_EQ(w->get("Cars").localPosition().x, -12);
    EXPECT_FALSE(playing("CarSound"));
    ASSERT_EQ(w->errors.size(), 1u);
    EXPECT_NE(w->errors[0].find("OnArrowClick"), std::string::npos) << w->errors[0];
}

TEST_F(PaintTest, TheCarWaitsOffScreenUntilTheColourIsConfirmed) {
    game().carNmbr = 1;
    w->start("6Paints");
    w->seconds(6);
    GameObject& cars = w->get("Cars");
    EXPECT_TRUE(cars.child(1).activeSelf());
    EXPECT_FALSE(cars.child(0).activeSelf());
    EXPECT_FLOAT_EQ(cars.localPosition().x, -12);
    // Pressing the board before the car is in does nothing.
    w->tap("Board");
    w->seconds(1.5);
    EXPECT_FLOAT_EQ(gun().localPosition().x, 8.2f);
    EXPECT_EQ(drag(), nullptr);

    confirm();
    ASSERT_TRUE(w->until([&] { return std::abs(cars.localPosition().x + 0.06f) < 1e-4f; }, 4));
    EXPECT_TRUE(w->get("Board").component<core::TouchButton>().enabled());
    EXPECT_TRUE(w->get("Indicators").child(0).activeSelf());
    EXPECT_FALSE(playing("CarSound"));
}

// The frame time enters twice: the turn is axis x dt x dt x -210 degrees, and the sound needs
// axis x dt beyond 0.85 either way.
TEST_F(PaintTest, WheelTurnsByAxisTimesFrameTimeSquaredAndSingsWhenFast) {
    struct Case {
        double fps;
        float axis;
        bool sound;
    };
    const Case cases[] = {
        {60, 52, true}, {60, -52, true}, {60, 50, false},
        {60, 0, false}, {30, 26, true},  {120, 52, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, axis " << c.axis);
        w->start("6Paints");
        double dt = 1 / c.fps;
        w->engine->runFrame(dt, dt);
        int before = plays("paint_wheel");
        GameObject& wheel = w->get("ColorWheel");
        float z0 = wheel.localEuler().z;
        w->engine->input().setAxis("Horizontal", c.axis);
        for (int i = 0; i < 10; ++i)
            w->engine->runFrame(dt, dt);
        w->engine->input().setAxis("Horizontal", 0);
        float expected = float(10 * c.axis * dt * dt * -210);
        EXPECT_NEAR(wheel.localEuler().z - z0, expected, 1e-3f);
        EXPECT_NEAR(w->get("ColorWheel").component<stages::paint::TuchCheck>().hori, c.axis * dt,
                    1e-6);
        EXPECT_EQ(plays("paint_wheel") > before, c.sound);
    }
}

// A finger going round the wheel turns it as far as it goes, up to the joystick's full tilt
// (3.03 degrees a frame at 60 fps), and only full tilt sings. The hub stays the confirm button.
TEST_F(PaintTest, AFingerRoundTheWheelTurnsItUpToTheJoysticksTopSpeed) {
    struct Case {
        float degreesAFrame; // the finger, anticlockwise
        float turned;        // the wheel in 10 frames
        bool sound;
    };
    const float full = 52.0f / 3600 * 210;
    const Case cases[] = {
        {-2, -20, false}, {2, 20, false}, {-6, -10 * full, true}, {8, 10 * full, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degreesAFrame << " degrees a frame");
        w->start("6Paints");
        w->frames(2);
        int before = plays("paint_wheel");
        GameObject& wheel = w->get("ColorWheel");
        const Vec3 centre = wheel.position();
        auto at = [&](float deg) {
            float r = float(deg * std::numbers::pi / 180);
            return centre + Vec3{1.2f * std::cos(r), 1.2f * std::sin(r), 0};
        };
        float z0 = wheel.localEuler().z;
        w->press(at(0));
        for (int i = 1; i <= 10; ++i)
            w->moveTo(at(c.degreesAFrame * float(i)));
        w->release();
        EXPECT_NEAR(wheel.localEuler().z - z0, c.turned, 0.05f);
        EXPECT_EQ(plays("paint_wheel") > before, c.sound);
    }
    GameObject& wheelScene = w->get("Wheel_Scene");
    w->tap("OkBtn");
    EXPECT_TRUE(w->until([&] { return !wheelScene.activeInHierarchy(); }, 1));
}

// ------------------------------------------------------------------------------ the gun

TEST_F(PaintTest, SprayBoxEdgesAreOutside) {
    using stages::paint::InSprayBox;
    const std::pair<Vec3, bool> cases[] = {
        {{0, 0, 0}, true},       {{-2.68f, 1.11f, 0}, true},    {{2.9f, -2.75f, 0}, true},
        {{-2.69f, 0, 0}, false}, {{2.91f, 0, 0}, false},        {{0, -2.76f, 0}, false},
        {{0, 1.12f, 0}, false},  {{3.9756f, -1.75f, 0}, false},
    };
    for (auto& [p, inside] : cases)
        EXPECT_EQ(InSprayBox(p), inside) << p.x << ", " << p.y;
}

TEST_F(PaintTest, SprayShowsOverTheCarButPaintsOnlyWhenUnmaskedAndMoving) {
    w->frame();
    ASSERT_NO_FATAL_FAILURE(readyToPaint());
    ASSERT_EQ(game().Color, 0);
    // Grabbed off-centre: the grab offset is kept, and the gun flies in front of the car.
    w->press(gun().position() + Vec3{0.2f, 0.1f, 0});
    EXPECT_EQ(gun().component<SpriteRenderer>().sortingOrder, 50);
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 1);
    w->moveTo(kOverCar + Vec3{0.2f, 0.1f, 0}, 2);
    EXPECT_NEAR(gun().position().x, kOverCar.x, 1e-4);
    EXPECT_FLOAT_EQ(gun().position().z, stages::paint::kGunDepth);
    EXPECT_TRUE(gun().child(0).activeSelf());
    EXPECT_TRUE(gun().child(5).activeSelf());
    EXPECT_FALSE(gun().child(1).activeSelf());
    EXPECT_TRUE(playing("ShowerSound"));

    // Masking still on (the spray clears only what it reaches): moving spray changes nothing.
    w->finger = kOverCar;
    sweep(60);
    ASSERT_GT(w->get("Masked").childCount(), 0u);
    EXPECT_FLOAT_EQ(drag()->colorsVal, 0.47f);
    EXPECT_FLOAT_EQ(core::Alpha(overlay(0)), 0);

    clearMasking();
    w->frame(); // held still: nothing
    sweep(60);  // moving: every second step counts, 0.12 a second halved
    float after = drag()->colorsVal;
    EXPECT_NEAR(after, 0.47f + 0.06f, 0.003f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(core::Alpha(overlay(i)), after) << i;
    w->moveTo(w->finger, 60);
    EXPECT_FLOAT_EQ(drag()->colorsVal, after);

    // Out of the box: spray off, no progress however it moves.
    for (int i = 0; i < 20; ++i)
        w->moveTo({(i % 2) ? 4.5f : 4.7f, 0, 0});
    EXPECT_FALSE(gun().child(0).activeSelf());
    EXPECT_FALSE(gun().child(5).activeSelf());
    EXPECT_FALSE(playing("ShowerSound"));
    EXPECT_FLOAT_EQ(drag()->colorsVal, after);

    // Released it jumps home; the next drag goes on from where this one stopped.
    Vec3 home = drag()->Pos;
    w->release();
    EXPECT_EQ(gun().localPosition(), home);
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 0);
    EXPECT_EQ(gun().component<SpriteRenderer>().sortingOrder, 10);
    w->press(gun().position());
    sweep(60);
    EXPECT_NEAR(drag()->colorsVal, after + 0.06f, 0.003f);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(PaintTest, CompletionFinishesTheCarOnceAndRevealsTheNextButtonOnce) {
    game().carNmbr = 2;
    w->start("6Paints");
    w->frame();
    turnWheel(-288); // purple
    ASSERT_NO_FATAL_FAILURE(readyToPaint());
    ASSERT_EQ(game().Color, 4);
    clearMasking();
    GameObject& g = gun();
    w->press(g.position());
    int celebrations = plays("celebrate");
    // 0.53 at 0.06 a second of moving spray.
    sweep(60 * 8);
    EXPECT_TRUE(g.activeSelf());
    sweep(60 * 2);
    ASSERT_FALSE(g.activeSelf());
    EXPECT_GE(core::Alpha(overlay(4)), 1.0f);
    GameObject& car = w->get("Cars").child(2);
    EXPECT_FALSE(car.component<SpriteRenderer>().enabled());
    EXPECT_TRUE(car.child(1).findComponent<SpriteRenderer>()->enabled()); // the wheels still draw
    EXPECT_FALSE(playing("ShowerSound"));
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 0);
    w->release();

    // One report, one reveal: the next button waits 1.5 s, then springs in.
    EXPECT_FALSE(PaintObj::next);
    w->seconds(1.4);
    EXPECT_FLOAT_EQ(w->get("NextBtn").localPosition().x, 8.5f);
    w->seconds(1.5);
    EXPECT_NEAR(w->get("NextBtn").localPosition().x, core::kNextX, 1e-3);
    EXPECT_NEAR(w->get("NextBtn").localPosition().y, core::kNextY, 1e-3);
    EXPECT_EQ(plays("celebrate"), celebrations + 1);
    w->seconds(2);
    EXPECT_EQ(plays("celebrate"), celebrations + 1);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    // Leaving counts one custom event towards the rate popup.
    int events = sdk::rate::RatePopup::record().events;
    w->tap("NextBtn");
    w->seconds(0.5);
    EXPECT_EQ(w->engine->sceneName(), "11Stickers");
    EXPECT_EQ(sdk::rate::RatePopup::record().events, events + 1);
}

// A finger already on the gun when it becomes usable drags it at once, as a grab with no
// offset; let go, the gun goes home and its arrival carries on where it was paused.
TEST_F(PaintTest, FingerHeldWhileTheGunArrivesDragsItFromTheStart) {
    w->frame();
    confirm();
    ASSERT_TRUE(
        w->until([&] { return w->get("Board").component<core::TouchButton>().enabled(); }, 5));
    w->tap("Board");
    w->seconds(0.9);
    w->press(gun().position());
    ASSERT_TRUE(w->until([&] { return drag() != nullptr; }, 1));
    ASSERT_TRUE(w->engine->tweens().running(gun()));
    w->moveTo(kOverCar, 30);
    EXPECT_GT(drag()->Pos.x, 3.5f); // home taken before the finger moved it
    EXPECT_NEAR(gun().position().x, kOverCar.x, 1e-3);
    EXPECT_NEAR(gun().position().y, kOverCar.y, 1e-3);
    EXPECT_TRUE(gun().child(5).activeSelf());
    EXPECT_EQ(gun().component<SpriteRenderer>().sortingOrder, 50);
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 1);
    w->release();
    EXPECT_EQ(gun().component<SpriteRenderer>().sortingOrder, 10);
    EXPECT_FALSE(gun().child(5).activeSelf());
    w->seconds(1);
    EXPECT_NEAR(gun().localPosition().x, 3.9756f, 1e-3);
    EXPECT_NEAR(gun().localPosition().y, -1.75f, 1e-3);
}

TEST_F(PaintTest, OnlyMaskingPiecesAreClearedAndTheLastOneAllowsPainting) {
    w->frame();
    ASSERT_NO_FATAL_FAILURE(readyToPaint());
    GameObject& mist = gun().child(5);
    GameObject& masked = w->get("Masked");
    mist.setActive(true);
    // Something that is not masking (the next button, waiting off screen): left alone.
    GameObject& next = w->get("NextBtn");
    mist.setPosition(next.position());
    w->frames(3);
    EXPECT_EQ(next.parent(), nullptr);
    EXPECT_TRUE(next.component<SpriteRenderer>().enabled());
    EXPECT_TRUE(next.component<BoxCollider>().enabled());
    const int pieces = int(masked.childCount());
    ASSERT_GE(pieces, 2);
    // The spray on each piece left in turn (it may reach a neighbour too).
    while (masked.childCount() > 0) {
        EXPECT_FALSE(PaintDrag::PaintBool);
        GameObject& piece = masked.child(0);
        mist.setPosition(piece.position());
        w->frames(3);
        EXPECT_EQ(piece.parent(), &w->get("Dummy"));
        EXPECT_FALSE(piece.component<SpriteRenderer>().enabled());
        EXPECT_FALSE(piece.component<BoxCollider>().enabled());
    }
    EXPECT_TRUE(PaintDrag::PaintBool);
    EXPECT_EQ(int(w->get("Dummy").childCount()), pieces);
}

// Nothing in the stage calls Adding: it reveals entries of Drag with a pulse and no handler.
TEST(PaintAdding, RevealsEntriesWithAPulseAndHidesTheDropsAtTheSecond) {
    coretest::CoreWorld w(app::registerGameComponents);
    w.addScene("Fixture", R"({"objects": [
      {"name": "Controller", "components": [{"type": "PaintObj", "Drag": ["A", "B"]}]},
      {"name": "A", "active": false}, {"name": "B", "active": false}, {"name": "Drops"},
      {"name": "Cars", "children": [{"name": "car1", "active": false}]}, {"name": "WheelText"},
      {"name": "FinalParticles", "children": [
        {"name": "P0", "components": [{"type": "ParticleEffect"}]},
        {"name": "P1", "components": [{"type": "ParticleEffect"}]},
        {"name": "P2", "components": [{"type": "ParticleEffect"}]}]},
      {"name": "TaskSounds", "children": [
        {"name": "C0", "components": [{"type": "SoundSource", "clip": "c"}]},
        {"name": "C1", "components": [{"type": "SoundSource", "clip": "c"}]},
        {"name": "C2", "components": [{"type": "SoundSource", "clip": "c"}]},
        {"name": "C3", "components": [{"type": "SoundSource", "clip": "c"}]}]},
      {"name": "ParSound", "components": [{"type": "SoundSource", "clip": "p"}]}]})");
    w.start("Fixture");
    w.frame();
    auto cheers = [&] {
        int n = 0;
        for (auto& p : w.engine->sound().history)
            n += p.clip == "c";
        return n;
    };
    GameObject& ctl = w.get("Controller");
    w.engine->sendMessage(ctl, "Adding", MessageArg::none(), "test");
    GameObject& a = w.get("A");
    EXPECT_TRUE(a.findComponent<core::ScaleBtnEffect>());
    EXPECT_FALSE(a.findComponent<PaintDrag>());
    EXPECT_EQ(cheers(), 0);
    EXPECT_TRUE(w.get("Drops").activeSelf());
    w.engine->sendMessage(ctl, "Adding", MessageArg::none(), "test");
    EXPECT_TRUE(w.get("B").findComponent<core::ScaleBtnEffect>());
    EXPECT_EQ(w.engine->find("Drops"), nullptr);
    EXPECT_EQ(cheers(), 1);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

// ------------------------------------------------------------------------- later scenes

// Every later scene dresses the car the same way: the selected car on, child Color of the
// first active "CarBodyColors" on at full colour, the car's own renderer off. The overlay must
// be that car's and cover it exactly, for every car and every colour.
TEST(PaintOverlays, EveryCarHasAnOverlayPerColourThatCoversItExactly) {
    stagetest::StageWorld w;
    w.addScene("Later", R"({"objects": [{"prefab": "camera"}, {"prefab": "cars"}]})");
    w.start("Later");
    w.frame();
    GameObject& cars = w.get("Cars");
    ASSERT_EQ(cars.childCount(), 3u);
    EXPECT_EQ(w.engine->find("CarBodyColors"), nullptr) << "hidden while no car is chosen";
    const int colours = 5;
    for (int car = 0; car < 3; ++car) {
        for (int colour = 0; colour < colours; ++colour) {
            SCOPED_TRACE(testing::Message() << "car " << car << ", colour " << colour);
            for (int i = 0; i < 3; ++i)
                cars.child(i).setActive(i == car);
            GameObject& body = cars.child(car);
            GameObject& group = w.get("CarBodyColors");
            ASSERT_EQ(group.parent(), &body);
            ASSERT_EQ(int(group.childCount()), colours);
            GameObject& o = group.child(colour);
            EXPECT_FALSE(o.activeSelf());
            auto& mine = o.component<SpriteRenderer>();
            auto& own = body.component<SpriteRenderer>();
            EXPECT_FLOAT_EQ(mine.color.a, 1);
            EXPECT_EQ(mine.drawnSize(), own.drawnSize());
            EXPECT_EQ(mine.pivot, own.pivot);
            EXPECT_EQ(mine.sortingOrder, own.sortingOrder);
            EXPECT_EQ(o.position(), body.position());
            EXPECT_EQ(o.lossyScale(), body.lossyScale());
            EXPECT_NE(mine.image.find("car" + std::to_string(car + 1) + "_"), std::string::npos)
                << mine.image;
            EXPECT_TRUE(w.engine->sprites().has(mine.image)) << mine.image;
        }
    }
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

} // namespace
