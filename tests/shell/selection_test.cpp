// The selection scene: the camera's picture, the reset on entry, the car buttons and the banner.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "sdk/ads/network.h"
#include "shell_world.h"

namespace {

using shelltest::ShellWorld;

class CarButtons : public ::testing::TestWithParam<int> {};

TEST_P(CarButtons, CarNumberNStoresNMinusOneAndLeadsToWashing) {
    const int n = GetParam();
    ShellWorld w;
    w.gameScenes();
    core::GameManager::Instance().carNmbr = 7; // left by an earlier run through the chain
    w.start("2Selection");
    w.frame();
    EXPECT_EQ(core::GameManager::Instance().carNmbr, 0);
    w.press("Car" + std::to_string(n)); // no ads service here: the choice still goes through
    EXPECT_EQ(core::GameManager::Instance().carNmbr, n - 1);
    EXPECT_EQ(w.engine->sceneName(), "3Washing");
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Cars, CarButtons, ::testing::Values(1, 2, 3));

// Coming from the menu and going on to the stages, the picture keeps its place and size.
TEST(Selection, ShowsThePictureOfTheMenuOnEveryScreenShape) {
    for (eng::Vec2 screen : {eng::Vec2{1280, 720}, eng::Vec2{1600, 1200}, eng::Vec2{2520, 1080}}) {
        ShellWorld w;
        w.gameScenes();
        w.engine->setScreenSize(screen);
        w.start("1Start");
        w.frame();
        const eng::Rect menu = w.engine->mainCamera()->viewport(screen);
        w.engine->loadScene("2Selection");
        w.frames(2);
        ASSERT_EQ(w.engine->sceneName(), "2Selection");
        const eng::Rect picked = w.engine->mainCamera()->viewport(screen);
        EXPECT_FLOAT_EQ(picked.x, menu.x) << screen.x << "x" << screen.y;
        EXPECT_FLOAT_EQ(picked.y, menu.y) << screen.x << "x" << screen.y;
        EXPECT_FLOAT_EQ(picked.w, menu.w) << screen.x << "x" << screen.y;
        EXPECT_FLOAT_EQ(picked.h, menu.h) << screen.x << "x" << screen.y;
    }
}

TEST(Selection, ShowsTheBannerOnEntryAndHidesItForTheChosenCar) {
    ShellWorld w{{{"PolicyOff", 100}, {"ConsentSet", 1}}};
    w.gameScenes();
    w.start("1Start");
    w.seconds(1); // ads started and loaded; the menu's own banner call is still to come
    w.engine->loadScene("2Selection");
    w.seconds(0.1);
    EXPECT_TRUE(sdk::ads::Network::bannerShown());
    w.press("Car3");
    EXPECT_EQ(w.adLines("banner hide").size(), 1u);
    EXPECT_FALSE(sdk::ads::Network::bannerShown());
    EXPECT_EQ(core::GameManager::Instance().carNmbr, 2);
}

} // namespace
