/*
 * Runs coroutine sequences in a small test world and checks in which frame each step happens and
 * what ends a sequence early. Stepper's coroutines note their steps with the frame number in the
 * shared journal. The tests step the world at 60 frames a second, then compare the journal, the
 * scheduler's running count and the collected error lines. A sequence starts through startSequence
 * or through a message with its name, and a start ahead of the first frames() call counts as frame
 * 0.
 */
#include "engine/sequence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/test_world.h"

namespace {

using enginetest::journal;
using enginetest::Recorder;
using enginetest::Scripted;
using enginetest::World;

bool noted(const std::string& line) {
    return std::find(journal.begin(), journal.end(), line) != journal.end();
}

// rfind with position 0 matches only at the start of a line, and " @" closes the step name, so
// "never" does not match "asker never @12".
bool notedAnyFrame(const std::string& step) {
    return std::any_of(journal.begin(), journal.end(),
                       [&](auto& l) { return l.rfind(step + " @", 0) == 0; });
}

// Sequences under test; each step notes the frame it ran in.
class Stepper : public eng::Component {
  public:
    // askToBeHidden and HideCaller dereference it, so it must be set on both objects before the
    // first of them starts.
    eng::Handle<eng::GameObject> other;

    void at(const std::string& what) {
        journal.push_back(what + " @" + std::to_string(engine().frame()));
    }

    eng::Sequence waitOnce(double seconds) {
        at("before");
        co_await eng::wait(seconds);
        at("after");
    }
    eng::Sequence child() {
        at("child 1");
        co_await eng::wait(0.5);
        at("child 2");
        co_await eng::wait(0.5);
        at("child 3");
    }
    // Awaiting child() holds the parent until the child's last step, and the parent goes on in
    // that same frame; the 0.001 s wait then costs it one whole frame.
    eng::Sequence parent() {
        at("parent 1");
        co_await child();
        at("parent 2");
        co_await eng::wait(0.001);
        at("parent 3");
    }
    eng::Sequence failingChild() {
        co_await eng::wait(0.1);
        eng::find("Nowhere");
        at("child after lookup");
    }
    eng::Sequence parentOfFailing() {
        co_await failingChild();
        at("parent after child");
    }
    // Has no end of its own, so it shows what stops a sequence from outside. Started in frame 0 it
    // ticks in frames 0, 6 and 12, because 0.1 s is six frames.
    eng::Sequence forever() {
        for (;;) {
            at("tick");
            co_await eng::wait(0.1);
        }
    }
    eng::Sequence hideSelf(bool waitFirst) {
        if (waitFirst) co_await eng::wait(0.1);
        at("hiding");
        // Deactivating its own object does not cut the running step short: the next note is still
        // made, and the sequence ends once the step is over.
        gameObject().setActive(false);
        at("rest of the step");
        co_await eng::wait(0.1);
        at("never");
    }
    // Asks `other` to run a sequence that hides this object while this one is mid-step.
    eng::Sequence askToBeHidden() {
        co_await eng::wait(0.1);
        engine().sendMessage(*other, "HideCaller", eng::MessageArg::none(), "test");
        at("rest of the asking step");
        co_await eng::wait(0.1);
        at("asker never");
    }
    eng::Sequence HideCaller() {
        at("hiding the caller");
        other->setActive(false);
        co_await eng::wait(0.1);
        at("hider goes on");
    }
    eng::Sequence Hunt() {
        at("hunt 1");
        co_await eng::wait(0.1);
        eng::find("Missing");
        at("hunt 2");
    }
};

class Sequences : public ::testing::Test {
  protected:
    World w{[](eng::ComponentRegistry& r) {
        r.add<Stepper>("Stepper")
            .message("HideCaller", &Stepper::HideCaller)
            .message("Hunt", &Stepper::Hunt);
    }};
    // Members initialise in declaration order: obj needs w and s needs obj, so the three must stay
    // in this order.
    eng::GameObject& obj = w.add("Owner");
    Stepper& s = obj.addComponent<Stepper>();

