// The garage scene and the show's parking, through their real scene files and the shared
// prefabs; scripts/garage.txt plays two cars through the show into the garage and the ride.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/garage.h"
#include "core/touch_button.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "stages/finale/final_obj.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using core::GameManager;
using core::garage::FinishedCar;
using core::garage::kSpots;
using stagetest::ShownChildren;
namespace fs = std::filesystem;

struct GarageTest : ::testing::Test {
    stagetest::StageWorld w;
    coretest::CountingAds ads;
    std::vector<std::string> loads;

    void SetUp() override {
        GameManager::Instance() = GameManager{};
        core::adsInstance() = &ads;
        stages::finale::FinalObj::fading = stages::finale::FinalObj::fadingNot = false;
        stages::finale::FinalObj::next = false;
        w.addScene("0Home", R"({"objects": [{"name": "Home0"}]})");
        w.addSceneFile("Garage", "garage.json");
        w.addSceneFile("14Final", "final.json");
        w.addScene("RideFinal", R"({"objects": [{"name": "Ride"}]})");
        w.engine->onLoadRequested = [this](const std::string& name) { loads.push_back(name); };
    }
    void TearDown() override { core::adsInstance() = nullptr; }

    void park(const std::vector<FinishedCar>& newestFirst) {
        for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
            core::garage::Park(w.engine->store(), *it);
    }
    void open() {
        w.start("Garage");
        w.frame();
    }
    GameObject& slot(int i) { return w.get("Slot" + std::to_string(i)); }
    bool hintShown() {
        bool shown = false;
        w.engine->forEachObject([&](GameObject& o) {
            if (o.name() == "GarageHint") shown = o.activeInHierarchy();
        });
        return shown;
    }
    static GameObject& part(GameObject& car, const std::string& name) {
        if (GameObject* p = car.findChild(name)) return *p;
        throw LookupError(name);
    }
    // Dressed as the show dresses it: only that car, its colour over its switched-off body,
    // its sticker, its rims beside the stock wheels.
    void expectDressed(int spot, const FinishedCar& c) {
        SCOPED_TRACE("Slot" + std::to_string(spot));
        GameObject& cars = slot(spot).child(0);
        EXPECT_EQ(ShownChildren(cars), std::vector<int>{c.carNmbr});
        GameObject& car = cars.child(c.carNmbr);
        EXPECT_FALSE(car.component<SpriteRenderer>().enabled());
        EXPECT_EQ(ShownChildren(part(car, "CarBodyColors")), std::vector<int>{c.Color});
        EXPECT_FLOAT_EQ(core::Alpha(part(car, "CarBodyColors").child(c.Color)), 1);
        EXPECT_EQ(ShownChildren(part(car, "Stickers")), std::vector<int>{c.Sticker});
        GameObject& tyres = part(car, "Tyres");
        const int stock = int(tyres.childCount()) - 1;
        EXPECT_EQ(ShownChildren(tyres),
                  (c.Tyre == stock ? std::vector<int>{stock} : std::vector<int>{c.Tyre, stock}));
    }
};

// Twelve cars, the last choice of every kind among them: each spot dressed as its own car,
// and the choices the garage keeps are exactly the children the scenes have.
TEST_F(GarageTest, AFullGarageShowsEveryCarDressedInItsSpot) {
    std::vector<FinishedCar> cars;
    for (int i = 0; i < kSpots; ++i)
        cars.push_back({i % 3, (i + 1) % 5, (i + 2) % 5, (i + 3) % 6});
    cars[0] = {2, 4, 4, 5};
    park(cars);
    open();
    EXPECT_FALSE(hintShown());
    for (int i = 0; i < kSpots; ++i) {
        expectDressed(i, cars[size_t(i)]);
        EXPECT_TRUE(slot(i).component<core::TouchButton>().enabled());
    }
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();

    GameObject& car = slot(0).child(0).child(0);
    EXPECT_EQ(int(slot(0).child(0).childCount()), core::garage::kCars);
    EXPECT_EQ(int(part(car, "CarBodyColors").childCount()), core::garage::kColors);
    EXPECT_EQ(int(part(car, "Stickers").childCount()), core::garage::kStickers);
    EXPECT_EQ(int(part(car, "Tyres").childCount()), core::garage::kTyres);
}

