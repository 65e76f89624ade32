// The engine stage, driven through its real scene files: the tool route ("5EngineRepairing")
// and the button route ("5EngineButtons").
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/actions.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/touch_button.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "stages/engine/drag_rotation.h"
#include "stages/engine/engine_repair_obj.h"
#include "stages/engine/enginge_rapairing_drag.h"
#include "stages/engine/register.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::engine::DragRotation;
using stages::engine::EngineRepairObj;
using stages::engine::EngingeRapairingDrag;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;

// Records, when its object is switched on, who holds the two screws at that moment: the next
// tool is switched on by `Adding`, so this tells what `Adding` saw.
struct ScrewProbe : Component {
    static inline std::vector<std::string> seen;
    void onEnable() override {
        for (const char* s : {"screw2", "PScrew"})
            seen.push_back(std::string(s) + " in " + engine().get(s).parent()->name());
    }
};

struct EngineWorld : stagetest::StageWorld {
    EngineWorld() : StageWorld([](ComponentRegistry& r) { r.add<ScrewProbe>("ScrewProbe"); }) {
        addSceneFile("5EngineRepairing", "engine.json");
        addSceneFile("5EngineButtons", "engine_buttons.json");
        addScene("8TyreRepair", R"({"objects": [{"name": "TyreStage"}]})");
    }
};

struct EngineStage : ::testing::Test {
    std::unique_ptr<EngineWorld> w;

    void load(const std::string& scene) {
        EngineRepairObj::next = false;
        ScrewProbe::seen.clear();
        w = std::make_unique<EngineWorld>();
        w->start(scene);
        w->frame();
    }
    void SetUp() override { load("5EngineRepairing"); }

