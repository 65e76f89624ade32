// Colliders, trigger contacts per physics step, the pointer ray and the camera.
#include "engine/physics.h"

#include "engine/scene_loader.h"
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include "tests/engine/test_world.h"

namespace {

using eng::BoxCollider;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using enginetest::Recorder;
using enginetest::Scripted;
using enginetest::World;

// Holds references to things the World owns, so a Body may be used only while its object and both
// components live. After destroying one, a test reads the other side or the journal.
struct Body {
    GameObject& object;
    Recorder& rec;
    BoxCollider& box;
};

// Puts a Recorder beside the collider, so both sides of a contact can be checked. By default the
// box is a 3D unit cube, so two of them at equal depth and height overlap while their centres are
// less than 1 apart along x.
Body body(World& w, const std::string& name, Vec3 at, bool trigger, bool is2D = false,
          Vec3 size = {1, 1, 1}) {
    GameObject& o = w.add(name);
    o.setPosition(at);
    auto& rec = o.addComponent<Recorder>();
    auto& box = o.addComponent<BoxCollider>();
    box.isTrigger = trigger;
    box.is2D = is2D;
    box.size = size;
    return {o, rec, box};
}

// ------------------------------------------------------------------------------ contacts

TEST(Contacts, EnterOnceStayEveryStepExitOnceAtFixedSteps) {
    World w;
    Body a = body(w, "A", {0, 0, 0}, true);
    Body b = body(w, "B", {0.5f, 0, 0}, false);
    w.frames(60); // one second at 60 fps: 50 steps of 0.02 s
    for (Body* x : {&a, &b}) {
        EXPECT_EQ(x->rec.enters, 1) << x->object.name();
        // The first of the 50 steps brings the enter and the other 49 a stay each; no step brings
        // both.
        EXPECT_EQ(x->rec.stays, 49) << x->object.name();
        EXPECT_EQ(x->rec.exits, 0) << x->object.name();
    }
    b.object.setPosition({3, 0, 0});
    // Six frames are 0.1 s, or 5 steps. The first of them brings the exit and the others must
    // bring nothing more.
    w.frames(6);
    for (Body* x : {&a, &b}) {
        EXPECT_EQ(x->rec.stays, 49) << x->object.name();
        EXPECT_EQ(x->rec.exits, 1) << x->object.name();
    }
    // Both boxes are 3D, so none of the 2D callbacks may have run.
    EXPECT_EQ(a.rec.enters2D + a.rec.stays2D + a.rec.exits2D, 0);
    // At 0.9 apart the unit boxes overlap by 0.1, so meeting again counts as a new enter.
    b.object.setPosition({0, 0.9f, 0});
    w.frames(2);
    EXPECT_EQ(a.rec.enters, 2);
}

TEST(Contacts, StepsPerFrameFollowTheAccumulatedTime) {
    // A frame is 1/60 s and a step 0.02 s, so n frames give n * 5 / 6 steps, rounded down. One
    // frame (0.0167 s) is too short for a step; two (0.0333 s) give one and carry 0.0133 s over;
    // three (0.05 s) give two.
    const std::pair<int, int> kFramesToSteps[] = {{1, 0}, {2, 1},   {3, 2},
                                                  {6, 5}, {12, 10}, {60, 50}};
    for (auto [frames, steps] : kFramesToSteps) {
        World w;
        Body a = body(w, "A", {0, 0, 0}, true);
        body(w, "B", {0, 0, 0}, true);
        w.frames(frames);
        // The boxes overlap from the start, so each step adds exactly one enter or stay and their
        // sum counts the steps.
        EXPECT_EQ(a.rec.enters + a.rec.stays, steps) << frames << " frames";
    }
}

TEST(Contacts, FrameTimeDuringAStepIsTheStepLength) {
    World w;
    Body a = body(w, "A", {0, 0, 0}, true);
    body(w, "B", {0, 0, 0}, false);
    double inUpdate = 0;
    // Keeps the value from the last update, so that the check at the end sees whether the steps
    // left the frame time as it was.
    a.object.addComponent<Scripted>().onUpdate = [&](Scripted&) { inUpdate = eng::deltaTime(); };
    w.frames(30);
    // Without this an empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(a.rec.stepTimes.empty());
    for (double t : a.rec.stepTimes)
        EXPECT_DOUBLE_EQ(t, 0.02);
    EXPECT_DOUBLE_EQ(inUpdate, World::kFrame);
}

TEST(Contacts, WhoMeetsWhom) {
    struct Case {
        const char* what;
        bool trigger1, is2D1, trigger2, is2D2;
        float z2;
        int enters, enters2D;
    };
    // A contact needs at least one trigger and two colliders of the same kind, 2D or 3D. With
    // centres 0.2 apart along x the boxes overlap there in all cases, so only kind, trigger and
    // depth decide.
    const Case kCases[] = {
        {"3D trigger and 3D solid", true, false, false, false, 0, 1, 0},
        {"2D trigger and 2D solid", true, true, false, true, 0, 0, 1},
        {"2D trigger and 3D solid", true, true, false, false, 0, 0, 0},
        {"3D trigger and 2D trigger", true, false, true, true, 0, 0, 0},
        {"two solids", false, false, false, false, 0, 0, 0},
        {"3D boxes apart in depth", true, false, false, false, 2, 0, 0},
        {"2D boxes ignore depth", true, true, false, true, 2, 0, 1},
    };
    for (const Case& c : kCases) {
        World w;
        Body a = body(w, "A", {0, 0, 0}, c.trigger1, c.is2D1);
        Body b = body(w, "B", {0.2f, 0, c.z2}, c.trigger2, c.is2D2);
        w.frames(6);
        // Both sides are checked against the same numbers: the solid is told of the contact just
        // as the trigger is.
        for (Body* x : {&a, &b}) {
            EXPECT_EQ(x->rec.enters, c.enters) << c.what;
            EXPECT_EQ(x->rec.enters2D, c.enters2D) << c.what;
        }
    }
}

TEST(Contacts, ADisabledColliderMakesNoContactUntilEnabled) {
    World w;
    Body a = body(w, "A", {0, 0, 0}, true);
    Body b = body(w, "B", {0, 0, 0}, false);
    b.box.setEnabled(false);
    w.frames(30);
    EXPECT_EQ(a.rec.enters + a.rec.stays, 0);
    // Enabling the collider inside the trigger counts as a fresh meeting. Two frames are enough
    // for one step, which must bring the enter to both.
    b.box.setEnabled(true);
    w.frames(2);
    EXPECT_EQ(a.rec.enters, 1);
    EXPECT_EQ(b.rec.enters, 1);
}

TEST(Contacts, TurnedBoxesMeetByTheirOrientedShape) {
    // Turned 45 degrees, A reaches 0.707 along x; B's left side is at 0.65.
    for (bool turned : {false, true}) {
        World w;
        Body a = body(w, "A", {0, 0, 0}, true);
        if (turned) a.object.setLocalEuler({0, 0, 45});
        // B's centre is at 1.15 and half its width is 0.5, so its left side is at 0.65. An
        // unturned A reaches only 0.5 and misses it.
        body(w, "B", {1.15f, 0, 0}, false, false, {1, 0.2f, 1});
        w.frames(3);
        EXPECT_EQ(a.rec.enters, turned ? 1 : 0) << "turned " << turned;
    }
}

TEST(Contacts, ADestroyedColliderLeavesThePhysics) {
    World w;
    Body a = body(w, "A", {0, 0, 0}, true);
    Body b = body(w, "B", {0, 0, 0}, false);
    w.frames(3);
    b.object.destroy();
    w.frames(1);
    // The count is taken after the frame in which B goes, because that frame's own step may still
    // find B and add a stay.
    int stays = a.rec.stays;
    w.frames(6);
    EXPECT_EQ(a.rec.stays, stays);
    EXPECT_EQ(w.e().physics().colliderCount(), 1u);
}

TEST(Contacts, KeptObjectsStayInContactAcrossASceneLoad) {
    World w;
    auto lib = std::make_shared<eng::SceneLibrary>();
    // The new scene has no objects, so A and B can be there after the load only because they were
    // kept.
    lib->addScene("Empty", R"({"objects": []})");
    w.e().setScenes(lib);
    Body a = body(w, "A", {0, 0, 0}, true);
    Body b = body(w, "B", {0, 0, 0}, false);
    a.object.keepAcrossLoads();
    b.object.keepAcrossLoads();
    w.frames(3);
    w.e().loadScene("Empty");
    w.frames(3);
    EXPECT_EQ(w.e().sceneName(), "Empty");
    for (Body* x : {&a, &b}) {
        // A second enter or an exit would mean that the load dropped the contact and found it
        // again.
        EXPECT_EQ(x->rec.enters, 1) << x->object.name();
        EXPECT_EQ(x->rec.exits, 0) << x->object.name();
        EXPECT_EQ(x->rec.stays, 4) << x->object.name(); // 5 steps in 6 frames
    }
}

// ------------------------------------------------------------------------------ pointer

class Pointer : public ::testing::Test {
  protected:
    // Initialized from top to bottom: the World must exist before the camera and the bodies. Both
    // boxes cover the screen's centre, Far with x from -1 to 1 and Near with x from -0.5 to 1.5,
    // and Near stands in front.
    World w;
    eng::Camera& cam = w.camera();
    Body far = body(w, "Far", {0, 0, 0}, false, false, {2, 2, 1});
    Body near = body(w, "Near", {0.5f, 0, -2}, false, false, {2, 2, 1});
    const Vec2 center{640, 360};

