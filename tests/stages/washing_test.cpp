// The washing stage, driven through the real scene file and prefabs.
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
#include "stages/tyre/register.h"
#include "stages/washing/register.h"
#include "stages/washing/saloon_drag.h"
#include "stages/washing/saloon_obj.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::washing::SaloonDrag;
using stages::washing::SaloonObj;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;
const Vec3 kRest{3.94101f, -2.1142f, 0};
const Vec3 kOverCar{0.8f, 0.9f, 0};

struct WashWorld : stagetest::StageWorld {
    WashWorld() {
        addSceneFile("3Washing", "washing.json");
        addScene("4DentRepairing", R"({"objects": [{"name": "DentStage"}]})");
    }
};

struct WashingTest : ::testing::Test {
    std::unique_ptr<WashWorld> w;

    void SetUp() override {
        core::GameManager::Instance() = core::GameManager{};
        core::adsInstance() = nullptr;
        SaloonObj::next = false;
        w = std::make_unique<WashWorld>();
        w->start("3Washing");
        w->frame();
    }

    SaloonObj& controller() { return w->get("SaloonObj").component<SaloonObj>(); }
    core::GameManager& game() { return core::GameManager::Instance(); }
    GameObject& child(const std::string& group, int i) { return w->get(group).child(i); }
    float alpha(const std::string& group, int i) { return core::Alpha(child(group, i)); }
    bool has(const std::string& tool) {
        return w->get(tool).findComponent<SaloonDrag>() != nullptr;
    }
    bool armed(const std::string& b) {
        GameObject& o = w->get(b);
        return o.component<core::TouchButton>().enabled() &&
               o.findComponent<core::ScaleBtnEffect>();
    }
    std::vector<std::string> armedButtons() {
        std::vector<std::string> out;
        for (const char* b : {"WaterBtn", "SpongeBtn", "ShoeBtn", "CleanerBtn"})
            if (armed(b)) out.push_back(b);
        return out;
    }
    bool playing(const std::string& sound) {
        return w->get(sound).component<SoundSource>().isPlaying();
    }
    bool parked(const std::string& tool) {
        return (w->get(tool).localPosition() - core::kParkingSpot).sqrLength() < 1e-8f;
    }

    // The finger: down on the tool where it stands, moved, lifted.
    void grab(const std::string& tool) { w->press(w->get(tool).position()); }

    // A tool issued without its button: the handler put on directly, the tool at its spot.
    void issueDirectly(const std::string& tool) {
        GameObject& cars = w->get("Cars");
        ASSERT_TRUE(w->until([&] { return !w->engine->tweens().running(cars); }, 5)); // arrived
        GameObject& t = w->get(tool);
        stopTweens(t); // no rocking: the sponge then touches only the patch it is put on
        t.setLocalEuler({0, 0, 0});
        t.setLocalPosition(kRest);
        t.addComponent<SaloonDrag>();
        w->frame();
    }
    // Through the board: press the armed button, wait for the handler and the tool to settle.
    void pressTool(const std::string& button, const std::string& tool) {
        ASSERT_TRUE(armed(button)) << button;
        w->tap(button);
        ASSERT_TRUE(w->until([&] { return has(tool); }, 2)) << tool;
        w->seconds(0.7);
    }
    void spray() {
        grab("Shower");
        w->moveTo(kOverCar);
        ASSERT_TRUE(w->until([&] { return !has("Shower"); }, 9));
        w->release();
    }
    // Holds `tool` on each patch of `group` until the patch stops taking contacts.
    void soapEach(const std::string& tool, const std::string& group) {
        for (size_t i = 0; i < w->get(group).childCount(); ++i) {
            GameObject& patch = child(group, int(i));
            if (!patch.component<BoxCollider>().enabled()) continue;
            grab(tool);
            w->moveTo(patch.position());
            ASSERT_TRUE(w->until([&] { return !patch.component<BoxCollider>().enabled(); }, 3))
                << patch.path();
            w->release();
        }
    }
    // Side to side over the car, moving on every frame.
    void wipe(int frames) {
        for (int i = 0; i < frames && has("Cleaner"); ++i)
            w->moveTo(kOverCar + Vec3{(i % 2) ? 0.3f : -0.3f, 0, 0});
    }
};