// The cars drop into their spots, newest first, and come to rest where the scene put them.
TEST_F(GarageTest, TheParkedCarsBounceIntoTheirSpots) {
    park({{0, 1, 2, 3}, {1, 2, 3, 4}});
    open();
    GameObject& first = slot(0).child(0);
    GameObject& second = slot(1).child(0);
    const float rest = 0.05f;
    EXPECT_GT(first.localPosition().y, rest + 0.2f);
    EXPECT_GT(second.localPosition().y, first.localPosition().y - 1e-4f);
    ASSERT_TRUE(w.until([&] { return !w.engine->tweens().running(second); }, 3));
    EXPECT_NEAR(first.localPosition().y, rest, 1e-4f);
    EXPECT_NEAR(second.localPosition().y, rest, 1e-4f);
    EXPECT_FALSE(w.engine->tweens().running(slot(2).child(0)));
}

// Empty: one hint, every spot an empty bay whose tap does nothing.
TEST_F(GarageTest, AnEmptyGarageShowsTheHintAndEmptyBays) {
    open();
    EXPECT_TRUE(hintShown());
    for (int i = 0; i < kSpots; ++i) {
        EXPECT_TRUE(ShownChildren(slot(i).child(0)).empty()) << i;
        EXPECT_FALSE(slot(i).component<core::TouchButton>().enabled()) << i;
    }
    w.tap("Slot0");
    w.tap("Slot11");
    w.seconds(0.5);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(w.engine->sceneName(), "Garage");
}

// A tap on a parked car takes its choices into the game and drives it in the ride; an empty
// bay beside it does nothing.
TEST_F(GarageTest, ATapOnAParkedCarDrivesItInTheRide) {
    park({{0, 1, 2, 3}, {2, 4, 1, 0}});
    open();
    w.tap("Slot2");
    w.seconds(0.5);
    EXPECT_TRUE(loads.empty());
    w.tap("Slot1");
    w.seconds(0.5);
    EXPECT_EQ(loads, std::vector<std::string>{"RideFinal"});
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(FinishedCar({gm.carNmbr, gm.Color, gm.Sticker, gm.Tyre}), FinishedCar({2, 4, 1, 0}));
}

// The back key goes home at once; the home button takes a hold, as everywhere.
TEST_F(GarageTest, TheBackKeyGoesHomeAtOnce) {
    park({{1, 1, 1, 1}});
    open();
    w.engine->input().pressBack();
    w.frame();
    EXPECT_EQ(loads, std::vector<std::string>{"0Home"});
    EXPECT_EQ(w.engine->sceneName(), "0Home");
}

// A full garage behind a store that cannot be written: the show parks its car (in memory),
// pushes out the oldest, and plays to its end buttons as ever.
TEST_F(GarageTest, TheShowPlaysOnWithAFullGarageAndAStoreThatCannotBeWritten) {
    const fs::path dir = fs::path(testing::TempDir()) / "garage_unwritable";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "not_a_dir") << "x";
    w.engine->setStore(std::make_unique<Store>(
        dir / "not_a_dir" / "store.json", [this](const std::string& l) { w.lines.push_back(l); }));
    std::vector<FinishedCar> old;
    for (int i = 0; i < kSpots; ++i)
        old.push_back({i % 3, i % 5, 0, 0});
    park(old);
    GameManager::Instance().carNmbr = 1, GameManager::Instance().Color = 3;
    GameManager::Instance().Sticker = 2, GameManager::Instance().Tyre = 4;
    w.start("14Final");
    GameObject& brushing = w.get("Brushing");
    ASSERT_TRUE(w.until([] { return stages::finale::FinalObj::fading; }, 4));
    std::vector<FinishedCar> now = core::garage::Read(w.engine->store());
    ASSERT_EQ(now.size(), size_t(kSpots));
    EXPECT_EQ(now.front(), FinishedCar({1, 3, 2, 4}));
    EXPECT_EQ(now.back(), old[kSpots - 2]);
    ASSERT_TRUE(w.until([&] { return !brushing.activeSelf(); }, 40));
    GameObject& panel = w.get("NextBtn");
    EXPECT_TRUE(w.until(
        [&] {
            return !w.engine->tweens().running(panel) &&
                   std::abs(panel.position().x - 14.15f) < 1e-3f;
        },
        4));
    EXPECT_FALSE(fs::exists(dir / "not_a_dir" / "store.json"));
    fs::remove_all(dir);
}

} // namespace
