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
    for (int i = 0; i < 40; ++i) w.e().runFrame(1.0 / 60, 1.0 / 30);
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
    w.frames(60);  // at 0, 0.25, 0.5, 0.75 and 1 s from now (the 60th frame is at 1 s)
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

}  // namespace