TEST_F(WashingTest, ToolsComeInOrderWithTheShowerTwiceAndTheCleanerEndsTheStage) {
    // The car slides in to -0.06 while the overlay fills; then the board arms the shower only.
    EXPECT_TRUE(w->get("Cars").child(0).activeSelf());
    EXPECT_TRUE(w->get("LoadingOverlay").activeSelf());
    ASSERT_TRUE(w->until([&] { return armed("WaterBtn"); }, 6));
    EXPECT_NEAR(w->get("Cars").localPosition().x, -0.06f, 1e-4);
    EXPECT_EQ(armedButtons(), std::vector<std::string>{"WaterBtn"});
    EXPECT_FALSE(playing("CarSound"));
    w->seconds(1.5);

    // First pass: no soap on the body yet, so it only wets the car and arms the sponge.
    ASSERT_NO_FATAL_FAILURE(pressTool("WaterBtn", "Shower"));
    EXPECT_EQ(controller().c, 0);
    EXPECT_TRUE(armedButtons().empty());
    ASSERT_NO_FATAL_FAILURE(spray());
    EXPECT_GE(alpha("Drops", 0), 1.0f);
    EXPECT_TRUE(parked("Shower"));
    EXPECT_EQ(armedButtons(), std::vector<std::string>{"SpongeBtn"});

    ASSERT_NO_FATAL_FAILURE(pressTool("SpongeBtn", "Sponge"));
    EXPECT_EQ(controller().c, 1);
    ASSERT_NO_FATAL_FAILURE(soapEach("Sponge", "Soap"));
    EXPECT_EQ(game().SoapVal, 5);
    EXPECT_TRUE(parked("Sponge"));
    EXPECT_EQ(armedButtons(), std::vector<std::string>{"ShoeBtn"});

    ASSERT_NO_FATAL_FAILURE(pressTool("ShoeBtn", "Brush"));
    EXPECT_EQ(controller().c, 2);
    ASSERT_NO_FATAL_FAILURE(soapEach("Brush", "TyreSoap"));
    EXPECT_EQ(game().BrushVal, 2);
    EXPECT_TRUE(parked("Brush"));
    EXPECT_EQ(armedButtons(), std::vector<std::string>{"WaterBtn"});

    // Second pass: it rinses the soap off the body and the tyres, so the cleaner comes next.
    ASSERT_NO_FATAL_FAILURE(pressTool("WaterBtn", "Shower"));
    EXPECT_EQ(controller().c, 3);
    ASSERT_NO_FATAL_FAILURE(spray());
    EXPECT_LE(alpha("Soap", 0), 0.0f);
    EXPECT_LE(alpha("TyreSoap", 1), 0.0f);
    EXPECT_GE(alpha("Drops", 3), 1.0f);
    EXPECT_EQ(armedButtons(), std::vector<std::string>{"CleanerBtn"});

    // No tool before the cleaner raised `next`: the next button has not moved.
    EXPECT_FLOAT_EQ(w->get("NextBtn").localPosition().x, 8.5f);
    ASSERT_NO_FATAL_FAILURE(pressTool("CleanerBtn", "Cleaner"));
    EXPECT_EQ(controller().c, 4);
    grab("Cleaner");
    wipe(60 * 12);
    ASSERT_FALSE(has("Cleaner"));
    w->release();
    EXPECT_LE(alpha("Drops", 0), 0.0f);
    EXPECT_TRUE(parked("Cleaner"));
    ASSERT_TRUE(w->until(
        [&] { return std::abs(w->get("NextBtn").localPosition().x - core::kNextX) < 1e-3f; }, 3));
    EXPECT_FALSE(SaloonObj::next);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    w->seconds(0.5);
    w->tap("NextBtn");
    w->frames(30);
    EXPECT_EQ(w->engine->sceneName(), "4DentRepairing");
}

