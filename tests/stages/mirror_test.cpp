// The mirror stage, driven through the real scene file and prefabs.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/game.h"
#include "core/actions.h"
#include "core/game_manager.h"
#include "core/scale_btn_effect.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/interior/interior_drag.h"
#include "stages/mirror/mirror_drag.h"
#include "stages/mirror/mirror_obj.h"
#include "tests/core/core_world.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using stages::interior::InteriorDrag;
using stages::mirror::MirrorDrag;
using stages::mirror::MirrorObj;
namespace fs = std::filesystem;

using stagetest::kRoot;
using stagetest::readFile;
const char* kScene = "7MirrorRepair";
const char* kPieces[] = {"Can", "Paper", "Banana", "Bottle", "Box"};

struct MirrorWorld : stagetest::StageWorld {
    MirrorWorld() {
        addSceneFile(kScene, "mirror.json");
        addScene("8TyreRepair", R"({"objects": [{"name": "TyreStage"}]})");
        engine->onMessage = [this](const std::string&, const std::string&, const std::string& name,
                                   const MessageArg&) { messages.push_back(name); };
    }
    int sent(const std::string& name) const {
        return int(std::count(messages.begin(), messages.end(), name));
    }
    std::vector<std::string> messages;
};

struct MirrorTest : ::testing::Test {
    std::unique_ptr<MirrorWorld> w;
    Vec3 finger;

    void SetUp() override {
        core::GameManager::Instance() = core::GameManager{};
        MirrorObj::next = false;
        MirrorObj::needleCheck = false;
        w = std::make_unique<MirrorWorld>();
    }
    void TearDown() override {
        MirrorObj::next = false;
        MirrorObj::needleCheck = false;
    }
    void enter(int car = 0) {
        core::GameManager::Instance().carNmbr = car;
        w->start(kScene);
        w->frame();
    }
    MirrorObj& controller() { return w->get("MirrorObj").component<MirrorObj>(); }
    bool armed(GameObject& o) {
        return o.component<core::TouchButton>().enabled() &&
               o.findComponent<core::ScaleBtnEffect>();
    }
    void untilArrived() {
        ASSERT_TRUE(w->until([&] { return armed(w->get("MirrBreak")); }, 5));
    }
    // A tap, then time for the button's press to end and its message to arrive.
    void tap(const std::string& o) {
        w->tap(o);
        w->seconds(0.3);
    }
    void drag(const std::string& tool, Vec3 to) {
        finger = w->get(tool).position();
        w->pointer(true, finger);
        w->frame();
        for (int i = 1; i <= 20; ++i) {
            finger = w->get(tool).position() + (to - w->get(tool).position()) * (float(i) / 20);
            if (!w->engine->find(tool)) break;
            w->pointer(true, finger);
            w->frame();
        }
        w->pointer(false, finger);
        w->frame();
    }
};

// Car k is child k of "Cars" and its new mirror child k of "Drager"; only that one comes.
TEST_F(MirrorTest, TheMirrorOfCarKIsChildKOfDragerAndOnlyItIsIssued) {
    for (int car : {0, 1, 2}) {
        SCOPED_TRACE(car);
        enter(car);
        ASSERT_NO_FATAL_FAILURE(untilArrived());
        GameObject& drager = w->get("Drager");
        tap("MirrBreak");
        ASSERT_TRUE(
            w->until([&] { return drager.child(car).findComponent<MirrorDrag>() != nullptr; }, 3));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(w->get("Cars").child(k).activeSelf(), k == car);
            EXPECT_EQ(drager.child(k).activeSelf(), k == car);
            EXPECT_EQ(drager.child(k).findComponent<core::ScaleBtnEffect>() != nullptr, k == car);
        }
        EXPECT_EQ(drager.child(car).name(), "Mirror" + std::to_string(car + 1));
        EXPECT_NEAR(drager.localPosition().y, -0.8f, 1e-4);
    }
}

