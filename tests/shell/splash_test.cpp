// The splash chain and the loading screen of the start scene.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "shell/loading_sceen.h"
#include "shell_world.h"

namespace {

using namespace eng;
using shelltest::ShellWorld;

float scaleOf(ShellWorld& w, const char* name) {
    return w.get(name).localScale().x;
}

TEST(Splash, WordsPopInTurnThenTheHatThenTheMenuSlidesIn) {
    ShellWorld w;
    w.gameScenes();
    w.start("1Start");
    // A callback the scene's animator had before is replaced by the splash's own.
    int earlier = 0;
    w.get("HatAnim").component<SpriteAnimator>().completed = [&] { ++earlier; };
    w.seconds(0.75); // the chain starts at 0.3 s
    EXPECT_GT(scaleOf(w, "Tiplo"), 0);
    EXPECT_EQ(scaleOf(w, "Zaw"), 0);
    w.seconds(0.5);
    EXPECT_GT(scaleOf(w, "Zaw"), 0);
    EXPECT_EQ(scaleOf(w, "Parvex"), 0);
    w.seconds(0.6);
    for (const char* word : {"Tiplo", "Zaw", "Parvex"})
        EXPECT_FLOAT_EQ(scaleOf(w, word), 1) << word;
    EXPECT_TRUE(w.get("HatAnim").component<SpriteAnimator>().isPlaying());
    EXPECT_GT(w.at("MainMenu").y, 7);
    w.seconds(2.5);
    EXPECT_EQ(earlier, 0);
    EXPECT_FLOAT_EQ(w.get("HatAnim").localScale().x, 1);
    Vec3 menu = w.at("MainMenu");
    EXPECT_FLOAT_EQ(menu.x, 0);
    EXPECT_FLOAT_EQ(menu.y, 0);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

// The loading screen switched on over the menu, as a scene binding would.
struct Loading : ::testing::Test {
    ShellWorld w;
    shell::loadingSceen* screen = nullptr;
    std::vector<std::string> loads;
    float widthAtLoad = -1, fAtLoad = -1; // as the last loading frame left them
    void SetUp() override {
        w.gameScenes();
        w.engine->onLoadRequested = [this](const std::string& n) {
            loads.push_back(n);
            widthAtLoad = barWidth();
            fAtLoad = screen->f;
        };
        w.start("1Start");
        w.frame();
        GameObject* loading = nullptr;
        w.engine->forEachObject([&](GameObject& o) {
            if (o.name() == "Loading") loading = &o;
        });
        loading->setActive(true);
        w.frame();
        screen = &loading->component<shell::loadingSceen>();
    }
    float barWidth() { return w.get("Fill").component<SpriteRenderer>().clip.w; }
};

TEST_F(Loading, HidesTheMenuAndFillsTheBarThenLoadsTheSelection) {
    EXPECT_EQ(w.engine->find("MainMenu"), nullptr);
    EXPECT_EQ(w.engine->find("ExitBox"), nullptr);
    EXPECT_TRUE(screen->isOk);
    float before = 0;
    int frames = 0;
    while (loads.empty() && frames < 400) {
        before = barWidth();
        w.frame();
        ++frames;
    }
    ASSERT_EQ(loads, std::vector<std::string>{"2Selection"});
    EXPECT_NEAR(frames / 60.0, 2.5, 0.05);
    // The last frame does not touch the bar: it shows the frame before's value.
    EXPECT_GE(fAtLoad, 1);
    EXPECT_FLOAT_EQ(widthAtLoad, before);
}

TEST_F(Loading, ALongFrameCanFillPastTheEnd) {
    w.seconds(2.2); // f is about 0.9
    w.engine->runFrame(0.5, 0.5);
    EXPECT_GT(barWidth(), 1);
    EXPECT_FLOAT_EQ(barWidth(), screen->f);
    EXPECT_TRUE(loads.empty());
    w.frame();
    EXPECT_EQ(loads, std::vector<std::string>{"2Selection"});
    EXPECT_GT(widthAtLoad, 1);
}

} // namespace