TEST_F(WashingTest, ShowerWorksOnlyInsideTheWorkAreaAndKeepsItsProgress) {
    ASSERT_NO_FATAL_FAILURE(issueDirectly("Shower"));
    grab("Shower");
    auto& drag = w->get("Shower").component<SaloonDrag>();
    struct Case {
        Vec3 at;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},       {{2.55f, -2.71f, 0}, true}, {{-2.69f, 1.43f, 0}, true},
        {{2.57f, 0, 0}, false},  {{-2.71f, 0, 0}, false},    {{0, 1.45f, 0}, false},
        {{0, -2.73f, 0}, false}, {{-5, 2.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y);
        w->moveTo(c.at);
        float before = drag.DropsVal;
        w->seconds(0.5);
        EXPECT_NEAR(drag.DropsVal - before, c.inside ? 0.07f : 0.0f, 0.004f);
        EXPECT_EQ(w->get("Shower").child(0).activeSelf(), c.inside);
        EXPECT_EQ(playing("SpraySound"), c.inside);
        EXPECT_NEAR(alpha("Drops", 2), drag.DropsVal, 1e-6f);
    }

    // Letting go sends it home and keeps what was done; the same handler goes on from there.
    float done = drag.DropsVal;
    w->release();
    EXPECT_EQ(w->get("Shower").localPosition(), kRest);
    EXPECT_FALSE(w->get("Shower").child(0).activeSelf());
    EXPECT_FALSE(playing("SpraySound"));
    EXPECT_FLOAT_EQ(drag.DropsVal, done);
    grab("Shower");
    w->moveTo(kOverCar);
    w->seconds(1);
    EXPECT_NEAR(drag.DropsVal, done + 0.14f, 0.005f);
}

TEST_F(WashingTest, GrabbingOffCentreKeepsTheGrabOffset) {
    ASSERT_NO_FATAL_FAILURE(issueDirectly("Sponge"));
    w->press(kRest + Vec3{0.2f, 0.1f, 0});
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 1);
    EXPECT_EQ(w->get("Sponge").component<SpriteRenderer>().sortingOrder, 50);
    w->moveTo(Vec3{0.2f, 0.1f, 0}, 3);
    Vec3 p = w->get("Sponge").position();
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_TRUE(playing("RubSound"));
    w->release();
    EXPECT_EQ(w->get("Sponge").localPosition(), kRest);
    EXPECT_EQ(w->get("Sponge").component<SpriteRenderer>().sortingOrder, 10);
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 0);
    EXPECT_FALSE(playing("RubSound"));
}

// A finger put on the tool while it is still arriving holds it once the handler comes: the
// tool comes to the finger (no offset), and the child never has to lift and press again.
TEST_F(WashingTest, FingerAlreadyOnTheToolHoldsItOnceItIsIssued) {
    ASSERT_TRUE(w->until([&] { return armed("WaterBtn"); }, 8));
    w->tap("WaterBtn");
    w->seconds(0.8);
    ASSERT_FALSE(has("Shower"));
    GameObject& shower = w->get("Shower");
    w->press(shower.position() + Vec3{0.2f, 0.1f, 0});
    ASSERT_TRUE(w->until([&] { return has("Shower"); }, 1));
    w->moveTo(kOverCar, 30);
    EXPECT_NEAR(shower.position().x, kOverCar.x, 1e-3);
    EXPECT_NEAR(shower.position().y, kOverCar.y, 1e-3);
    EXPECT_GT(shower.component<SaloonDrag>().DropsVal, 0);
    EXPECT_TRUE(shower.child(0).activeSelf());
    EXPECT_EQ(shower.component<SpriteRenderer>().sortingOrder, 50);
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 1);
    w->release();
    Vec3 home = shower.localPosition();
    EXPECT_NEAR(home.x, kRest.x, 0.02f);
    EXPECT_NEAR(home.y, kRest.y, 0.02f);
    EXPECT_EQ(shower.component<SpriteRenderer>().sortingOrder, 10);
    EXPECT_FALSE(shower.child(0).activeSelf());
    EXPECT_FLOAT_EQ(core::Alpha(w->get("arrow")), 0);
}