TEST_F(MirrorTest, MirrBreakTakesOneTapOnly) {
    enter();
    ASSERT_NO_FATAL_FAILURE(untilArrived());
    GameObject& broken = w->get("MirrBreak");
    Vec3 at = broken.position();
    tap("MirrBreak");
    EXPECT_FALSE(broken.component<core::TouchButton>().enabled());
    EXPECT_FALSE(broken.component<BoxCollider>().enabled());
    EXPECT_EQ(broken.findComponent<core::ScaleBtnEffect>(), nullptr);
    EXPECT_FALSE(w->engine->get("Indicators").child(0).activeSelf());
    // It is still on screen, falling: a finger where it is, or where it was, does nothing.
    w->tap(broken.position());
    w->tap(at);
    w->seconds(2);
    EXPECT_EQ(w->sent("mirrBreakClick"), 1);
    EXPECT_LT(broken.localPosition().y, -10);
}

TEST_F(MirrorTest, TheMirrorDroppedShortComesBackAndOnItsGhostFinishesTheStage) {
    enter();
    ASSERT_NO_FATAL_FAILURE(untilArrived());
    tap("MirrBreak");
    GameObject& mirror = w->get("Drager").child(0);
    ASSERT_TRUE(w->until([&] { return mirror.findComponent<MirrorDrag>() != nullptr; }, 3));
    w->frame();
    GameObject& ghost = w->get("PMirror1");
    const Vec3 home = mirror.localPosition();
    const int order = mirror.component<SpriteRenderer>().sortingOrder;

    // Held 0.55 from the ghost: ghost half seen, no placement; let go, home and hidden.
    w->pointer(true, mirror.position());
    w->frame();
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 0.5f);
    EXPECT_EQ(mirror.component<SpriteRenderer>().sortingOrder, order);
    finger = ghost.position() + Vec3{0.55f, 0, 0};
    w->pointer(true, finger);
    w->frames(3);
    EXPECT_NEAR(mirror.component<MirrorDrag>().distance, 0.55f, 1e-3);
    EXPECT_TRUE(mirror.activeSelf());
    w->pointer(false, finger);
    w->frame();
    EXPECT_EQ(mirror.localPosition(), home);
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 0);

    // The workbench is done (the next button waits for it), then 0.45 away: on. Ghost at full
    // alpha, nothing left pulsing, `next` seen next frame.
    w->get("MirrorObj").component<MirrorObj>().benchDone = true;
    w->pointer(true, mirror.position());
    w->frame();
    w->pointer(true, ghost.position() + Vec3{0.45f, 0, 0});
    w->frame();
    EXPECT_FALSE(mirror.activeSelf());
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 1);
    w->frame();
    EXPECT_EQ(mirror.findComponent<MirrorDrag>(), nullptr);
    EXPECT_EQ(mirror.findComponent<core::ScaleBtnEffect>(), nullptr);
    EXPECT_EQ(mirror.findComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(MirrorObj::next);
    w->pointer(false, ghost.position());
    w->frame();
    EXPECT_FLOAT_EQ(core::Alpha(ghost), 1);

    // The next button waits a second, then comes in with a celebration.
    GameObject& nextBtn = w->get("NextBtn");
    w->seconds(0.95);
    EXPECT_FLOAT_EQ(nextBtn.localPosition().x, 8.5f);
    w->seconds(0.1);
    EXPECT_LT(nextBtn.localPosition().x, 8.5f);
    ASSERT_TRUE(
        w->until([&] { return std::abs(nextBtn.localPosition().x - core::kNextX) < 1e-3f; }, 2));
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
    w->seconds(0.5);
    w->tap("NextBtn");
    w->frames(30);
    EXPECT_EQ(w->engine->sceneName(), "8TyreRepair");
}

