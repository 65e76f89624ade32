// Edge cases of touch, scene values and teardown that once went wrong.
#include <gtest/gtest.h>

#include "engine/physics.h"
#include "engine/scene_loader.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "test_world.h"

namespace {

using namespace eng;
using enginetest::Recorder;
using enginetest::World;

// A box without width and height must count neither as hit by the ray nor as overlapping. It is
// tried first away from the touched point and then right on it.
TEST(Touch, ABoxScaledToNothingCatchesNoTouchAndMeetsNothing) {
    World w;
    w.camera();
    GameObject& popping = w.add("Popping");
    popping.setLocalScale({0, 0, 1});
    popping.addComponent<BoxCollider>().isTrigger = true;
    auto& rec = popping.addComponent<Recorder>();
    GameObject& behind = w.add("Behind");
    behind.setPosition({3, 1, 1});
    behind.addComponent<BoxCollider>();
    auto& hit = behind.addComponent<Recorder>();
    // The pointer aims at Behind, while the flat box is still at the origin. The down must reach
    // Behind and not be caught by a box that isn't there.
    w.e().input().setPointer(true, w.e().worldToScreen({3, 1, 0}));
    w.frames(1);
    EXPECT_EQ(rec.downs, 0);
    EXPECT_EQ(hit.downs, 1);
    // Now the flat box stands at the same x and y as Behind. It is a trigger, so an overlap found
    // in the three frames' steps would bring an enter to either Recorder.
    popping.setPosition({3, 1, 0});
    w.frames(3);
    EXPECT_EQ(rec.enters + hit.enters, 0);
}

TEST(Touch, AtEqualDepthTheSpriteDrawnOnTopIsTouched) {
    struct Case {
        int firstOrder, secondOrder;
        const char* touched;
    };
    // The higher sorting order wins whichever object was added first. With equal orders the one
    // added later is touched.
    for (const Case& c : {Case{5, 1, "First"}, Case{1, 5, "Second"}, Case{2, 2, "Second"}}) {
        World w;
        w.camera();
        Recorder* recs[2];
        const char* names[2] = {"First", "Second"};
        int orders[2] = {c.firstOrder, c.secondOrder};
        for (int i = 0; i < 2; ++i) {
            GameObject& o = w.add(names[i]);
            o.addComponent<SpriteRenderer>().sortingOrder = orders[i];
            o.addComponent<BoxCollider>();
            recs[i] = &o.addComponent<Recorder>();
        }
        w.e().input().setPointer(true, w.e().worldToScreen({0, 0, 0}));
        w.frames(1);
        // Exactly one of the two gets the down, which also makes the choice of name below
        // unambiguous.
        EXPECT_EQ(recs[0]->downs + recs[1]->downs, 1);
        EXPECT_EQ((recs[0]->downs ? names[0] : names[1]), std::string(c.touched))
            << c.firstOrder << "/" << c.secondOrder;
    }
}

TEST(SceneValues, ColoursMustBeWholeHexPairs) {
    // In the first two strings each pair starts with a valid digit, so a parser that stops at the
    // first bad character would accept them. In the third only the last character is wrong.
    for (const char* bad : {"#1g2g3g", "#0x0x0x", "#12345z"}) {
        World w;
        auto lib = std::make_shared<SceneLibrary>();
        lib->addScene(
            "S",
            std::string(
                R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "color": ")") +
                bad + "\"}]}]}");
        w.e().setScenes(lib);
        try {
            w.e().startScene("S");
            ADD_FAILURE() << bad << " was taken as a colour";
        } catch (const SceneError& e) {
            // The message must name the component and the field, so that the wrong value can be
            // found in the scene.
            EXPECT_NE(std::string(e.what()).find("SpriteRenderer.color"), std::string::npos)
                << e.what();
        }
    }
}

// Adds components while its object is being destroyed.
struct Spawner : Component {
    // Each call adds to the object whose destruction is under way, so the teardown must cope with
    // components that appear while it runs.
    void onDestroy() override {
        for (int i = 0; i < 8; ++i)
            gameObject().addComponent<Recorder>();
    }
};

// A long game plays sounds without end: the device keeps the latest plays for tests and
// counts the rest, so memory stays flat however long the child plays.
TEST(SoundHistory, KeepsTheLatestPlaysAndCountsThemAll) {
    World w;
    auto& source = w.add("Tap").addComponent<eng::SoundSource>();
    source.clip = "click";
    // Fills the history more than three times over. With a history of 10 the total would be 35:
    // the last play, index 34, is even and so "pop", and the oldest kept, index 25, is odd and so
    // "click".
    const long total = 3 * long(eng::SoundDevice::kHistory) + 5;
    for (long i = 0; i < total; ++i) {
        if (i % 2)
            source.play();
        else
            source.playOneShot("pop");
        if (i % 50 == 0) w.frames(1);
    }
    const auto& device = w.e().sound();
    EXPECT_EQ(device.plays, total);
    ASSERT_EQ(device.history.size(), eng::SoundDevice::kHistory);
    EXPECT_EQ(device.history.back().clip, (total - 1) % 2 ? "click" : "pop");
    EXPECT_EQ(device.history.back().object, "Tap");
    EXPECT_EQ(device.history.back().frame, w.e().frame());
    EXPECT_EQ(device.history.front().clip,
              (total - long(eng::SoundDevice::kHistory)) % 2 ? "click" : "pop");
}

TEST(Teardown, ComponentsAddedDuringDestructionDoNotBreakIt) {
    World w([](ComponentRegistry& r) { r.add<Spawner>("Spawner"); });
    GameObject& o = w.add("Doomed");
    o.addComponent<Spawner>();
    // Stands after the Spawner, so there is still an older component to destroy once the new ones
    // have been added.
    o.addComponent<Recorder>();
    w.frames(1);
    o.destroy();
    w.frames(1);
    EXPECT_EQ(w.e().find("Doomed"), nullptr);
}

// Creating b makes it the running engine, and a's frame takes that place back. Destroying b must
// then leave the current engine alone, as it no longer points to b.
TEST(Teardown, DestroyingOneEngineLeavesTheOtherRunning) {
    World a;
    {
        World b;
        a.frames(1); // a is the running engine again
    }
    EXPECT_NO_THROW(a.frames(1));
    EXPECT_EQ(&current(), &a.e());
}

} // namespace