    // The pointer stays down after the call, so another press() without a release() between them
    // is the same press, moved or held, and gives drags instead of a second down.
    void press(Vec2 at, int frames = 1) {
        w.e().input().setPointer(true, at);
        w.frames(frames);
    }
    // Keeps the last position and runs a frame, since the up is handed out only while a frame
    // runs.
    void release() {
        w.e().input().setPointer(false, w.e().input().pointerPosition());
        w.frames(1);
    }
};

TEST_F(Pointer, DownDragAndUpGoToTheNearestColliderUnderTheRay) {
    press(center);
    press({700, 300}, 3); // held and moving, off the object or not
    press({2000, 2000}, 2);
    release();
    w.frames(3);
    EXPECT_EQ(near.rec.downs, 1);
    // The first frame gives the down. The 3 + 2 held frames give 5 drags, even at a point outside
    // the screen: the press belongs to Near until it ends. The release frame adds no drag.
    EXPECT_EQ(near.rec.drags, 5);
    EXPECT_EQ(near.rec.ups, 1);
    EXPECT_EQ(far.rec.downs + far.rec.drags + far.rec.ups, 0);

    near.box.setEnabled(false); // a disabled collider is not hit
    press(center);
    release();
    EXPECT_EQ(far.rec.downs, 1);
    EXPECT_EQ(far.rec.ups, 1);
}

TEST_F(Pointer, ThePressGoesWhereTheScreenPointShows) {
    // 1280 x 720 at 16:9 shows 10 units of height: 64 pixels are 0.8889 units.
    Body small = body(w, "Small", {-3 * 0.88889f, 2 * 0.88889f, -5}, false, false, {0.2f, 0.2f, 1});
    // 720 pixels for 10 units make 72 pixels a unit, so 192 pixels left is 2.667 units and 128 up
    // is 1.778. The box is only about 14 pixels wide, so a flipped axis or wrong scale would miss
    // it.
    press({640 - 192, 360 + 128});
    release();
    EXPECT_EQ(small.rec.downs, 1);
    EXPECT_EQ(near.rec.downs + far.rec.downs, 0);

    press({5, 5}); // nothing there: no down, no drag, no up anywhere
    // The press began over nothing, so sliding onto the boxes while it is held must not hand it to
    // them. The sum below is still 1 from the tap on Small.
    press({640, 360}, 2);
    release();
    EXPECT_EQ(small.rec.downs + near.rec.downs + far.rec.downs, 1);
    EXPECT_EQ(near.rec.drags + near.rec.ups + far.rec.drags + far.rec.ups, 0);
}

TEST_F(Pointer, AHandlerRemovedMidDragGetsNoMoreDragsAndNoUp) {
    // A second handler on the same object shows that the press goes on for the object while only
    // the removed component falls silent.
    auto& second = near.object.addComponent<Recorder>();
    press(center, 3);
    EXPECT_EQ(near.rec.downs, 1);
    EXPECT_EQ(near.rec.drags, 2);
    near.object.removeComponent(near.rec);
    press(center, 3);
    release();
    // Both handlers note "Near.drag" and "Near.up"; the removed one added none after 2 drags.
    EXPECT_EQ(second.downs, 1);
    // Two drags from the first call and three from the second, as the pointer never came up
    // between them.
    EXPECT_EQ(second.drags, 5);
    EXPECT_EQ(second.ups, 1);
    EXPECT_EQ(enginetest::journalCount("Near.drag"), 2 + 5);
    EXPECT_EQ(enginetest::journalCount("Near.up"), 1);
}

TEST_F(Pointer, AnObjectDestroyedMidDragGetsNothingMore) {
    press(center, 2);
    eng::Handle<GameObject> h = near.object;
    near.object.destroy();
    press(center, 3);
    release();
    EXPECT_FALSE(h);
    EXPECT_EQ(enginetest::journalCount("Near.up"), 0);
    // Far is now the first box under the pointer but gets nothing: a press whose object has gone
    // is not passed to what lies behind it.
    EXPECT_EQ(far.rec.downs + far.rec.drags + far.rec.ups, 0);
    EXPECT_TRUE(w.errors.empty()) << w.allErrors();
}

// On a 4:3 screen the picture stretches past the 16:9 safe area; out there a press reaches only
// what follows the screen's edges (an advert, a shade), never a tool parked just outside the
// 16:9 picture.
TEST(PointerPastTheSafeArea, ReachesOnlyWhatFollowsTheScreensEdges) {
    World w;
    w.e().setScreenSize({1024, 768});
    eng::Camera& cam = w.camera();
    cam.aspect = 16.0f / 9, cam.minAspect = 4.0f / 3, cam.maxAspect = 21.0f / 9;
    // Safe area: 10 high; the picture 13.33 high, so y 5 to 6.67 is margin.
    Body parked = body(w, "Parked", {0, 5.8f, 0}, false, false, {2, 1, 1});
    // Shade has the same height, depth and size as Parked. What sets it apart is the sprite with
    // screenEdge set, so that alone explains why it is hit and Parked is not.
    Body shade = body(w, "Shade", {4, 5.8f, 0}, false, false, {2, 1, 1});
    shade.object.addComponent<eng::SpriteRenderer>().screenEdge = true;
    // Reaches from y 4.1 to 4.9, inside the safe area, so an ordinary collider without a sprite is
    // still touched there.
    Body inside = body(w, "Inside", {0, 4.5f, 0}, false, false, {2, 0.8f, 1});
    w.frames(1);
    // Each tap goes down for one frame and up for one, so the three taps are separate presses. The
    // screen point is worked out from the world, which keeps the test free of pixel numbers.
    auto tap = [&](Vec3 at) {
        w.e().input().setPointer(true, w.e().worldToScreen(at));
        w.frames(1);
        w.e().input().setPointer(false, w.e().input().pointerPosition());
        w.frames(1);
    };
    tap({0, 5.8f, 0});
    tap({4, 5.8f, 0});
    tap({0, 4.5f, 0});
    EXPECT_EQ(parked.rec.downs, 0);
    EXPECT_EQ(shade.rec.downs, 1);
    EXPECT_EQ(inside.rec.downs, 1);
}

// ------------------------------------------------------------------------------ camera

TEST(CameraView, LetterboxesItsAspectAndMapsBothWays) {
    struct Case {
        Vec2 screen;
        float aspect;
        eng::Rect viewport;
    };
    // With aspect 1.5 a height of 720 gives a width of 1080 and bars of (1280 - 1080) / 2 = 100.
    // On the square screen the height is 1000 / 1.5 = 666.7, leaving bars of 166.7. Aspect 0 means
    // no fixed aspect and no bars.
    const Case kCases[] = {
        {{1280, 720}, 1.5f, {100, 0, 1080, 720}},                  // bars left and right
        {{1000, 1000}, 1.5f, {0, 1000 / 6.0f, 1000, 2000 / 3.0f}}, // bars above and below
        {{1280, 720}, 0, {0, 0, 1280, 720}},                       // the screen's own aspect
    };
    for (const Case& c : kCases) {
        World w;
        // The camera is off the origin, so a mapping that forgets its position fails the corner
        // checks.
        eng::Camera& cam = w.camera({2, 1, -10});
        cam.aspect = c.aspect;
        eng::Rect v = cam.viewport(c.screen);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-3);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-3);
        EXPECT_NEAR(v.w, c.viewport.w, 1e-3);
        EXPECT_NEAR(v.h, c.viewport.h, 1e-3);
        // The view reaches 5 units up and down; half the width is 5 times the aspect, for example
        // 7.5 at 1.5 and 8.889 on the bare 16:9 screen.
        float hw = 5 * (c.aspect > 0 ? c.aspect : c.screen.x / c.screen.y);
        // The picture's corners are the camera's view corners.
        Vec3 lo = cam.screenToWorld({v.x, v.y}, c.screen);
        Vec3 hi = cam.screenToWorld({v.x + v.w, v.y + v.h}, c.screen);
        EXPECT_NEAR(lo.x, 2 - hw, 1e-3);
        EXPECT_NEAR(lo.y, 1 - 5, 1e-3);
        EXPECT_NEAR(hi.x, 2 + hw, 1e-3);
        EXPECT_NEAR(hi.y, 1 + 5, 1e-3);
        Vec3 mid = cam.screenToWorld({c.screen.x / 2, c.screen.y / 2}, c.screen);
        EXPECT_NEAR(mid.x, 2, 1e-3);
        EXPECT_NEAR(mid.y, 1, 1e-3);
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-3.5f, 4.25f, 0}}) {
            // Going to the screen and back must return the same x and y. The second point is off
            // both axes, so swapped axes or lost signs would show.
            Vec2 s = cam.worldToScreen(p, c.screen);
            Vec3 back = cam.screenToWorld(s, c.screen);
            EXPECT_NEAR(back.x, p.x, 1e-3);
            EXPECT_NEAR(back.y, p.y, 1e-3);
        }
    }
}

TEST(CameraView, TheMainCameraIsTheTaggedOne) {
    World w;
    GameObject& other = w.add("Other Camera");
    other.setPosition({100, 0, -10});
    other.addComponent<eng::Camera>();
    EXPECT_EQ(w.e().mainCamera(), other.findComponent<eng::Camera>()); // the only one
    eng::Camera& main = w.camera({0, 0, -10});
    EXPECT_EQ(w.e().mainCamera(), &main);
    Vec3 p = w.e().screenToWorld({640, 360});
    // The other camera stands at x = 100, so an answer near 0 proves that the engine maps through
    // the tagged one.
    EXPECT_NEAR(p.x, 0, 1e-4);
    // With the tagged camera inactive the lookup falls back to the other active camera instead of
    // giving null.
    main.gameObject().setActive(false);
    EXPECT_EQ(w.e().mainCamera(), other.findComponent<eng::Camera>());
}

} // namespace