TEST_F(WashingTest, CleanerWipesOnlyWhileItMoves) {
    core::SetGroupOpacity("Drops", 1);
    ASSERT_NO_FATAL_FAILURE(issueDirectly("Cleaner"));
    auto& drag = w->get("Cleaner").component<SaloonDrag>();
    grab("Cleaner");
    w->moveTo(kOverCar, 2);
    float still = drag.cleanerVal;
    w->seconds(1); // held still
    EXPECT_FLOAT_EQ(drag.cleanerVal, still);
    EXPECT_FALSE(playing("RubSound"));

    // Moving on every frame counts on every second one: 0.2 a second, halved.
    wipe(60);
    EXPECT_NEAR(still - drag.cleanerVal, 0.1f, 0.005f);
    EXPECT_NEAR(alpha("Drops", 4), stages::washing::WetLook(drag.cleanerVal), 1e-6f);
    EXPECT_TRUE(playing("RubSound"));

    // Away from the car it wipes nothing however it moves.
    float before = drag.cleanerVal;
    for (int i = 0; i < 30; ++i)
        w->moveTo(Vec3{-4.5f, (i % 2) ? 2.0f : 2.3f, 0});
    EXPECT_FLOAT_EQ(drag.cleanerVal, before);
    EXPECT_FALSE(playing("RubSound"));

    // The last water still shows until it is gone; then every drop goes at once.
    for (int i = 0; i < 60 * 12 && has("Cleaner") && drag.cleanerVal > 0.02f; ++i)
        w->moveTo(kOverCar + Vec3{(i % 2) ? 0.3f : -0.3f, 0, 0});
    ASSERT_TRUE(has("Cleaner"));
    for (size_t i = 0; i < w->get("Drops").childCount(); ++i)
        EXPECT_GE(alpha("Drops", int(i)), stages::washing::kWetLook) << i;
    wipe(60);
    EXPECT_FALSE(has("Cleaner"));
    for (size_t i = 0; i < w->get("Drops").childCount(); ++i)
        EXPECT_FLOAT_EQ(alpha("Drops", int(i)), 0) << i;
    w->frame();
    EXPECT_TRUE(parked("Cleaner"));
    EXPECT_FALSE(SaloonObj::next); // seen and cleared by the controller
}

TEST_F(WashingTest, APatchIsCountedOnceAndFoamsAtThePhysicsRate) {
    GameObject& patch = child("Soap", 0);
    ASSERT_NO_FATAL_FAILURE(issueDirectly("Sponge"));
    grab("Sponge");
    w->moveTo(patch.position());
    w->seconds(0.5); // 25 physics steps of 0.02 s at 1.3 a second
    EXPECT_NEAR(core::Alpha(patch), 0.65f, 0.05f);
    EXPECT_EQ(game().SoapVal, 0);

    w->seconds(1.5);
    EXPECT_FALSE(patch.component<BoxCollider>().enabled());
    auto counted = [&] {
        int n = 0;
        for (size_t i = 0; i < w->get("Soap").childCount(); ++i)
            n += !child("Soap", int(i)).component<BoxCollider>().enabled();
        return n;
    };
    EXPECT_GE(game().SoapVal, 1);
    EXPECT_EQ(game().SoapVal, counted());
    int soFar = game().SoapVal;
    w->seconds(2); // still rubbing the same spot
    EXPECT_EQ(game().SoapVal, soFar);
    EXPECT_EQ(game().SoapVal, counted());
}

