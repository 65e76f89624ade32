// Objects and components: lifecycle, lookups and their failures, messages, transforms.
#include "engine/game_object.h"

#include <gtest/gtest.h>

#include "tests/engine/test_world.h"

namespace {

using eng::GameObject;
using eng::MessageArg;
using eng::Vec3;
using enginetest::journal;
using enginetest::Recorder;
using enginetest::Scripted;
using enginetest::World;
using Lines = std::vector<std::string>;

// The argument is copied into v_ first, so an expression with a call in it runs once rather than
// once per axis. Stringizing it with #v makes a failure name the expression that was tested, and
// the do/while wrapper lets the macro stand as a single statement.
#define EXPECT_VEC3_NEAR(v, ex, ey, ez)                                                            \
    do {                                                                                           \
        Vec3 v_ = (v);                                                                             \
        EXPECT_NEAR(v_.x, ex, 1e-4) << #v;                                                         \
        EXPECT_NEAR(v_.y, ey, 1e-4) << #v;                                                         \
        EXPECT_NEAR(v_.z, ez, 1e-4) << #v;                                                         \
    } while (0)

// Frames are marked in the journal so that each line shows when it happened.
void markFrames(World& w) {
    // The hook reads the frame number when it runs, not when it is set. It holds the World by
    // reference, so it must not outlive it. Whatever happens between two calls of frames() lands
    // in the journal before the next "frame N" line.
    w.e().beforeFrame = [&w] { journal.push_back("frame " + std::to_string(w.e().frame())); };
}

// ------------------------------------------------------------------------------ lifecycle

TEST(Lifecycle, RunsInTheFrameOrderFromCreationToDestruction) {
    World w;
    // Killer is added before A, so its update comes first in a frame. That is why "alive until the
    // end of the frame" stands before the last "A.update" in the expected journal.
    GameObject& killer = w.add("Killer");
    GameObject& a = w.add("A");
    a.addComponent<Recorder>().noteUpdates = true;
    eng::Handle<GameObject> handle = a;
    killer.addComponent<Scripted>().onUpdate = [&](Scripted& s) {
        // The calls below run 1 + 1 + 2 frames, so frame 4 is the last one and the end of it is
        // where the destruction must show.
        if (s.engine().frame() != 4) return;
        a.destroy();
        journal.push_back(handle ? "alive until the end of the frame" : "gone at once");
    };
    markFrames(w);
    w.frames(1);
    // Switching happens between frames, so onDisable and onEnable must be noted at once, ahead of
    // the next frame's mark, and not put off until the frame runs.
    a.setActive(false);
    w.frames(1);
    a.setActive(true);
    w.frames(2);
    EXPECT_EQ(journal, (Lines{"A.created", "A.onEnable",                     // when added
                              "frame 1", "A.start", "A.update",              //
                              "A.onDisable", "frame 2",                      // inactive: no update
                              "A.onEnable", "frame 3", "A.update",           // no second start
                              "frame 4", "alive until the end of the frame", //
                              "A.update", "A.onDisable", "A.onDestroy"}));
    // The handle was true just after destroy() and is false once the frame has ended. It follows
    // the object's real end, not the request.
    EXPECT_FALSE(handle);
    EXPECT_EQ(w.e().find("A"), nullptr);
    // Killer is the one root left; A must be gone from the root list as well as from the name
    // lookup.
    EXPECT_EQ(w.e().roots().size(), 1u);
}

TEST(Lifecycle, AComponentAddedDuringUpdateStartsInTheNextFrame) {
    World w;
    GameObject& b = w.add("B");
    w.add("Adder").addComponent<Scripted>().onUpdate = [&](Scripted& s) {
        // The Recorder is added from inside another object's update in frame 2. It is created and
        // enabled on the spot, but start and the first update wait for frame 3, so start still
        // comes before any update.
        if (s.engine().frame() == 2) b.addComponent<Recorder>().noteUpdates = true;
    };
    markFrames(w);
    w.frames(3);
    EXPECT_EQ(journal, (Lines{"frame 1", "frame 2", "B.created", "B.onEnable", "frame 3", "B.start",
                              "B.update"}));
}

TEST(Lifecycle, ARemovedComponentIsDisabledAtOnceAndDestroyedAtTheEndOfTheFrame) {
    World w;
    GameObject& a = w.add("A");
    auto& rec = a.addComponent<Recorder>();
    rec.noteUpdates = true;
    eng::Handle<Recorder> handle = &rec;
    w.frames(1);
    // Drops the lines from creation and from the first frame, so that the journal below holds only
    // what the removal causes.
    journal.clear();
    markFrames(w);
    a.removeComponent(rec);
    // Lookup and lifetime part here: the component can no longer be found on its object, yet a
    // handle to it stays valid until the end of the next frame.
    EXPECT_EQ(a.findComponent<Recorder>(), nullptr);
    EXPECT_TRUE(handle);
    w.frames(2);
    // The disable line precedes "frame 2" because removeComponent itself causes it. No "A.update"
    // follows although noteUpdates is on: a component waiting for its destruction is not updated.
    EXPECT_EQ(journal, (Lines{"A.onDisable", "frame 2", "A.onDestroy", "frame 3"}));
    EXPECT_FALSE(handle);
    // Dereferencing a dead handle throws instead of giving a dangling reference. The cast only
    // discards the unused result.
    EXPECT_THROW((void)*handle, eng::LookupError);
}

TEST(Lifecycle, AComponentRemovedAndItsObjectDestroyedInOneFrameLeavesNothingBehind) {
    // The collider and the camera must leave physics and the camera list either way.
    World w;
    w.camera();
    GameObject& a = w.add("A");
    auto& box = a.addComponent<eng::BoxCollider>();
    box.isTrigger = true;
    GameObject& b = w.add("B");
    b.addComponent<eng::BoxCollider>();
    GameObject& cam2 = w.add("Second Camera");
    auto& c2 = cam2.addComponent<eng::Camera>();
    w.frames(1);
    // Here the component is removed first and its object destroyed in the same frame, so both
    // requests cover the same collider. The second camera goes the same way below.
    a.removeComponent(box);
    a.destroy();
    cam2.removeComponent(c2);
    cam2.destroy();
    w.frames(1);
    // Only B's collider may still be counted. A leftover entry from A would show here before the
    // later frames run over it.
    EXPECT_EQ(w.e().physics().colliderCount(), 1u);
    w.e().input().setPointer(true, {640, 360});
    w.frames(3); // steps, rays and camera lookups over what is left
    ASSERT_NE(w.e().mainCamera(), nullptr);
    EXPECT_EQ(w.e().mainCamera()->gameObject().name(), "Main Camera");
}

// ------------------------------------------------------------------------------ lookups

TEST(Lookups, FindReturnsTheFirstActiveObjectInSceneOrder) {
    World w;
    GameObject& q = w.add("Q");
    GameObject& r = w.add("R");
    // The walk goes by roots and their children: Q, early, R, late, root. Creation order was late,
    // early, root, so an index that merely kept creation order would answer with the wrong Car.
    GameObject& late = w.add("Car", &r); // created first, but under the later root
    GameObject& early = w.add("Car", &q);
    GameObject& root = w.add("Car");
    EXPECT_EQ(w.e().find("Car"), &early);
    early.setActive(false);
    EXPECT_EQ(w.e().find("Car"), &late);
    r.setActive(false); // an inactive parent hides its active child
    EXPECT_EQ(w.e().find("Car"), &root);
    root.setActive(false);
    EXPECT_EQ(w.e().find("Car"), nullptr);
    // find() reports a miss with null, while get() throws, for callers that cannot go on without
    // the object.
    EXPECT_THROW(w.e().get("Car"), eng::LookupError);

    // The object is switched on again before it goes, so the later answer depends on its
    // destruction and not on its being inactive.
    early.setActive(true);
    early.destroy();
    w.frames(1);
    r.setActive(true);
    EXPECT_EQ(w.e().find("Car"), &late);
    // A rename must move the object within the name index: the new name finds it and the old one
    // no longer does. The remaining Car is still inactive, so the old name gives null.
    late.setName("Bus");
    EXPECT_EQ(w.e().find("Bus"), &late);
    EXPECT_EQ(w.e().find("Car"), nullptr);
}

// The name index drops many objects of one name at a time; whatever goes, in whatever order,
// a lookup gives what a walk of the scene in order gives.
TEST(Lookups, FindAgreesWithTheSceneOrderWhileManyObjectsOfOneNameGo) {
    World w;
    GameObject& holder = w.add("Holder");
    std::vector<GameObject*> dots;
    // Every third dot goes under Holder, which is the first root. Scene order is therefore 0, 3, 6
    // and so on to 57, and only then 1, 2, 4, 5, which differs from creation order.
    for (int i = 0; i < 60; ++i)
        dots.push_back(&w.add("Dot", i % 3 == 0 ? &holder : nullptr));
    // The slow answer to compare with: a full walk that keeps the first active object of that
    // name. It doesn't use the name index, so a fault there can't hide in both results.
    auto firstInOrder = [&w](const std::string& name) {
        GameObject* first = nullptr;
        w.e().forEachObject([&](GameObject& o) {
            if (!first && o.name() == name && o.activeInHierarchy()) first = &o;
        });
        return first;
    };
    // From the front, from the back, from the middle, renamed away and back, switched off.
    std::vector<std::vector<int>> rounds = {{0, 1, 2}, {59, 58, 57, 56}, {30, 31, 10, 40, 20}};
    // Adds one round for each odd number from 3 to 49. Dot 31 already went in the third round,
    // which is why the loop below skips null entries.
    for (int i = 3; i < 50; i += 2)
        rounds.push_back({i});
    size_t step = 0;
    for (auto& round : rounds) {
        for (int i : round)
            if (dots[size_t(i)]) {
                dots[size_t(i)]->destroy();
                // The pointer would dangle after the frame ends, so the slot is cleared at once
                // and later steps pass over it.
                dots[size_t(i)] = nullptr;
            }
        // In steps 1, 5, 9 and so on, the first dot left leaves the name and comes back. It must
        // regain its place in scene order rather than join the end. If it is switched off, both
        // lookups of "Spot" give null and still agree.
        if (step % 4 == 1)
            for (GameObject* d : dots)
                if (d) {
                    d->setName("Spot");
                    EXPECT_EQ(w.e().find("Spot"), firstInOrder("Spot"));
                    d->setName("Dot");
                    break;
                }
        // In steps 2, 7, 12 and so on, the first dot left is toggled. One that an earlier step
        // switched off may be switched on again, so both directions get tested.
        if (step % 5 == 2)
            for (GameObject* d : dots)
                if (d) {
                    d->setActive(!d->activeSelf());
                    break;
                }
        // Destruction takes effect at the end of a frame, so the comparison is made only after one
        // has run.
        w.frames(1);
        ++step;
        ASSERT_EQ(w.e().find("Dot"), firstInOrder("Dot")) << "after round " << step;
    }
    for (GameObject*& d : dots)
        if (d) d->destroy();
    w.frames(1);
    EXPECT_EQ(w.e().find("Dot"), nullptr);
    // The name has just lost its last object; a new object with that name must still be found.
    w.add("Dot");
    EXPECT_EQ(w.e().find("Dot"), firstInOrder("Dot"));
    EXPECT_NE(w.e().find("Dot"), nullptr);
}

TEST(Lookups, AFailedLookupEndsTheOperationLogsOneLineAndIsTriedAgainNextFrame) {
    struct Case {
        const char* what;
        std::function<void(GameObject& self, eng::Handle<GameObject> gone)> step;
        const char* mentions;
    };
    // Seeker has one child and no camera, so child index 3 and the Camera lookup both fail. Each
    // step goes wrong in its own way, but all four must end the update and be logged alike.
    const Case kCases[] = {
        {"a name", [](GameObject&, auto) { eng::find("Missing"); }, "Missing"},
        {"a child index", [](GameObject& self, auto) { self.child(3); }, "child 3"},
        {"a component", [](GameObject& self, auto) { self.component<eng::Camera>(); }, "Camera"},
        {"a dead handle", [](GameObject&, eng::Handle<GameObject> gone) { gone->name(); },
         "destroyed object"},
    };
    for (const Case& c : kCases) {
        World w;
        GameObject& gone = w.add("Gone");
        eng::Handle<GameObject> goneHandle = gone;
        gone.destroy();
        // Runs the frame that really ends the object, so the handle is dead before Seeker exists.
        // Seeker is added afterwards and so updates in exactly the two frames below.
        w.frames(1);
        GameObject& seeker = w.add("Seeker");
        w.add("Child", &seeker);
        seeker.addComponent<Scripted>().onUpdate = [&](Scripted& s) {
            journal.push_back("before");
            // The failure leaves the lambda here, so "after" is never noted. The second "before"
            // shows that the component is not switched off by its failure and gets its update
            // again in the next frame.
            c.step(s.gameObject(), goneHandle);
            journal.push_back("after");
        };
        w.frames(2);
        EXPECT_EQ(journal, (Lines{"before", "before"})) << c.what;
        ASSERT_EQ(w.errors.size(), 2u) << c.what << "\n" << w.allErrors();
        // The log line must let a reader find the place: the object, the component, the method
        // that was running and what was missing.
        for (const char* part : {"Seeker", "Scripted", "update", c.mentions})
            EXPECT_NE(w.errors[0].find(part), std::string::npos) << part << " in " << w.errors[0];
    }
}

// ------------------------------------------------------------------------------ messages

TEST(Messages, CarryNothingANumberOrAnObject) {
    struct Case {
        const char* message;
        int arg; // -1: none, -2: the object "Other"
        Lines journal;
        const char* error;
    };
    const Case kCases[] = {
        {"Ping", -1, {"Target.Ping"}, nullptr},       {"Count", 7, {"Target.Count 7"}, nullptr},
        {"Ping", 7, {"Target.Ping"}, nullptr}, // a number to a method that takes none
        {"Take", -2, {"Target.Take Other"}, nullptr}, {"Take", -1, {}, "Take needs an object"},
    };
    for (const Case& c : kCases) {
        World w;
        GameObject& target = w.add("Target");
        target.addComponent<Recorder>();
        GameObject& other = w.add("Other");
        // Adding the Recorder has already written its own lines; they are cleared so that the
        // journal holds only the message.
        journal.clear();
        // Turns the table's number into an argument: -1 gives none, -2 the object, and anything
        // else, such as 7, is sent as the number itself.
        MessageArg arg = c.arg == -1   ? MessageArg::none()
                         : c.arg == -2 ? MessageArg::of(other)
                                       : MessageArg::of(c.arg);
        w.e().sendMessage(target, c.message, arg, "test");
        EXPECT_EQ(journal, c.journal) << c.message << " " << c.arg;
        // A message that needs an object and gets none isn't delivered, hence the empty journal;
        // it leaves one error that names the receiver.
        if (c.error) {
            ASSERT_EQ(w.errors.size(), 1u) << c.message;
            EXPECT_NE(w.errors[0].find(c.error), std::string::npos) << w.errors[0];
            EXPECT_NE(w.errors[0].find("Target"), std::string::npos) << w.errors[0];
        } else {
            EXPECT_TRUE(w.errors.empty()) << w.allErrors();
        }
    }
}

TEST(Messages, ReachEveryComponentThatHasThemAndTheTraceHook) {
    World w;
    GameObject& target = w.add("Target");
    target.addComponent<Recorder>();
    // A component that doesn't handle "Count" sits between two that do. It must neither stop the
    // delivery nor cause an error.
    target.addComponent<Scripted>();
    target.addComponent<Recorder>();
    Lines seen;
    w.e().onMessage = [&](auto& sender, auto& receiver, auto& name, const MessageArg& a) {
        seen.push_back(sender + ">" + receiver + ":" + name + ":" + a.describe());
    };
    journal.clear();
    w.e().sendMessage(target, "Count", MessageArg::of(2), "Button");
    EXPECT_EQ(journal, (Lines{"Target.Count 2", "Target.Count 2"}));
    // The hook runs once per message sent, not once per component reached: two journal lines but
    // one trace line.
    EXPECT_EQ(seen, (Lines{"Button>Target:Count:2"}));
}

TEST(Messages, AnUnknownMessageIsLoggedOnce) {
    World w;
    GameObject& target = w.add("Target");
    target.addComponent<Scripted>();
    for (int i = 0; i < 3; ++i)
        w.e().sendMessage(target, "Wash", MessageArg::none(), "Button");
    ASSERT_EQ(w.errors.size(), 1u) << w.allErrors();
    EXPECT_NE(w.errors[0].find("Wash"), std::string::npos);
    EXPECT_NE(w.errors[0].find("Target"), std::string::npos);
    // Another unknown name on the same object is logged again, so the silence after the first
    // report covers that message and not the whole object.
    w.e().sendMessage(target, "Dry", MessageArg::none(), "Button");
    EXPECT_EQ(w.errors.size(), 2u);
}

// ------------------------------------------------------------------------------ back key

// Takes the back key when `takes` is set, and notes every offer in the journal.
class BackTaker : public eng::Component {
  public:
    bool takes = false;
    // The return value decides whether the offer goes on: true ends it here, false passes the key
    // to the next taker.
    bool onBackKey() override {
        journal.push_back(gameObject().name() + ".back");
        return takes;
    }
};

TEST(BackKey, GoesToTheFirstLiveTakerBeforeAnyUpdateAndNoOneAfterItSeesIt) {
    World w([](eng::ComponentRegistry& r) { r.add<BackTaker>("BackTaker"); });
    bool seenInUpdate = false;
    w.add("Reader").addComponent<Scripted>().onUpdate = [&](Scripted&) {
        // Gathers over all frames, so one update that sees the press is enough to turn it true and
        // it stays so.
        seenInUpdate |= w.e().input().backPressed();
    };
    GameObject& off = w.add("Off");
    off.addComponent<BackTaker>().takes = true;
    // Off would take the key and stands before the others, so its absence from the journal shows
    // that inactive objects are skipped.
    off.setActive(false);
    w.add("Passes").addComponent<BackTaker>();
    w.add("Takes").addComponent<BackTaker>().takes = true;
    w.add("Later").addComponent<BackTaker>().takes = true;
    w.frames(1);

    w.e().input().pressBack();
    w.frames(1);
    EXPECT_EQ(journal, (Lines{"Passes.back", "Takes.back"}));
    // Reader is the first object in the scene, yet it saw nothing: the offers are over, and the
    // taken press is gone, before the first update runs.
    EXPECT_FALSE(seenInUpdate);

    // With no taker the press reaches the frame's updates as before.
    journal.clear();
    w.e().get("Takes").component<BackTaker>().takes = false;
    w.e().get("Later").component<BackTaker>().takes = false;
    w.e().input().pressBack();
    w.frames(1);
    EXPECT_EQ(journal, (Lines{"Passes.back", "Takes.back", "Later.back"}));
    EXPECT_TRUE(seenInUpdate);
}

// ------------------------------------------------------------------------------ transforms

class Transforms : public ::testing::Test {
  protected:
    // The order of these members matters: they are initialized from top to bottom, and both
    // objects are made from the World. Each test gets a fresh fixture.
    World w;
    GameObject& parent = w.add("Parent");
    GameObject& child = w.add("Child");
    void SetUp() override {
        // With these values a local point is doubled, turned a quarter and then moved by (1, 2, 0)
        // to reach the world. The numbers in the tests follow from that order.
        parent.setPosition({1, 2, 0});
        parent.setLocalEuler({0, 0, 90});
        parent.setLocalScale({2, 2, 2});
    }
};

TEST_F(Transforms, SetParentKeepsTheWorldPositionTurnAndSize) {
    child.setPosition({3, 2, 4});
    child.setLocalEuler({0, 0, 30});
    child.setParent(&parent);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_VEC3_NEAR(child.position(), 3, 2, 4);
    // From the parent the child lies at (3, 2, 4) - (1, 2, 0) = (2, 0, 4). Turned back a quarter
    // that is (0, -2, 4), and halved it is (0, -1, 2).
    EXPECT_VEC3_NEAR(child.localPosition(), 0, -1, 2);
    EXPECT_NEAR(child.eulerAngles().z, 30, 1e-4);
    // The world turn of 30 is kept, so the local one becomes 30 - 90 = -60. The local size becomes
    // 1 / 2 for the same reason.
    EXPECT_NEAR(child.localEuler().z, -60, 1e-4);
    EXPECT_VEC3_NEAR(child.lossyScale(), 1, 1, 1);
    EXPECT_VEC3_NEAR(child.localScale(), 0.5, 0.5, 0.5);

    child.setParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_VEC3_NEAR(child.position(), 3, 2, 4);
    EXPECT_VEC3_NEAR(child.localScale(), 1, 1, 1);
    // An object taken out of its parent joins the end of the root list, which places it last in
    // scene order.
    EXPECT_EQ(w.e().roots().back().get(), &child);
}

TEST_F(Transforms, PositionsGoThroughARotatedScaledParent) {
    child.setParent(&parent);
    child.setLocalPosition({1, 0, 0});
    EXPECT_VEC3_NEAR(child.position(), 1, 4, 0); // turned a quarter, doubled, moved
    child.setPosition({-3, 2, 6});
    // The inverse path: (-3, 2, 6) - (1, 2, 0) = (-4, 0, 6), turned back (0, 4, 6), halved (0, 2,
    // 3).
    EXPECT_VEC3_NEAR(child.localPosition(), 0, 2, 3);
    EXPECT_VEC3_NEAR(child.position(), -3, 2, 6);

    // With the child's own turn and size undone, the grandchild feels the parent's.
    child.setLocalEuler({0, 0, 0});
    child.setLocalScale({1, 1, 1});
    GameObject& grandchild = w.add("Grandchild", &child);
    grandchild.setLocalPosition({0, 1, 0});
    // Local (0, 1, 0) doubles to (0, 2, 0) and turns to (-2, 0, 0), which is added to the child's
    // position (-3, 2, 6).
    EXPECT_VEC3_NEAR(grandchild.position(), -3 - 2, 2, 6);
    grandchild.setPosition({0, 0, 0});
    EXPECT_VEC3_NEAR(grandchild.position(), 0, 0, 0);
}

TEST_F(Transforms, AnObjectCannotBecomeItsOwnDescendant) {
    child.setParent(&parent);
    // The check must cover the whole chain above the new parent as well as the object itself. A
    // cycle would leave both objects cut off from the roots.
    EXPECT_THROW(parent.setParent(&child), std::logic_error);
    EXPECT_THROW(parent.setParent(&parent), std::logic_error);
    // A refused call must change nothing: the links are as they were before the two throws.
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(parent.parent(), nullptr);
}

} // namespace
