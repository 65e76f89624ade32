// The selection scene: the camera's shape, the reset on entry, the car buttons and the banner.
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
    core::GameManager::Instance().carNmbr = 7;  // left by an earlier run through the chain
    w.start("2Selection");
    w.frame();
    EXPECT_EQ(core::GameManager::Instance().carNmbr, 0);
    EXPECT_FLOAT_EQ(w.engine->mainCamera()->aspect, 1.5f);
    w.press("Car" + std::to_string(n));  // no ads service here: the choice still goes through
    EXPECT_EQ(core::GameManager::Instance().carNmbr, n - 1);
    EXPECT_EQ(w.engine->sceneName(), "3Washing");
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Cars, CarButtons, ::testing::Values(1, 2, 3));

TEST(Selection, ShowsTheBannerOnEntryAndHidesItForTheChosenCar) {
    ShellWorld w{{{"PolicyOff", 100}, {"ConsentSet", 1}}};
    w.gameScenes();
    w.start("1Start");
    w.seconds(1);  // ads started and loaded; the menu's own banner call is still to come
    w.engine->loadScene("2Selection");
    w.seconds(0.1);
    EXPECT_TRUE(sdk::ads::Network::bannerShown());
    w.press("Car3");
    EXPECT_EQ(w.adLines("banner hide").size(), 1u);
    EXPECT_FALSE(sdk::ads::Network::bannerShown());
    EXPECT_EQ(core::GameManager::Instance().carNmbr, 2);
}

}  // namespace