TEST_F(WashingTest, LastBodyPatchClearsDropsAndDirtAndArmsTheBrush) {
    core::SetGroupOpacity("Drops", 0.6f);
    ASSERT_NO_FATAL_FAILURE(issueDirectly("Sponge"));
    GameObject& soap = w->get("Soap");
    for (int i = 0; i + 1 < int(soap.childCount()); ++i) {
        grab("Sponge");
        w->moveTo(soap.child(i).position());
        ASSERT_TRUE(w->until([&] { return !soap.child(i).component<BoxCollider>().enabled(); }, 3));
        w->release();
    }
    ASSERT_EQ(game().SoapVal, int(soap.childCount()) - 1);
    EXPECT_FLOAT_EQ(alpha("Dirt", 0), 1);
    EXPECT_FLOAT_EQ(alpha("Drops", 0), 0.6f);
    EXPECT_FALSE(armed("ShoeBtn"));

    grab("Sponge");
    w->moveTo(soap.child(int(soap.childCount()) - 1).position());
    ASSERT_TRUE(w->until([&] { return !has("Sponge"); }, 3));
    EXPECT_EQ(game().SoapVal, int(soap.childCount()));
    for (const char* group : {"Dirt", "Drops"})
        for (size_t i = 0; i < w->get(group).childCount(); ++i)
            EXPECT_FLOAT_EQ(alpha(group, int(i)), 0) << group << " " << i;
    EXPECT_TRUE(armed("ShoeBtn"));
    EXPECT_TRUE(parked("Sponge"));
    EXPECT_FALSE(playing("RubSound"));
    w->release();
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

TEST_F(WashingTest, EnteringAgainStartsTheCountersAndTheToolListAfresh) {
    w->engine->sendMessage(w->get("SaloonObj"), "WaterBtnClick", MessageArg::none(), "test");
    ASSERT_TRUE(w->until([&] { return has("Shower"); }, 2));
    game().SoapVal = 4;
    game().BrushVal = 1;
    ASSERT_EQ(controller().c, 0);

    w->start("3Washing");
    w->frame();
    EXPECT_EQ(game().SoapVal, 0);
    EXPECT_EQ(game().BrushVal, 0);
    EXPECT_EQ(controller().c, -1);
    EXPECT_FALSE(has("Shower"));
}

TEST_F(WashingTest, SelectedCarIsTheOneThatSlidesIn) {
    game().carNmbr = 2;
    w->start("3Washing");
    w->frame();
    GameObject& cars = w->get("Cars");
    EXPECT_FALSE(cars.child(0).activeSelf());
    EXPECT_FALSE(cars.child(1).activeSelf());
    EXPECT_TRUE(cars.child(2).activeSelf());
    EXPECT_EQ(cars.child(2).component<SpriteRenderer>().image, "car3");
}

// The rocking of the sponge and the brush, and their spinning sparkles.
TEST_F(WashingTest, SpongeAndBrushRockTheirToolAndSpin) {
    struct Case {
        const char* tool;
        float rock; // degrees in 0.5 s, either way
    };
    const Case cases[] = {{"Sponge", 30}, {"Brush", -30}};
    std::vector<float> tool0, spark0;
    for (const Case& c : cases) {
        tool0.push_back(w->get(c.tool).eulerAngles().z);
        spark0.push_back(w->get(c.tool).child(0).eulerAngles().z);
    }
    w->seconds(0.5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].tool);
        GameObject& tool = w->get(cases[i].tool);
        EXPECT_NEAR(tool.eulerAngles().z - tool0[i], cases[i].rock, 1.5f);
        EXPECT_NEAR(tool.child(0).eulerAngles().z - spark0[i], 90, 4);
    }
}

// Every tool has arrived at its working spot before Adding makes that spot its home, so a
// grab and release leaves it exactly there.
TEST_F(WashingTest, EachToolIsHomeAtItsWorkingSpotWhenIssued) {
    ASSERT_TRUE(w->until([&] { return armed("WaterBtn"); }, 8));
    w->tap("WaterBtn");
    ASSERT_TRUE(w->until([&] { return has("Shower"); }, 2));
    Vec3 p = w->get("Shower").localPosition();
    EXPECT_NEAR(p.x, kRest.x, 0.02f);
    EXPECT_NEAR(p.y, kRest.y, 0.02f);
    w->seconds(1);
    grab("Shower");
    w->moveTo({5, 0, 0}, 3);
    w->release();
    p = w->get("Shower").localPosition();
    EXPECT_NEAR(p.x, kRest.x, 0.02f);
    EXPECT_NEAR(p.y, kRest.y, 0.02f);
}

} // namespace
