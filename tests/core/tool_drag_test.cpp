// The tool drag skeleton, the item placement handler and the dial.
#include <cmath>
#include <gtest/gtest.h>

#include "core/actions.h"
#include "core/drag.h"
#include "core/rotate_axix.h"
#include "core/tool_drag.h"
#include "core_world.h"
#include "engine/sprite.h"

namespace {

using namespace eng;
using coretest::CoreWorld;

// The skeleton with the hooks a stage's handler fills in.
class SkeletonDrag : public core::ToolDrag {
  public:
    // Both statics let a test watch and steer a component that the engine owns. They carry over
    // between tests, so SetUp resets them.
    static inline int moves = 0; // drag frames on which the latch saw movement
    static inline bool putAwayNow = false;

  private:
    // Makes the arrow opaque; the scene starts it at alpha 0, so the alpha tells whether a grab
    // took place.
    void Grabbed() override { core::HintColor({1, 1, 1, 1}); }
    void Work() override {
        if (a == 0) ++moves;
        // Ends the drag from inside a drag frame, while the finger is still down, as a stage does
        // when the tool's work is done.
        if (putAwayNow) OnEnableFalse();
    }
    void Released() override {
        core::HintAlpha(0);
        // The clip loops, so it would play on after the release if nothing stopped it.
        core::StopSound("RubSound");
    }
    // Putting away skips the release step, so the hint has to be hidden here too.
    void PutAway() override {
        Park();
        core::HintAlpha(0);
    }
};

// Tools stands at x = 1, so the tool's world position is (3, -1) while its local one is (2, -1). A
// mix-up of the two spaces would show in the checks. The sorting order of 7 is an uncommon value,
// so its return after a drag can be recognised.
const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "arrow", "components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 0]}]},
  {"name": "TouchSound", "components": [{"type": "SoundSource", "clip": "touch"}]},
  {"name": "RubSound", "components": [{"type": "SoundSource", "clip": "rub", "loop": true}]},
  {"name": "Tools", "position": [1, 0, 0], "children": [
    {"name": "Tool", "position": [2, -1, 0], "components": [
      {"type": "SpriteRenderer", "size": [1, 1], "sortingOrder": 7}, {"type": "BoxCollider"}]}]}
]})";

struct ToolDragTest : ::testing::Test {
    CoreWorld w{[](ComponentRegistry& r) { r.add<SkeletonDrag>("SkeletonDrag"); }};
    void SetUp() override {
        SkeletonDrag::moves = 0;
        SkeletonDrag::putAwayNow = false;
        w.addScene("T", kScene);
        w.start("T");
        // The handler is added to a running scene, as a stage does when it issues a tool, and the
        // frame after it lets the component start.
        w.get("Tool").addComponent<SkeletonDrag>();
        w.frame();
    }
    GameObject& tool() { return w.get("Tool"); }
    // One frame with the finger down at a point. The first call after a release is the grab, later
    // ones are drag frames.
    void move(Vec3 at) {
        w.pointer(true, at);
        w.frame();
    }
};

TEST_F(ToolDragTest, GrabOffCentreKeepsTheOffsetAndReleaseJumpsHome) {
    Vec3 home = tool().position(); // (3, -1)
    // The finger lands 0.3 right of and 0.2 above the centre. With the finger later at (0.3, 0.2),
    // keeping that offset puts the tool at (0, 0).
    move(home + Vec3{0.3f, 0.2f, 0});
    EXPECT_EQ(tool().component<SpriteRenderer>().sortingOrder, 50);
    EXPECT_EQ(w.get("arrow").component<SpriteRenderer>().color.a, 1.0f);
    move({0.3f, 0.2f, 0});
    Vec3 p = tool().position();
    EXPECT_NEAR(p.x, 0, 1e-4); // the tool did not jump to the finger
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_EQ(p.z, 0);
    w.pointer(false, {0.3f, 0.2f, 0});
    // A single frame is enough: the tool is set back to its place at once instead of gliding
    // there.
    w.frame();
    EXPECT_NEAR(tool().localPosition().x, 2, 1e-6);
    EXPECT_NEAR(tool().localPosition().y, -1, 1e-6);
    EXPECT_EQ(tool().component<SpriteRenderer>().sortingOrder, 7);
    EXPECT_EQ(w.get("arrow").component<SpriteRenderer>().color.a, 0.0f);
}

TEST_F(ToolDragTest, MovementLatchCountsEverySecondFrameOfSteadyMovementAndNeverWhenStill) {
    Vec3 at = tool().position();
    // The grab comes first, so the ten calls after it are drag frames with the finger at rest.
    move(at);
    for (int i = 0; i < 10; ++i)
        move(at);
    EXPECT_EQ(SkeletonDrag::moves, 0);
    // Each step moves the finger by 0.05, so there is movement on all 20 frames and the latch
    // reports 10 of them.
    for (int i = 1; i <= 20; ++i)
        move(at + Vec3{0.05f * float(i), 0, 0});
    EXPECT_EQ(SkeletonDrag::moves, 10);
}