    EngineRepairObj& controller() { return w->get("Controller").component<EngineRepairObj>(); }
    // Active or not.
    GameObject& any(const std::string& name) {
        GameObject* found = nullptr;
        w->engine->forEachObject([&](GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + name);
        return *found;
    }
    int played(const std::string& object) {
        int n = 0;
        for (auto& p : w->engine->sound().history)
            n += p.object == object;
        return n;
    }
    int cheers() {
        int n = 0;
        for (const char* c : {"Cheer1", "Cheer2", "Cheer3", "Cheer4"})
            n += played(std::string("TaskSounds/") + c);
        return n;
    }
    bool issued(const std::string& tool) {
        GameObject& t = any(tool);
        return t.activeSelf() && t.findComponent<EngingeRapairingDrag>() &&
               t.findComponent<core::ScaleBtnEffect>();
    }
    bool armed(const std::string& b) {
        GameObject& o = any(b);
        return o.component<core::TouchButton>().enabled() &&
               o.findComponent<core::ScaleBtnEffect>();
    }
    float alpha(const std::string& o) { return core::Alpha(any(o)); }

    // The tool taken where it stands and let go with its centre at `at`.
    void dragTo(const std::string& tool, Vec3 at) {
        w->press(any(tool).position());
        w->moveTo(at, 2);
        w->release();
    }
    void send(const std::string& message, GameObject* arg = nullptr) {
        w->engine->sendMessage(w->get("Controller"), message,
                               arg ? MessageArg::of(*arg) : MessageArg::none(), "test");
    }

    // A grip on the wrench at `radius` from its pivot, at the angle of its handle, then
    // `frames` drag frames turning the finger by `step` degrees each (negative: clockwise).
    float gripAngle = 0;
    void grip(const std::string& wrench) {
        gripAngle = any(wrench).eulerAngles().z;
        w->press(fingerAt(wrench));
    }
    Vec3 fingerAt(const std::string& wrench) {
        Vec3 c = any(wrench).position();
        float a = gripAngle / kRad2Deg;
        return {c.x + 1.4f * std::cos(a), c.y + 1.4f * std::sin(a), 0};
    }
    void turn(const std::string& wrench, float step, int frames) {
        for (int i = 0; i < frames; ++i) {
            gripAngle += step;
            w->moveTo(fingerAt(wrench));
        }
    }
    // Gear and first wrench placed: "PRanch" is ready to be turned.
    void toFirstWrench() {
        dragTo("Gear", any("PGear").position());
        ASSERT_TRUE(issued("Ranch"));
        w->frame();
        dragTo("Ranch", any("PRanch").position());
        ASSERT_TRUE(any("PRanch").findComponent<DragRotation>());
        w->frame();
    }
};

TEST_F(EngineStage, TheGearIsIssuedAtOnceWithACelebrationAndNoCheer) {
    EXPECT_EQ(controller().c, 0);
    EXPECT_TRUE(issued("Gear"));
    for (const char* t : {"Ranch", "Ranch1", "OilBottel"})
        EXPECT_FALSE(any(t).activeSelf()) << t;
    EXPECT_EQ(played("ParSound"), 1);
    EXPECT_EQ(cheers(), 0);
    // The ghosts are there but invisible until a tool is touched.
    for (const char* p : {"PGear", "PRanch", "PRanch1", "POilBottel"})
        EXPECT_EQ(alpha(p), 0) << p;
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// What a placed tool does, by its name.
TEST_F(EngineStage, PlacementActsByTheToolsName) {
    struct Case {
        std::string name;
        bool childShown, nextIssued, turnable, pours;
    };
    const Case cases[] = {
        {"Gear", true, true, false, false},    {"Ranch", false, false, true, false},
        {"Ranch1", false, false, true, false}, {"OilBottel", true, false, false, true},
        {"Widget", false, true, false, false}, // any other name: the next tool
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("5EngineRepairing");
        std::string tool = c.name;
        if (c.name == "Widget") { // the gear under another name
            any("Gear").setName("Widget");
            any("PGear").setName("PWidget");
        } else if (c.name != "Gear") { // issued directly, as Adding would
            any("Gear").setActive(false);
            any(tool).setActive(true);
            any(tool).addComponent<EngingeRapairingDrag>();
            w->frame();
        }
        GameObject& target = any("P" + tool);
        Vec3 home = any(tool).localPosition();
        int cheersBefore = cheers();
        w->press(any(tool).position());
        EXPECT_FLOAT_EQ(alpha("P" + tool), 0.5f);
        EXPECT_EQ(any(tool).component<SpriteRenderer>().sortingOrder, 50);
        w->moveTo(target.position(), 2);
        w->release();
        // Put away: inactive, back home, no handler and no collider; the ghost stays opaque.
        EXPECT_FALSE(any(tool).activeSelf());
        EXPECT_FALSE(any(tool).findComponent<EngingeRapairingDrag>());
        EXPECT_FALSE(any(tool).findComponent<BoxCollider>());
        EXPECT_EQ(any(tool).localPosition().x, home.x);
        EXPECT_EQ(any(tool).component<SpriteRenderer>().sortingOrder, 10);
        EXPECT_FLOAT_EQ(alpha("P" + tool), 1);
        if (target.childCount() > 0) {
            EXPECT_EQ(target.child(0).activeSelf(), c.childShown);
        }
        EXPECT_EQ(controller().c, c.nextIssued ? 1 : 0);
        if (c.nextIssued) {
            EXPECT_TRUE(issued("Ranch"));
            EXPECT_EQ(cheers(), cheersBefore + 1);
        }
        EXPECT_EQ(target.findComponent<DragRotation>() != nullptr, c.turnable);
        EXPECT_EQ(target.findComponent<core::ScaleBtnEffect>() != nullptr, c.turnable);
        EXPECT_EQ(controller().obj1.get(), c.pours ? &target : nullptr);
        EXPECT_TRUE(w->errors.empty()) << w->errors.front();
    }
}

// Closer than 0.5 in three dimensions, or seen on the ghost: the gear's middle over the ghost's
// picture (1.3 x 1.3), whatever the ghost's depth.
TEST_F(EngineStage, PlacementNeedsHalfAUnitOrTheToolSeenOnItsGhost) {
    struct Case {
        Vec3 ghostOffset; // from the spot where the gear is let go
        bool placed;
    };
    const Case cases[] = {
        {{0.49f, 0, 0}, true},    {{0.64f, 0, 0}, true},      {{0.66f, 0, 0}, false},
        {{0, 0, 0.5f}, true},     {{0.5f, 0.5f, 0.5f}, true}, {{0, -0.66f, 0}, false},
        {{0.7f, 0.7f, 0}, false},
    };
    const Vec3 spot{-1, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ghostOffset.x << ", " << c.ghostOffset.y << ", " << c.ghostOffset.z);
        load("5EngineRepairing");
        any("PGear").setPosition(spot + c.ghostOffset);
        w->press(any("Gear").position());
        w->moveTo(spot, 2);
        float distance =
            any("Gear").activeSelf() ? any("Gear").component<EngingeRapairingDrag>().distance : -1;
        w->release();
        EXPECT_EQ(!any("Gear").activeSelf(), c.placed);
        if (!c.placed) {
            EXPECT_NEAR(distance, c.ghostOffset.length(), 1e-3);
            // Dropped short: home at once, the ghost hidden again, still issued.
            EXPECT_NEAR(any("Gear").localPosition().x, 5.1f, 1e-5);
            EXPECT_EQ(alpha("PGear"), 0);
            EXPECT_TRUE(issued("Gear"));
            EXPECT_EQ(controller().c, 0);
        }
    }
}

// A finger that went down on the tool before its handler came still drags it, from no offset.
TEST_F(EngineStage, AFingerAlreadyOnTheToolDragsItWithoutLiftingFirst) {
    load("5EngineRepairing");
    GameObject& ranch = any("Ranch");
    ranch.setActive(true);
    w->frame();
    w->press(ranch.position() + Vec3{0.5f, 0, 0}); // on the handle; no handler yet
    ranch.addComponent<EngingeRapairingDrag>();
    w->moveTo({0, 0, 0}, 2);
    EXPECT_NEAR(ranch.position().x, 0, 1e-4);
    w->release();
    EXPECT_NEAR(ranch.localPosition().x, 4.3f, 1e-5); // the home was taken before it moved
}

TEST_F(EngineStage, AWrenchTurnsOnlyClockwiseOneStepPerDragAndIsDoneAtExactly250) {
    ASSERT_NO_FATAL_FAILURE(toFirstWrench());
    GameObject& wrench = any("PRanch");
    auto& turner = wrench.component<DragRotation>();
    EXPECT_EQ(controller().c, 1);

    // The grip attaches the bolt and shows the hint; the pulse stops.
    grip("PRanch");
    EXPECT_EQ(any("screw2").parent(), &wrench);
    EXPECT_TRUE(any("Rotater").child(0).activeSelf());
    EXPECT_EQ(wrench.component<SpriteRenderer>().sortingOrder, 50);
    // Held still, at exactly the wrench's angle: nothing counts.
    w->moveTo(w->finger, 10);
    EXPECT_EQ(turner.count, 0);
    // Anticlockwise (less than half a turn, beyond which the finger is nearer clockwise): the
    // wrench does not follow and nothing counts.
    turn("PRanch", 3, 55);
    EXPECT_EQ(turner.count, 0);
    EXPECT_NEAR(wrench.eulerAngles().z, 0, 1e-3);
    EXPECT_FALSE(any("ranchSound").component<SoundSource>().isPlaying());
    w->release();
    EXPECT_FALSE(any("Rotater").child(0).activeSelf());

    // Clockwise, over two grips: the wrench follows the finger, one step a frame.
    grip("PRanch");
    turn("PRanch", -4, 100);
    EXPECT_EQ(turner.count, 100);
    EXPECT_NEAR(DragRotation::DeltaAngle(wrench.eulerAngles().z, gripAngle), 0, 0.05f);
    EXPECT_TRUE(any("ranchSound").component<SoundSource>().isPlaying());
    // The ratchet clicks only while the wrench turns: held still, it falls silent.
    w->moveTo(w->finger, 70);
    EXPECT_FALSE(any("ranchSound").component<SoundSource>().isPlaying());
    EXPECT_EQ(turner.count, 100);
    w->release();
    EXPECT_FALSE(any("ranchSound").component<SoundSource>().isPlaying());
    EXPECT_EQ(any("screw2").parent(), &wrench); // the bolt stays on the wrench between grips
    EXPECT_EQ(turner.count, 100);
    w->seconds(1);

    grip("PRanch");
    turn("PRanch", -4, 149);
    EXPECT_EQ(turner.count, 249);
    EXPECT_TRUE(wrench.activeSelf());
    EXPECT_FALSE(any("Ranch1").activeSelf());
    int cheersBefore = cheers(), celebrationsBefore = played("ParSound");
    Vec3 bolt = any("screw2").position();
    turn("PRanch", -4, 1);
    // Done: the next tool, the bolt handed to the gear where it stands, the wrench gone.
    EXPECT_FALSE(wrench.activeSelf());
    EXPECT_FALSE(wrench.findComponent<DragRotation>());
    EXPECT_FALSE(wrench.findComponent<BoxCollider>());
    EXPECT_FALSE(any("Rotater").child(0).activeSelf());
    EXPECT_FALSE(any("ranchSound").component<SoundSource>().isPlaying());
    EXPECT_EQ(any("screw2").parent()->name(), "PGear");
    EXPECT_NEAR((any("screw2").position() - bolt).length(), 0, 1e-4);
    EXPECT_TRUE(issued("Ranch1"));
    EXPECT_EQ(controller().c, 2);
    EXPECT_EQ(cheers(), cheersBefore + 2); // the wrench's own and Adding's
    EXPECT_EQ(played("ParSound"), celebrationsBefore + 2);
    w->release();
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// The first wrench issues the next tool before its bolt goes to the gear; the second hands its
// bolt to the engine first.
TEST_F(EngineStage, WrenchesHandTheirBoltsOnInTheirOwnOrder) {
    any("Ranch1").addComponent<ScrewProbe>();
    any("OilBottel").addComponent<ScrewProbe>();
    ASSERT_NO_FATAL_FAILURE(toFirstWrench());
    grip("PRanch");
    turn("PRanch", -5, 250);
    w->release();
    ASSERT_EQ(ScrewProbe::seen, (std::vector<std::string>{"screw2 in PRanch", "PScrew in Scene1"}));
    w->frame();
    dragTo("Ranch1", any("PRanch1").position());
    w->frame();
    grip("PRanch1");
    EXPECT_EQ(any("PScrew").parent()->name(), "PRanch1");
    EXPECT_TRUE(any("Rotater").child(1).activeSelf());
    turn("PRanch1", -5, 250);
    w->release();
    EXPECT_EQ(ScrewProbe::seen, (std::vector<std::string>{"screw2 in PRanch", "PScrew in Scene1",
                                                          "screw2 in PGear", "PScrew in Scene1"}));
    EXPECT_TRUE(issued("OilBottel"));
    EXPECT_FALSE(any("Rotater").child(1).activeSelf());
}

// However the wrench stands, a finger held still where it gripped turns nothing.
TEST_F(EngineStage, AFingerHeldStillAtTheWrenchsAngleNeverCounts) {
    ASSERT_NO_FATAL_FAILURE(toFirstWrench());
    GameObject& wrench = any("PRanch");
    for (float angle : {0.0f, -37.3f, -123.4567f, 170.2f, -179.9f, 91.05f, -0.001f}) {
        SCOPED_TRACE(angle);
        wrench.setEulerAngles({0, 0, angle});
        grip("PRanch");
        w->moveTo(w->finger, 5);
        EXPECT_EQ(wrench.component<DragRotation>().count, 0);
        w->release();
    }
}

TEST(EngineAngles, TheTurnIsTheSignedShortestDifference) {
    struct Case {
        float from, to, delta;
    };
    for (const Case& c : {Case{0, -10, -10}, Case{0, 10, 10}, Case{0, 180, 180}, Case{0, -180, 180},
                          Case{170, -170, 20}, Case{-170, 170, -20}, Case{30, 30, 0},
                          Case{0, 720, 0}, Case{350, -20, -10}}) {
        EXPECT_NEAR(DragRotation::DeltaAngle(c.from, c.to), c.delta, 1e-4)
            << c.from << " to " << c.to;
    }
}

// The placed bottle pours and `next` comes 6 s after the placement; the next button starts half
// a second after the frame that sees it.
TEST_F(EngineStage, TheOilPourEndsTheStageSixSecondsAfterThePlacement) {
    any("Gear").setActive(false);
    GameObject& bottle = any("OilBottel");
    bottle.setActive(true);
    bottle.addComponent<EngingeRapairingDrag>();
    w->frame();
    GameObject& placed = any("POilBottel");
    w->press(bottle.position());
    w->moveTo(placed.position());
    ASSERT_FALSE(bottle.activeSelf());
    const double t0 = w->engine->time();
    w->release();
    EXPECT_TRUE(placed.child(0).activeSelf()); // the cap pops off
    EXPECT_EQ(controller().c, 0);              // no tool after the bottle
    auto at = [&](double s) { w->frames(int(std::lround((t0 + s - w->engine->time()) * 60))); };
    at(1.9);
    EXPECT_FALSE(placed.child(1).activeSelf());
    at(2.1);
    EXPECT_TRUE(placed.child(1).activeSelf());
    EXPECT_TRUE(any("oilSound").component<SoundSource>().isPlaying());
    EXPECT_NEAR(placed.eulerAngles().z, 76, 0.01);
    at(5.1);
    EXPECT_FALSE(placed.child(1).activeSelf());
    EXPECT_FALSE(any("oilSound").component<SoundSource>().isPlaying());
    bool seen = false;
    double raised = 0;
    while (!seen && w->engine->time() < t0 + 7) {
        w->frame();
        if (EngineRepairObj::next) seen = true, raised = w->engine->time() - t0;
    }
    ASSERT_TRUE(seen);
    EXPECT_NEAR(raised, 6, 1.5 / 60);
    EXPECT_GT(placed.localPosition().y, 1.69f - 1e-3); // still rising
    EXPECT_LT(placed.localPosition().y, 2.5f);
    w->frame();
    EXPECT_FALSE(EngineRepairObj::next);
    w->seconds(0.45);
    EXPECT_FLOAT_EQ(any("NextBtn").localPosition().x, 8.5f);
    w->seconds(1.5);
    EXPECT_NEAR(any("NextBtn").localPosition().x, core::kNextX, 1e-3);
    w->tap("NextBtn");
    w->frames(30);
    EXPECT_EQ(w->engine->sceneName(), "8TyreRepair");
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// ------------------------------------------------------------------------- button route

// The next button, come to rest (at 3.83, -1.05, 0.8 round), leaves the battery in sight in
// both engine scenes: the bay's one and the one the button route brings in.
TEST_F(EngineStage, TheNextButtonComesToRestClearOfTheBattery) {
    for (const char* scene : {"5EngineRepairing", "5EngineButtons"}) {
        load(scene);
        const bool route = scene == std::string("5EngineButtons");
        GameObject& battery = any(route ? "Battery" : "BatteryDecor");
        if (route) battery.setLocalPosition({0, 0, 0}); // where its tween brings it, on its slot
        const stagetest::Box b = stagetest::SpriteBox(battery);
        const float r = w->get("NextBtn").component<SpriteRenderer>().drawnSize().x / 2;
        const float cx = 3.83f, cy = -1.05f;
        const float dx = std::max({b.left - cx, 0.0f, cx - b.right});
        const float dy = std::max({b.bottom - cy, 0.0f, cy - b.top});
        EXPECT_GT(std::hypot(dx, dy), r) << scene;
    }
}

struct EngineButtons : EngineStage {
    void SetUp() override { load("5EngineButtons"); }
};

// The stars that count the tasks line up inside the open hood's window (its glass from x -4.1
// to 1.8 along its top edge, y 2.94 to 3.34 in the engine bay's art), the eighth one too.
TEST_F(EngineButtons, EveryStarSitsInsideTheHoodsWindow) {
    GameObject& stars = any("Stars");
    ASSERT_EQ(stars.childCount(), 8u);
    for (size_t i = 0; i < stars.childCount(); ++i) {
        GameObject& star = stars.child(int(i));
        const stagetest::Box b = stagetest::SpriteBox(star);
        EXPECT_GE(b.left, -4.1f) << star.name();
        EXPECT_LE(b.right, 1.8f) << star.name();
        EXPECT_NEAR((b.top + b.bottom) / 2, 3.14f, 0.05f) << star.name();
    }
}

TEST_F(EngineButtons, TheBoardWaitsForCompCarAndIsDisarmedAfterItsPress) {
    auto& board = any("Board").component<core::TouchButton>();
    EXPECT_FALSE(board.enabled());
    w->tap("Board");
    w->seconds(1);
    EXPECT_FALSE(any("EngingeSce").activeSelf());

    send("CompCar");
    EXPECT_TRUE(board.enabled());
    EXPECT_TRUE(any("Indicators").child(0).activeSelf());
    EXPECT_FALSE(any("CarSound").component<SoundSource>().isPlaying());
    w->seconds(1);
    EXPECT_FALSE(any("EngingeSce").activeSelf()); // CompCar does not press the board itself
    EXPECT_FALSE(any("Board").findComponent<core::ScaleBtnEffect>()); // enabled, not armed

    w->tap("Board");
    ASSERT_TRUE(w->until([&] { return any("EngingeSce").activeSelf(); }, 0.5));
    EXPECT_FALSE(board.enabled());
    EXPECT_FALSE(any("Indicators").child(0).activeSelf());
    EXPECT_FALSE(armed("EngineBtn"));
    w->seconds(0.25);
    EXPECT_TRUE(armed("EngineBtn"));
    w->seconds(1);
    EXPECT_NEAR(any("EngingeSce").localScale().x, 1, 1e-3);
    int celebrations = played("ParSound");
    w->tap("Board");
    w->seconds(1);
    EXPECT_EQ(played("ParSound"), celebrations);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(EngineButtons, ATaskButtonKeepsTheDoneTintAndItsPartCallsAdding) {
    send("CompCar");
    send("BoardClick");
    w->seconds(1);
    ASSERT_TRUE(any("ACBtn").component<core::TouchButton>().enabled());
    w->tap("ACBtn");
    w->seconds(0.2);
    const Color tint{1, 0.38f, 1, 1};
    EXPECT_EQ(any("ACBtn").component<SpriteRenderer>().color, tint);
    EXPECT_FALSE(any("ACBtn").component<core::TouchButton>().enabled());
    EXPECT_EQ(controller().c, 0);
    w->seconds(1.5);
    EXPECT_EQ(controller().c, 1);
    EXPECT_TRUE(issued("Star2"));
    w->seconds(10);
    EXPECT_EQ(any("ACBtn").component<SpriteRenderer>().color, tint);
    EXPECT_NEAR(any("Ac").localPosition().y, 0, 1e-3);
}

// The filling steps each arm the next button only at their end; the wiring raises `next` 0.2 s
// after it starts, while the filling panel still waits out its delay.
TEST_F(EngineButtons, PoursArmTheNextButtonAndTheWiresEndTheStage) {
    send("FillingBtns");
    EXPECT_TRUE(armed("OilBtn"));
    send("OilBComp", &any("OilBottel"));
    w->frame();
    EXPECT_TRUE(any("OilBottel").child(0).activeSelf());
    EXPECT_TRUE(any("PourSound").component<SoundSource>().isPlaying());
    w->seconds(7.4);
    EXPECT_FALSE(armed("WaterBtn"));
    w->seconds(0.15);
    EXPECT_TRUE(armed("WaterBtn"));
    EXPECT_NEAR(any("OilBottel").eulerAngles().z, 0, 1e-3);

    send("WaterBComp", &any("WaterBottel"));
    EXPECT_TRUE(any("WaterBottel").child(0).activeSelf()); // at once
    w->seconds(7.95);
    EXPECT_FALSE(armed("WiresBtn"));
    w->seconds(0.1);
    EXPECT_TRUE(armed("WiresBtn"));

    GameObject& wires = any("BWires");
    float panelX = any("ButtonsFilling").localPosition().x;
    send("WiresBComp", &wires);
    EXPECT_TRUE(wires.child(0).activeSelf());
    EXPECT_FALSE(wires.child(1).activeSelf());
    bool seen = false;
    const double t0 = w->engine->time();
    while (!seen && w->engine->time() < t0 + 1) {
        w->frame();
        seen = EngineRepairObj::next;
    }
    ASSERT_TRUE(seen);
    EXPECT_NEAR(w->engine->time() - t0, 0.2, 1.5 / 60);
    EXPECT_TRUE(wires.child(1).activeSelf());
    EXPECT_TRUE(wires.child(2).activeSelf());
    EXPECT_FLOAT_EQ(any("ButtonsFilling").localPosition().x, panelX); // its delay still runs
    w->seconds(3);
    EXPECT_NEAR(any("ButtonsFilling").localPosition().x, 6.33f, 1e-3);
    EXPECT_NEAR(any("NextBtn").localPosition().x, core::kNextX, 1e-3);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// The clip's screw closes the assembly: the filling panel comes and arms the oil on arrival.
TEST_F(EngineButtons, TheScrewClosesTheClipAndTheFillingPanelArmsTheOilOnArrival) {
    send("BoardClick"); // the assembly panel is on the engine panel
    send("Battery_Clip");
    w->seconds(1.6);
    EXPECT_EQ(controller().c, 1);
    GameObject& clip = any("BatteryClip");
    send("Clip", &clip);
    GameObject& screw = clip.child(0);
    EXPECT_TRUE(screw.activeSelf());
    w->frame();
    EXPECT_TRUE(screw.findComponent<core::ScaleBtnEffect>());
    send("batt_Clip");
    w->seconds(0.1);
    EXPECT_FALSE(screw.component<core::TouchButton>().enabled());
    EXPECT_TRUE(screw.component<SpriteAnimator>().enabled());
    EXPECT_TRUE(any("ScrewSound").component<SoundSource>().isPlaying());
    w->seconds(3.1);
    EXPECT_TRUE(screw.activeSelf());
    w->seconds(0.15);
    EXPECT_FALSE(screw.activeSelf());
    EXPECT_FALSE(any("ScrewSound").component<SoundSource>().isPlaying());
    EXPECT_NEAR(clip.eulerAngles().z, 0, 1e-3);
    EXPECT_FALSE(armed("OilBtn"));
    ASSERT_TRUE(w->until([&] { return armed("OilBtn"); }, 3));
    EXPECT_NEAR(any("ButtonsFilling").localPosition().x, 4, 1e-3);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// Without a task object the sequence ends where it first needs it: nothing after that runs.
TEST_F(EngineButtons, ASequenceWithoutItsTaskObjectEndsThereAndArmsNothing) {
    Vec3 filling = any("ButtonsFilling").localPosition(),
         assembly = any("ButtonsAssm").localPosition();
    send("batt_Clip");
    w->seconds(6);
    EXPECT_EQ(w->errors.size(), 1u);
    EXPECT_FALSE(armed("OilBtn"));
    EXPECT_EQ(any("ButtonsFilling").localPosition().x, filling.x);
    EXPECT_EQ(any("ButtonsAssm").localPosition().x, assembly.x);
    // The step before the failing one ran: the screw sound started and nothing stopped it.
    EXPECT_TRUE(any("ScrewSound").component<SoundSource>().isPlaying());
    EXPECT_EQ(cheers(), 0);
}

} // namespace
