// The sprite animator's frames and its completion, and the headless platform's record.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/sprite.h"
#include "test_world.h"

namespace {

using namespace eng;
using enginetest::World;

TEST(SpriteAnimator, ShowsFramesAtItsRateAndReportsTheEndOnce) {
    World w;
    GameObject& o = w.add("Hat");
    auto& sprite = o.addComponent<SpriteRenderer>();
    o.addComponent<enginetest::Recorder>();
    auto& anim = o.addComponent<SpriteAnimator>();
    anim.frames = {"a", "b", "c"};
    anim.fps = 10;
    anim.onComplete = "Ping";
    int calls = 0;
    anim.completed = [&] { ++calls; };
    anim.play();
    EXPECT_EQ(sprite.image, "a");
    w.frames(7); // 0.117 s: the second frame
    EXPECT_EQ(sprite.image, "b");
    w.frames(12); // 0.317 s: past the last frame's time
    EXPECT_EQ(sprite.image, "c");
    EXPECT_FALSE(anim.isPlaying());
    w.frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(enginetest::journalCount("Hat.Ping"), 1);

    anim.loop = true;
    anim.play();
    w.frames(20); // 0.333 s wraps to the first frame again
    EXPECT_EQ(sprite.image, "a");
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_EQ(calls, 1);
}

TEST(HeadlessPlatform, OpeningAnAddressIsRecordedAndLogged) {
    World w;
    w.e().platform().openUrl("https://example.org/privacy-policy.html");
    ASSERT_EQ(w.e().platform().openedUrls().size(), 1u);
    ASSERT_EQ(w.infos.size(), 1u);
    EXPECT_EQ(w.infos[0], "open address https://example.org/privacy-policy.html");
}

} // namespace