TEST_F(ToolDragTest, PutAwayParksTheToolAndItIgnoresTouchesAfter) {
    Vec3 at = tool().position();
    move(at);
    SkeletonDrag::putAwayNow = true;
    move(at + Vec3{0.5f, 0, 0});
    // One more frame, so that the removal of the component has taken effect before it is looked
    // up.
    w.frame();
    EXPECT_FALSE(tool().findComponent<SkeletonDrag>());
    Vec3 p = tool().localPosition();
    EXPECT_NEAR(p.x, 3.80809f, 1e-5);
    EXPECT_NEAR(p.y, -4.4181f, 1e-5);
    // Still held: no release step runs, and a new grab does nothing.
    w.pointer(false, at);
    w.frame();
    EXPECT_NEAR(tool().localPosition().x, 3.80809f, 1e-5);
    // Presses on the parked tool and pulls by (1, 1). With the drag component gone nothing follows
    // the finger, so x stays as it was.
    move(tool().position());
    move(tool().position() + Vec3{1, 1, 0});
    EXPECT_NEAR(tool().localPosition().x, 3.80809f, 1e-5);
}

TEST_F(ToolDragTest, GrabPausesThePulseAndReleaseResumesIt) {
    // The pulse runs between scale 1 and 2, a second each way. After ten frames it is under way,
    // so a paused and a running pulse can be told apart.
    scaleTo(tool(), {.x = 2, .time = 1, .loop = LoopType::PingPong});
    w.frames(10);
    move(tool().position());
    float held = tool().localScale().x;
    w.frames(10); // still held, pointer at the same place
    move(tool().position());
    // Compared almost exactly: a pulse that crept on during the hold would already fail here.
    EXPECT_FLOAT_EQ(tool().localScale().x, held);
    w.pointer(false, tool().position());
    w.frames(5);
    EXPECT_NE(tool().localScale().x, held);
}

// Item2 belongs to the ghost Pitem2, which starts invisible at (2, 1). The item starts turned by 7
// degrees and at sorting order 3, so the tests can see both being changed or restored.
const char* kItems = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "ClickSound", "components": [{"type": "SoundSource", "clip": "click"}]},
  {"name": "ParSound", "components": [{"type": "SoundSource", "clip": "celebrate"}]},
  {"name": "Particles", "children": [
    {"name": "A", "components": [{"type": "ParticleEffect"}]},
    {"name": "B", "components": [{"type": "ParticleEffect"}]},
    {"name": "C", "components": [{"type": "ParticleEffect"}]}]},
  {"name": "Done"},
  {"name": "Pitem2", "position": [2, 1, 0], "components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 0]}]},
  {"name": "Item2", "position": [-2, -1, 0], "rotation": [0, 0, 7], "components": [
    {"type": "SpriteRenderer", "size": [1, 1], "sortingOrder": 3}, {"type": "BoxCollider"}, {"type": "Drag"}]}
]})";

TEST(ItemPlacement, DroppedFarItReturnsHomeAndNearItsGhostItSnapsIntoDone) {
    CoreWorld w;
    w.addScene("I", kItems);
    w.start("I");
    w.frame();
    auto alpha = [&](const std::string& n) { return w.get(n).component<SpriteRenderer>().color.a; };
    w.pointer(true, {-2, -1, 0});
    w.frame();
    // Grabbing the item shows its ghost at half strength as the target, and turns the item upright
    // from its 7 degrees.
    EXPECT_FLOAT_EQ(alpha("Pitem2"), 0.5f);
    EXPECT_EQ(w.get("Item2").localEuler().z, 0);
    w.pointer(true, {0, 0, 0});
    w.frame();
    // Let go at (0, 0), the item is 2 and 1 units from the ghost, far outside the 0.3 allowed, so
    // it goes home and the ghost fades out again.
    w.pointer(false, {0, 0, 0});
    w.frame();
    EXPECT_NEAR(w.get("Item2").position().x, -2, 1e-5);
    EXPECT_FLOAT_EQ(alpha("Pitem2"), 0.0f);
    EXPECT_EQ(w.get("Item2").component<SpriteRenderer>().sortingOrder, 3);

    w.pointer(true, {-2, -1, 0});
    w.frame();
    // The item was grabbed at its centre, so it sits at the finger, 0.2 and 0.15 from the ghost.
    // It snaps while the finger is still down; no release is needed.
    w.pointer(true, {1.8f, 0.85f, 0}); // within 0.3 of the ghost in x and y
    w.frame();
    w.frame();
    GameObject& item = w.get("Item2");
    EXPECT_EQ(item.parent(), &w.get("Done"));
    // The ghost becomes opaque and stands in for the item, which turns invisible. Without its
    // handler and collider the item cannot be picked up again.
    EXPECT_FLOAT_EQ(alpha("Pitem2"), 1.0f);
    EXPECT_FLOAT_EQ(alpha("Item2"), 0.0f);
    EXPECT_FALSE(item.findComponent<core::Drag>());
    EXPECT_FALSE(item.findComponent<BoxCollider>());
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(Dial, TurnsWithThePointerKeepingTheGrabAngle) {
    CoreWorld w;
    w.addScene("D", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Dial", "rotation": [0, 0, 30], "components": [{"type": "BoxCollider", "size": [3, 3, 1]}, {"type": "RotateAxix"}]}]})");
    w.start("D");
    w.frame();
    w.pointer(true, {1, 0, 0}); // grabbed at 0 degrees, the dial at 30
    w.frame();
    // The handler logs this once for the grab.
    EXPECT_EQ(w.count("123"), 1);
    // The base angle is the pointer's angle less the dial's: 0 - 30 = -30. Taking it from the
    // pointer's new angle gives the turn, 90 - (-30) = 120, so the dial does not jump when it is
    // grabbed.
    EXPECT_NEAR(w.get("Dial").component<core::RotateAxix>().baseAngle, -30, 1e-3);
    w.pointer(true, {0, 1, 0}); // a quarter turn anticlockwise
    w.frame();
    EXPECT_NEAR(w.get("Dial").eulerAngles().z, 120, 1e-3);
}

} // namespace
