/*
 * Runs position, rotation and scale tweens in a small game world and checks the moved object at
 * chosen frames. A test starts a tween with a free function such as eng::moveTo, advances the
 * world with w.frames, then reads the object back; nothing moves between those calls. Sixty frames
 * make one second of game time, so the expected numbers are the tween's fraction at that frame.
 * Completion messages are counted in the shared enginetest journal, and logged errors are read
 * from the world.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include "tests/engine/test_world.h"

namespace {

using eng::Ease;
using eng::LoopType;
using eng::Vec3;
using enginetest::journalCount;
using enginetest::Recorder;
using enginetest::Scripted;
using enginetest::World;

// Copies the argument into v_ first, so an expression with side effects or cost runs once although
// three coordinates are checked. The do/while makes the macro one statement that takes a
// semicolon, and #v prints the expression as written when a coordinate is off.
#define EXPECT_VEC3_NEAR(v, ex, ey, ez)                                                            \
    do {                                                                                           \
        Vec3 v_ = (v);                                                                             \
        EXPECT_NEAR(v_.x, ex, 1e-3) << #v;                                                         \
        EXPECT_NEAR(v_.y, ey, 1e-3) << #v;                                                         \
        EXPECT_NEAR(v_.z, ez, 1e-3) << #v;                                                         \
    } while (0)

class Tweens : public ::testing::Test {
  protected:
    World w;
    // Must stay declared after w: members are initialised in declaration order, and this reference
    // is bound to an object that w creates.
    eng::GameObject& obj = w.add("Mover");
    bool running() { return w.e().tweens().running(obj); }
};

// Two units in two seconds is 1/60 of a unit a frame: x is 1 after 60 frames, the tween still runs
// after 119, and the 120th ends it. y and z are not given, so they keep 3 and 4.
TEST_F(Tweens, ByTimeReachesTheTargetWhenTheTimeIsUp) {
    obj.setPosition({0, 3, 4});
    eng::moveTo(obj, {.x = 2, .time = 2, .ease = Ease::linear});
    w.frames(60);
    EXPECT_VEC3_NEAR(obj.position(), 1, 3, 4);
    w.frames(59);
    EXPECT_TRUE(running());
    w.frames(1);
    EXPECT_VEC3_NEAR(obj.position(), 2, 3, 4);
    EXPECT_FALSE(running());
}

TEST_F(Tweens, BySpeedTheDurationIsDistanceOverSpeed) {
    // 5 units at 5 per second: one second, whatever the time says.
    eng::moveTo(obj, {.x = 3, .y = 4, .time = 10, .speed = 5, .ease = Ease::linear});
    // Half of that second gives half the way, (1.5, 2). Had the given time of 10 s counted, x
    // would be only 0.15 here.
    w.frames(30);
    EXPECT_VEC3_NEAR(obj.position(), 1.5, 2, 0);
    w.frames(30);
    EXPECT_VEC3_NEAR(obj.position(), 3, 4, 0);
    EXPECT_FALSE(running());

    // Degrees per second for a turn.
    eng::rotateTo(obj, {.z = 90, .speed = 180, .ease = Ease::linear});
    // 90 degrees at 180 a second last half a second, 30 frames, so 15 frames make 45 degrees.
    w.frames(15);
    EXPECT_NEAR(obj.eulerAngles().z, 45, 1e-3);
    w.frames(15);
    EXPECT_NEAR(obj.eulerAngles().z, 90, 1e-3);
    EXPECT_FALSE(running());
}

TEST_F(Tweens, DefaultsToOneSecondOfEaseOutExpoInWorldSpace) {
    eng::GameObject& parent = w.add("Parent");
    parent.setPosition({10, 0, 0});
    // Parenting keeps the world position, so the object starts at world x 0, which is local x -10.
    // The tween's target is a world coordinate too, hence the local x of 1 - 10 = -9 at the end.
    obj.setParent(&parent);
    eng::moveTo(obj, {.x = 1});
    w.frames(30);
    EXPECT_NEAR(obj.position().x, 0.96875, 1e-3); // easeOutExpo(0.5), world x from 0 to 1
    w.frames(30);
    EXPECT_NEAR(obj.position().x, 1, 1e-4);
    EXPECT_NEAR(obj.localPosition().x, -9, 1e-4);
    EXPECT_FALSE(running());
}

// The target is in the parent's space, so its scale and position both apply to the world result:
// 10 + 2 * 1 = 12.
TEST_F(Tweens, LocalSpaceMovesRelativeToTheParent) {
    eng::GameObject& parent = w.add("Parent");
    parent.setPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    obj.setParent(&parent);
    eng::moveTo(obj, {.x = 1, .time = 0.5, .ease = Ease::linear, .local = true});
    w.frames(30);
    EXPECT_NEAR(obj.localPosition().x, 1, 1e-4);
    EXPECT_NEAR(obj.position().x, 12, 1e-4);
}

TEST_F(Tweens, StartValuesAreTakenWhenTheDelayEnds) {
    eng::moveTo(obj, {.x = 2, .time = 1, .delay = 0.5, .ease = Ease::linear});
    w.frames(15);
    EXPECT_NEAR(obj.position().x, 0, 1e-6);
    obj.setPosition({1, 0, 0}); // moved by someone else while the tween waits
    // The first 15 frames end the half-second delay and the other 30 are half the tween. Starting
    // from the new x of 1, that gives 1.5; a start value taken at the call would give 1.
    w.frames(15 + 30);
    EXPECT_NEAR(obj.position().x, 1.5, 1e-3);
    w.frames(30);
    EXPECT_NEAR(obj.position().x, 2, 1e-4);
    EXPECT_FALSE(running());
}

TEST_F(Tweens, APartialTargetLeavesTheOtherCoordinatesAlone) {
    obj.setPosition({5, 6, 7});
    // Something else drives x and the scale's y while the tweens run.
    auto& driver = obj.addComponent<Scripted>();
    // Adds 1 to x and 0.5 to the scale's y each frame, so after 30 frames x is 5 + 30 = 35 and the
    // scale's y is 1 + 15 = 16. A tween that wrote back a whole remembered vector would wipe out
    // these steps.
    driver.onUpdate = [](Scripted& s) {
        eng::GameObject& o = s.gameObject();
        o.setPosition(o.position() + Vec3{1, 0, 0});
        o.setLocalScale(o.localScale() + Vec3{0, 0.5f, 0});
    };
    eng::moveTo(obj, {.y = 0, .time = 1, .ease = Ease::linear});
    eng::scaleTo(obj, {.x = 3, .time = 1, .ease = Ease::linear});
    w.frames(30);
    EXPECT_VEC3_NEAR(obj.position(), 35, 3, 7);
    EXPECT_VEC3_NEAR(obj.localScale(), 2, 16, 1);
    w.frames(30);
    EXPECT_VEC3_NEAR(obj.position(), 65, 0, 7);
    EXPECT_VEC3_NEAR(obj.localScale(), 3, 31, 1);
}

// The angle is interpolated as a plain number and read back unwrapped: a third of the time gives
// -360, not 0. Taking the shortest turn would not move at all, as -1080 degrees is the same
// orientation as 0.
TEST_F(Tweens, RotationTargetsAreNumbersSoMinus1080TurnsThreeTimes) {
    eng::rotateTo(obj, {.z = -1080, .time = 1, .ease = Ease::linear});
    w.frames(20);
    EXPECT_NEAR(obj.eulerAngles().z, -360, 1e-2);
    w.frames(10);
    EXPECT_NEAR(obj.eulerAngles().z, -540, 1e-2);
    w.frames(30);
    EXPECT_NEAR(obj.eulerAngles().z, -1080, 1e-2);
}

TEST_F(Tweens, LoopStartsOverFromTheStartValue) {
    eng::moveTo(obj, {.x = 1, .time = 1, .ease = Ease::linear, .loop = LoopType::Loop});
    // 75 frames are one full pass and a quarter, so x is back at 0.25; 150 frames are two and a
    // half passes, so 0.5.
    w.frames(75);
    EXPECT_NEAR(obj.position().x, 0.25, 1e-3);
    w.frames(75);
    EXPECT_NEAR(obj.position().x, 0.5, 1e-3);
    EXPECT_TRUE(running());
}

TEST_F(Tweens, PingPongGoesThereAndBackAgain) {
    eng::moveTo(obj, {.x = 1, .time = 1, .ease = Ease::linear, .loop = LoopType::PingPong});
    // Frame numbers count from the tween's start, so the loop runs only the difference to the
    // previous entry. There and back takes 120 frames: frame 75 is a quarter into the way back,
    // 0.75, and frame 135 a quarter into the second way out, 0.25.
    const std::pair<int, float> kAt[] = {{30, 0.5f}, {60, 1},      {75, 0.75f}, {105, 0.25f},
                                         {120, 0},   {135, 0.25f}, {180, 1}};
    int done = 0;
    for (auto [frame, x] : kAt) {
        w.frames(frame - done);
        done = frame;
        EXPECT_NEAR(obj.position().x, x, 1e-3) << "after frame " << frame;
    }
    EXPECT_TRUE(running());
}

TEST_F(Tweens, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    obj.addComponent<Recorder>();
    eng::moveTo(obj, {.x = 10, .time = 1, .ease = Ease::linear, .onComplete = "Ping"});
    eng::rotateTo(obj, {.z = 90, .time = 1, .ease = Ease::linear});
    w.frames(30);
    ASSERT_NEAR(obj.position().x, 5, 1e-3);
    eng::moveTo(obj, {.x = -1, .time = 1, .ease = Ease::linear});
    w.frames(15);
    // The replacement starts where the old tween had brought the object, at 5, and has 6 units to
    // go to -1; a quarter of its second gives 3.5.
    EXPECT_NEAR(obj.position().x, 5 - 6 * 0.25, 1e-3);
    w.frames(15);
    EXPECT_NEAR(obj.eulerAngles().z, 90, 1e-3); // the turn runs on beside the moves
    w.frames(30);
    EXPECT_NEAR(obj.position().x, -1, 1e-4);
    w.frames(60);
    EXPECT_NEAR(obj.position().x, -1, 1e-4);
    EXPECT_EQ(journalCount("Mover.Ping"), 0); // the replaced tween never completes
}

TEST_F(Tweens, PauseResumeAndStopActOnEveryTweenOfTheObject) {
    obj.addComponent<Recorder>();
    eng::moveTo(obj, {.x = 1, .time = 1, .ease = Ease::linear, .onComplete = "Ping"});
    eng::rotateTo(obj, {.z = 90, .time = 1, .ease = Ease::linear});
    w.frames(30);
    eng::pauseTweens(obj);
    // Paused frames do not count towards the duration: both tweens stay at their halfway values,
    // and 30 more frames after the resume finish them.
    w.frames(30);
    EXPECT_NEAR(obj.position().x, 0.5, 1e-3);
    EXPECT_NEAR(obj.eulerAngles().z, 45, 1e-2);
    eng::resumeTweens(obj);
    w.frames(30);
    EXPECT_NEAR(obj.position().x, 1, 1e-4);
    EXPECT_NEAR(obj.eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(journalCount("Mover.Ping"), 1);

    eng::moveTo(obj, {.x = 0, .time = 1, .ease = Ease::linear, .onComplete = "Ping"});
    w.frames(30);
    // Stopping leaves the object where it is, halfway from 1 to 0, and sends no completion, so the
    // count stays at the one from the first move.
    eng::stopTweens(obj);
    EXPECT_FALSE(running());
    w.frames(60);
    EXPECT_NEAR(obj.position().x, 0.5, 1e-3);
    EXPECT_EQ(journalCount("Mover.Ping"), 1);
}

TEST_F(Tweens, StoppingOneKindLeavesTheOthersRunning) {
    eng::moveTo(obj, {.x = 1, .time = 1, .ease = Ease::linear});
    eng::scaleTo(obj, {.x = 2, .time = 1, .ease = Ease::linear, .loop = LoopType::PingPong});
    w.frames(30);
    // A ping-pong tween has no end of its own, so running() can be false below only because this
    // call removed it. The scale stays at 1.5, halfway from 1 to 2.
    eng::stopTweens(obj, eng::TweenKind::Scale);
    w.frames(30);
    EXPECT_NEAR(obj.localScale().x, 1.5, 1e-3);
    EXPECT_NEAR(obj.position().x, 1, 1e-4);
    EXPECT_FALSE(running());
}

TEST_F(Tweens, CompletionMessageGoesOnceToTheGivenReceiverAtTheEnd) {
    // The mover can record a Ping as well, so a message sent to it instead of the receiver would
    // show up in the journal.
    obj.addComponent<Recorder>();
    eng::GameObject& receiver = w.add("Receiver");
    receiver.addComponent<Recorder>();
    eng::moveTo(obj, {.x = 1, .time = 1, .onComplete = "Ping", .onCompleteTarget = receiver});
    w.frames(59);
    EXPECT_EQ(journalCount("Receiver.Ping"), 0);
    w.frames(1);
    EXPECT_EQ(journalCount("Receiver.Ping"), 1);
    w.frames(120);
    EXPECT_EQ(journalCount("Receiver.Ping"), 1);
    EXPECT_EQ(journalCount("Mover.Ping"), 0);
    EXPECT_TRUE(w.errors.empty()) << w.allErrors();
}

TEST_F(Tweens, ACompletionForAGoneReceiverIsLoggedAndGoesNowhereElse) {
    obj.addComponent<Recorder>();
    eng::GameObject& receiver = w.add("Receiver");
    eng::moveTo(obj, {.x = 1, .time = 0.5, .onComplete = "Ping", .onCompleteTarget = receiver});
    // The receiver goes before the tween's 30 frames are up. The completion then yields one logged
    // error naming the method, and does not fall back to the moving object, which could have
    // answered it.
    receiver.destroy();
    w.frames(60);
    EXPECT_EQ(journalCount("Mover.Ping"), 0);
    EXPECT_EQ(w.errorsWith("Ping"), 1) << w.allErrors();
}

TEST_F(Tweens, ATweenOfADestroyedObjectEndsQuietly) {
    eng::moveTo(obj, {.x = 1, .time = 1});
    obj.destroy();
    w.frames(2);
    EXPECT_EQ(w.e().tweens().count(), 0u);
    EXPECT_TRUE(w.errors.empty()) << w.allErrors();
}

// Many restarts between two frames, on objects among others: each object keeps one tween of a
// kind, and completions come in the order of the last starts.
TEST_F(Tweens, ManyRestartsKeepOneTweenPerKindAndTheOrderOfTheLastStarts) {
    std::vector<eng::GameObject*> movers;
    for (int i = 0; i < 5; ++i) {
        movers.push_back(&w.add("M" + std::to_string(i)));
        movers.back()->addComponent<Recorder>();
    }
    w.frames(1);
    for (int round = 0; round < 50; ++round)
        for (int i : {3, 1, 4, 0, 2})
            eng::moveTo(*movers[size_t(i)], {.x = float(round), .time = 0.5, .onComplete = "Ping"});
    eng::rotateTo(*movers[0], {.z = 90, .time = 2});
    eng::moveTo(*movers[4], {.x = 7, .time = 0.5, .onComplete = "Ping"}); // now the last
    // Five moves, one per object despite the 50 rounds, plus the one turn.
    EXPECT_EQ(w.e().tweens().count(), 6u);
    enginetest::journal.clear();
    // The moves need 30 frames and the turn 120, so after 31 only the turn is left. M4 was third
    // in each round, but its extra restart puts its completion last.
    w.frames(31);
    std::vector<std::string> want{"M3.Ping", "M1.Ping", "M0.Ping", "M2.Ping", "M4.Ping"};
    EXPECT_EQ(enginetest::journal, want);
    EXPECT_NEAR(movers[4]->position().x, 7, 1e-4);
    EXPECT_NEAR(movers[3]->position().x, 49, 1e-4);
    EXPECT_TRUE(w.e().tweens().running(*movers[0])); // its turn goes on
    EXPECT_FALSE(w.e().tweens().running(*movers[1]));
    EXPECT_EQ(w.e().tweens().count(), 1u);
}

// An object made after another was destroyed (perhaps at the same address) has no tweens of
// the gone one: nothing running, nothing to pause, and its own start is not replaced away.
TEST_F(Tweens, ANewObjectInheritsNothingFromADestroyedOne) {
    eng::moveTo(obj, {.x = 1, .time = 1});
    eng::rotateTo(obj, {.z = 45, .time = 1});
    obj.destroy();
    w.frames(1);
    for (int i = 0; i < 20; ++i) {
        eng::GameObject& fresh = w.add("Fresh");
        EXPECT_FALSE(w.e().tweens().running(fresh));
        eng::scaleTo(fresh, {.x = 2, .time = 0.1});
        EXPECT_TRUE(w.e().tweens().running(fresh));
        // The scale tween lasts 0.1 s, which is 6 frames, so it has ended by the seventh, before
        // the object is destroyed.
        w.frames(7);
        EXPECT_NEAR(fresh.localScale().x, 2, 1e-4);
        EXPECT_FALSE(w.e().tweens().running(fresh));
        fresh.destroy();
        w.frames(1);
    }
    EXPECT_EQ(w.e().tweens().count(), 0u);
}

} // namespace