// Every piece drops into the basket; the fifth call alone sends the basket away, once.
TEST_F(MirrorTest, BasketInnMovesEveryPieceAndSendsTheBasketOnceOnTheFifth) {
    enter();
    GameObject& basket = w->get("Basket");
    const float basketY = basket.localPosition().y;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kPieces[i]);
        GameObject& piece = w->get(kPieces[i]);
        w->engine->sendMessage(w->get("MirrorObj"), "BasketInn", MessageArg::of(piece), "test");
        EXPECT_EQ(controller().count, i + 1);
        EXPECT_EQ(controller().obj1.get(), &piece);
        w->seconds(0.6);
        EXPECT_NEAR(piece.localPosition().y, 0, 1e-4);
        EXPECT_TRUE(i == 4 || basket.localPosition().y == basketY);
    }
    ASSERT_TRUE(w->until([&] { return w->sent("OnBasketComp") == 1; }, 2));
    EXPECT_NEAR(basket.localPosition().y, -6, 1e-4);
    EXPECT_EQ(w->engine->find("TrashClean"), nullptr);
    ASSERT_TRUE(
        w->until([&] { return w->get("ScreDiv").findComponent<InteriorDrag>() != nullptr; }, 1));

    // A sixth and seventh call still move their object but never send the basket again.
    GameObject& stray = w->get("Cover");
    stray.setLocalPosition({0, 1, 0});
    for (int i = 0; i < 2; ++i)
        w->engine->sendMessage(w->get("MirrorObj"), "BasketInn", MessageArg::of(stray), "test");
    w->seconds(2);
    EXPECT_NEAR(stray.localPosition().y, 0, 1e-4);
    EXPECT_EQ(controller().count, 7);
    EXPECT_EQ(w->sent("OnBasketComp"), 1);
    EXPECT_EQ(w->sent("ScreDivComp"), 1);
}

// By touch: the pieces' buttons send themselves; one that fell into the basket is behind it.
TEST_F(MirrorTest, APieceInTheBasketCannotBeTappedAgain) {
    enter();
    w->seconds(0.5);
    tap("Can");
    ASSERT_EQ(controller().count, 1);
    w->seconds(0.5);
    tap("Can");
    EXPECT_EQ(controller().count, 1);
    EXPECT_EQ(w->sent("BasketInn"), 1);
}

// BurstTrans: the first call in a scene melts the burnt transistor off and issues the new one;
// every later call closes the board and issues the needle. Each disarms the button it came from.
TEST_F(MirrorTest, BurstTransTakesItsFirstBranchOncePerScene) {
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        enter();
        GameObject& panel = controller().TapeRepair.deref();
        panel.setActive(true);
        panel.setLocalScale({1, 1, 1});
        w->frame();
        GameObject& gunGhost = w->get("PSoldGun");
        core::Arm(gunGhost);
        EXPECT_TRUE(controller().interior);
        w->engine->sendMessage(w->get("MirrorObj"), "BurstTrans", MessageArg::of(gunGhost), "test");
        EXPECT_FALSE(controller().interior);
        EXPECT_FALSE(armed(gunGhost));
        EXPECT_NE(w->get("Transistor").findComponent<InteriorDrag>(), nullptr);
        EXPECT_EQ(w->get("Needle").findComponent<InteriorDrag>(), nullptr);
        w->seconds(1.8); // the turn takes 108 / 65 s
        EXPECT_NEAR(w->get("BrustTarns").localPosition().y, -5.55f, 1e-3);
        EXPECT_NEAR(w->get("BrustTarns").eulerAngles().z, -108, 0.5);

        for (int later = 0; later < 2; ++later) {
            GameObject& slot = w->get("PTransistor");
            w->engine->sendMessage(w->get("MirrorObj"), "BurstTrans", MessageArg::of(slot), "test");
            EXPECT_FALSE(controller().interior);
            EXPECT_FLOAT_EQ(core::Alpha(w->get("Needle")), 1);
            EXPECT_NE(w->get("Needle").findComponent<InteriorDrag>(), nullptr);
            w->seconds(1);
            EXPECT_NEAR(panel.localScale().x, 0, 1e-3);
        }
        EXPECT_TRUE(w->errors.empty()) << w->errors.front();
    }
}

// The gun's ghost once tapped does not answer again, so the transistor cannot be skipped.
TEST_F(MirrorTest, ASecondTapOnTheGunsGhostReachesNobody) {
    enter();
    GameObject& panel = controller().TapeRepair.deref();
    panel.setActive(true);
    panel.setLocalScale({1, 1, 1});
    w->frame();
    core::Arm(w->get("PSoldGun"));
    w->frame();
    tap("PSoldGun");
    w->seconds(0.5); // the button is free again
    tap("PSoldGun");
    EXPECT_EQ(w->sent("BurstTrans"), 1);
    EXPECT_EQ(w->get("Needle").findComponent<InteriorDrag>(), nullptr);
}

} // namespace