    // Starts a sequence from inside frame 3's update, as game code would.
    template <class F> void startInFrame3(F make) {
        auto& trigger = obj.addComponent<Scripted>();
        // make is captured by copy because this lambda runs after startInFrame3 has returned. It
        // is called only in frame 3, so one sequence is created and started.
        trigger.onUpdate = [this, make](Scripted&) {
            if (w.e().frame() == 3) s.startSequence(make());
        };
    }
};

// A wait takes at least one frame, even for 0 seconds. 0.02 s is 1.2 frames and so takes two, from
// 3 to 5, while 0.5 s is exactly 30, from 3 to 33.
TEST_F(Sequences, AWaitResumesOnTheFirstFrameItsTimeHasPassed) {
    // 60 frames a second; started in frame 3.
    const std::pair<double, int> kCases[] = {{0.001, 4}, {0.0, 4},  {1.0 / 60, 4},
                                             {0.02, 5},  {0.5, 33}, {1.0, 63}};
    for (const auto& c : kCases) {
        const double seconds = c.first; // a plain name: lambdas capture it on every compiler
        const int frame = c.second;
        World w2{[](eng::ComponentRegistry& r) { r.add<Stepper>("Stepper"); }};
        auto& o = w2.add("Owner");
        auto& st = o.addComponent<Stepper>();
        o.addComponent<Scripted>().onUpdate = [&st, seconds](Scripted& self) {
            if (self.engine().frame() == 3) st.startSequence(st.waitOnce(seconds));
        };
        w2.frames(70);
        EXPECT_EQ(journal,
                  (std::vector<std::string>{"before @3", "after @" + std::to_string(frame)}))
            << "wait " << seconds;
    }
}

TEST_F(Sequences, ANestedSequenceRunsInsideItsParentWaitsIncluded) {
    startInFrame3([this] { return s.parent(); });
    w.frames(70);
    EXPECT_EQ(journal, (std::vector<std::string>{"parent 1 @3", "child 1 @3", "child 2 @33",
                                                 "child 3 @63", "parent 2 @63", "parent 3 @64"}));
    EXPECT_EQ(w.e().scheduler().running(), 0u);
}

TEST_F(Sequences, AFailureInANestedSequenceEndsTheWholeSequenceWithOneLine) {
    s.startSequence(s.parentOfFailing(), "Clean");
    w.frames(30);
    // Neither the step after the lookup nor the parent's next step may run. front() is evaluated
    // only when the check fails, so never on an empty journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
    ASSERT_EQ(w.errors.size(), 1u) << w.allErrors();
    for (const char* part : {"Owner", "Stepper", "Clean", "Nowhere"})
        EXPECT_NE(w.errors[0].find(part), std::string::npos) << part << " in " << w.errors[0];
    EXPECT_EQ(w.e().scheduler().running(), 0u);
}

TEST_F(Sequences, AMessageNamingASequenceStartsItAndAFailedLookupEndsItThere) {
    obj.addComponent<Recorder>();
    journal.clear();
    w.e().sendMessage(obj, "Run", eng::MessageArg::none(), "test");
    w.e().sendMessage(obj, "Hunt", eng::MessageArg::none(), "test");
    EXPECT_EQ(journal, (std::vector<std::string>{"Owner.Run begins", "hunt 1 @0"}));
    w.frames(40);
    EXPECT_TRUE(noted("Owner.Run ends"));
    EXPECT_FALSE(notedAnyFrame("hunt 2"));
    ASSERT_EQ(w.errors.size(), 1u) << w.allErrors();
    for (const char* part : {"Owner", "Stepper", "Hunt", "Missing"})
        EXPECT_NE(w.errors[0].find(part), std::string::npos) << part << " in " << w.errors[0];
}

TEST_F(Sequences, ASequenceEndsWhenItsObjectIsDestroyed) {
    s.startSequence(s.forever());
    w.frames(12);
    EXPECT_EQ(journal.back(), "tick @12");
    obj.destroy();
    // One frame passes before the count is read, so destroy() need not drop the sequence at once.
    // The 30 frames after that would have brought five more ticks, 18 to 42.
    w.frames(1);
    EXPECT_EQ(w.e().scheduler().running(), 0u);
    size_t seen = journal.size();
    w.frames(30);
    EXPECT_EQ(journal.size(), seen);
}

TEST_F(Sequences, ASequenceEndsWhenItsObjectOrAParentIsDeactivated) {
    for (bool viaParent : {false, true}) {
        World w2{[](eng::ComponentRegistry& r) { r.add<Stepper>("Stepper"); }};
        auto& top = w2.add("Top");
        auto& o = w2.add("Owner", &top);
        auto& st = o.addComponent<Stepper>();
        st.startSequence(st.forever());
        w2.frames(6);
        ASSERT_TRUE(noted("tick @6"));
        (viaParent ? top : o).setActive(false);
        w2.frames(12);
        (viaParent ? top : o).setActive(true);
        // Twelve active frames would add two ticks if the sequence had only been paused; the last
        // tick staying at 6 shows it ended for good.
        w2.frames(12);
        EXPECT_EQ(journal.back(), "tick @6") << "via parent " << viaParent;
        EXPECT_EQ(w2.e().scheduler().running(), 0u);
    }
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnObjectEndsAfterThatStep) {
    for (bool waitFirst : {false, true}) {
        World w2{[](eng::ComponentRegistry& r) { r.add<Stepper>("Stepper"); }};
        auto& o = w2.add("Owner");
        auto& st = o.addComponent<Stepper>();
        st.startSequence(st.hideSelf(waitFirst));
        w2.frames(30);
        EXPECT_TRUE(noted("rest of the step @" + std::to_string(waitFirst ? 6 : 0)));
        EXPECT_FALSE(notedAnyFrame("never")) << "wait first " << waitFirst;
        EXPECT_EQ(w2.e().scheduler().running(), 0u);
        EXPECT_TRUE(w2.errors.empty()) << w2.allErrors();
    }
}

TEST_F(Sequences, ASequenceHiddenByOneItStartedEndsAndTheOtherGoesOn) {
    eng::GameObject& helper = w.add("Helper");
    auto& h = helper.addComponent<Stepper>();
    // The handles cross: s sends its message to the helper, whose HideCaller deactivates obj while
    // the step of s is still running, hence both notes in frame 6.
    h.other = obj;
    s.other = helper;
    s.startSequence(s.askToBeHidden());
    w.frames(30);
    EXPECT_TRUE(noted("hiding the caller @6"));
    EXPECT_TRUE(noted("rest of the asking step @6"));
    EXPECT_FALSE(notedAnyFrame("asker never"));
    EXPECT_TRUE(noted("hider goes on @12"));
    EXPECT_EQ(w.e().scheduler().running(), 0u);
}

TEST_F(Sequences, RemovingTheOwningComponentEndsItsSequences) {
    s.startSequence(s.forever());
    w.frames(6);
    // Only the component goes and the object stays active, so the end of the sequence is tied to
    // its owner.
    obj.removeComponent(s);
    w.frames(30);
    EXPECT_EQ(journal.back(), "tick @6");
    EXPECT_EQ(w.e().scheduler().running(), 0u);
}

} // namespace
