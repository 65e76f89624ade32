// The garage's keeping of the finished cars in the store: the numbers both ways, the order,
// the twelve spots and what is left out.
#include "core/garage.h"

#include <gtest/gtest.h>

#include "tests/core/core_world.h"

namespace {

using core::garage::Decode;
using core::garage::Encode;
using core::garage::FinishedCar;
using core::garage::kSpots;

struct Coded {
    FinishedCar car;
    int value;
};

TEST(GarageCode, EachChoiceHasItsOwnDigit) {
    const Coded kCases[] = {
        {{0, 0, 0, 0}, 0},    {{2, 0, 0, 0}, 2},    {{0, 4, 0, 0}, 40},   {{0, 0, 3, 0}, 300},
        {{0, 0, 0, 5}, 5000}, {{1, 3, 2, 2}, 2231}, {{2, 4, 4, 5}, 5442},
    };
    for (const Coded& c : kCases) {
        EXPECT_EQ(Encode(c.car), c.value) << c.value;
        EXPECT_EQ(Decode(c.value), c.car) << c.value;
    }
}

TEST(GarageCode, ChoicesTheScenesDoNotHaveAreNoCar) {
    for (FinishedCar c : {FinishedCar{3, 0, 0, 0}, FinishedCar{0, 5, 0, 0}, FinishedCar{0, 0, 5, 0},
                          FinishedCar{0, 0, 0, 6}, FinishedCar{-1, 0, 0, 0}})
        EXPECT_FALSE(Encode(c)) << c.carNmbr << c.Color << c.Sticker << c.Tyre;
    for (int v : {-1, 3, 9, 50, 500, 6000, 10000, 2147483647})
        EXPECT_FALSE(Decode(v)) << v;
}

struct GarageStore : ::testing::Test {
    coretest::CoreWorld w;
    eng::Store& store = w.engine->store();

    std::vector<FinishedCar> read() { return core::garage::Read(store); }
    void park(FinishedCar c) { core::garage::Park(store, c); }
    int logged() {
        int n = 0;
        for (auto& l : w.lines)
            n += l.rfind("Garage: ", 0) == 0;
        return n;
    }
};

TEST_F(GarageStore, AnEmptyStoreIsAnEmptyGarageAndTheFirstCarGoesInAlone) {
    EXPECT_TRUE(read().empty());
    park({1, 2, 3, 4});
    EXPECT_EQ(store.getInt("GarageCount"), 1);
    EXPECT_EQ(store.getInt("Garage0"), 4321);
    EXPECT_EQ(read(), (std::vector<FinishedCar>{{1, 2, 3, 4}}));
    EXPECT_EQ(logged(), 0);
}

// Newest first; the 13th pushes out the oldest, and a full garage stays full.
TEST_F(GarageStore, TheThirteenthCarPushesOutTheOldest) {
    std::vector<FinishedCar> parked;
    for (int i = 0; i < kSpots + 2; ++i) {
        FinishedCar c{i % 3, i % 5, (i / 3) % 5, i % 6};
        park(c);
        parked.insert(parked.begin(), c);
    }
    parked.resize(kSpots);
    EXPECT_EQ(store.getInt("GarageCount"), kSpots);
    EXPECT_EQ(read(), parked);
    EXPECT_EQ(store.getInt("Garage0"), *Encode(parked.front()));
}

// A value that is no car, a spot without its key, or a count beyond the spots: the rest of
// the garage stays, in order, and each car left out is said once.
TEST_F(GarageStore, ABadValueIsLeftOutAlone) {
    store.setInt("GarageCount", 4);
    store.setInt("Garage0", 2231);
    store.setInt("Garage1", 7); // car 7
    store.setInt("Garage2", 5442);
    EXPECT_EQ(read(), (std::vector<FinishedCar>{{1, 3, 2, 2}, {2, 4, 4, 5}}));
    EXPECT_EQ(logged(), 2); // Garage1 and the missing Garage3

    // The next park keeps the good ones behind the new car, and the bad one is gone for good.
    park({0, 1, 1, 1});
    EXPECT_EQ(store.getInt("GarageCount"), 3);
    EXPECT_EQ(read(), (std::vector<FinishedCar>{{0, 1, 1, 1}, {1, 3, 2, 2}, {2, 4, 4, 5}}));
    EXPECT_EQ(logged(), 4);

    for (int count : {-3, 40}) {
        store.setInt("GarageCount", count);
        EXPECT_EQ(read().size(), count < 0 ? 0u : 3u) << count;
    }
}

TEST_F(GarageStore, ACarTheScenesCannotDressIsNotParked) {
    park({1, 1, 1, 1});
    park({1, 9, 1, 1});
    EXPECT_EQ(store.getInt("GarageCount"), 1);
    EXPECT_EQ(logged(), 1);
}

} // namespace
