// Real-time waits against game-time waits, and methods run by name later or repeatedly.
#include <gtest/gtest.h>

#include "test_world.h"

namespace {

using namespace eng;
using enginetest::Recorder;
using enginetest::World;

struct Clocks : Component {
    long gameDone = -1, realDone = -1;
    Sequence Game() {
        co_await wait(0.5);
        gameDone = engine().frame();
    }
    Sequence Real() {
        co_await waitRealtime(0.5);
        realDone = engine().frame();
    }
};

TEST(Timing, RealTimeWaitsFollowTheRealClockNotTheGameClock) {
    World w([](ComponentRegistry& r) { r.add<Clocks>("Clocks"); });
    auto& c = w.add("C").addComponent<Clocks>();
    c.startSequence(c.Game());
    c.startSequence(c.Real());
    // Each frame: 1/60 s of game time, 1/30 s of real time (a slow display, game time clamped).
    for (int i = 0; i < 40; ++i)
        w.e().runFrame(1.0 / 60, 1.0 / 30);
    EXPECT_EQ(c.realDone, 15);
    EXPECT_EQ(c.gameDone, 30);
}

TEST(Timing, InvokeRunsOnceRepeatingRunsAtItsRateAndCancelStopsIt) {
    World w;
    auto& r = w.add("R").addComponent<Recorder>();
    r.invoke("Ping", 0.5);
    w.frames(29);
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 0);
    w.frames(1);
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 1);
    w.frames(60);
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 1);

    enginetest::journal.clear();
    r.invokeRepeating("Ping", 0, 0.25);
    w.frames(60); // at 0, 0.25, 0.5, 0.75 and 1 s from now (the 60th frame is at 1 s)
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 5);
    r.cancelInvoke("Ping");
    w.frames(60);
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 5);
}

TEST(Timing, InvokingAMethodTheComponentLacksIsAnError) {
    World w;
    auto& r = w.add("R").addComponent<Recorder>();
    EXPECT_THROW(r.invoke("Nope", 1), LookupError);
}

// While the clock is stopped (an advert covers the game) game time stands still for every
// kind of wait, and real time, updates and real-time waits go on; started again, each wait
// finishes as late as the clock stood still.
TEST(Timing, AStoppedClockHoldsGameTimeTweensWaitsInvokesPhysicsAndSound) {
    World w([](ComponentRegistry& r) { r.add<Clocks>("Clocks"); });
    auto& c = w.add("C").addComponent<Clocks>();
    auto& r = w.add("R").addComponent<Recorder>();
    auto& mover = w.add("Mover");
    for (auto* o : {&r.gameObject(), &mover})
        o->addComponent<BoxCollider>().isTrigger = true;
    std::vector<std::string> traced;
    w.e().onTrace = [&](const std::string& kind, const std::string& text) {
        traced.push_back(kind + " " + text);
    };
    w.frames(1);
    c.startSequence(c.Game());
    c.startSequence(c.Real());
    r.invoke("Ping", 0.5);
    moveTo(mover, {.x = 1, .time = 1, .ease = Ease::linear});
    int voice = w.e().sound().play("music", 1, false); // lasts one second headless
    w.frames(6);                                       // 0.1 s
    w.e().stopClock("advert");
    const double stoppedAt = w.e().time(), realAt = w.e().realTime();
    const int updates = r.updates, stays = r.stays;
    const float x = mover.position().x;
    w.frames(120); // 2 s behind the advert
    EXPECT_DOUBLE_EQ(w.e().time(), stoppedAt);
    EXPECT_NEAR(w.e().realTime() - realAt, 2.0, 1e-9);
    EXPECT_EQ(w.e().deltaTime(), 0);
    EXPECT_EQ(r.updates, updates + 120);
    EXPECT_EQ(r.stays, stays); // no physics steps
    EXPECT_EQ(c.gameDone, -1);
    EXPECT_NE(c.realDone, -1); // a real-time wait (a button's bounce) is not held
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 0);
    EXPECT_FLOAT_EQ(mover.position().x, x);
    EXPECT_TRUE(w.e().sound().isPlaying(voice));
    w.e().stopClock("advert"); // a second stop changes nothing
    w.e().startClock("advert");
    EXPECT_EQ(traced, (std::vector<std::string>{"clock stop advert", "clock start"}));
    const long started = w.e().frame();
    w.frames(23);
    EXPECT_EQ(c.gameDone, -1);
    w.frames(1); // the remaining 0.4 s: 24 frames
    EXPECT_EQ(c.gameDone, started + 24);
    EXPECT_EQ(enginetest::journalCount("R.Ping"), 1);
    EXPECT_EQ(r.stays, stays + 20);
    w.frames(29);
    EXPECT_TRUE(w.e().sound().isPlaying(voice));
    EXPECT_LT(mover.position().x, 1);
    w.frames(25); // 0.9 s of the tween's and the sound's second ran after the stop
    EXPECT_FLOAT_EQ(mover.position().x, 1);
    EXPECT_FALSE(w.e().sound().isPlaying(voice));
}

} // namespace
