#include "engine/sdl/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every job of every batch runs once, the caller's thread among those running them, and a
// batch is over when run() returns; with no helpers the caller runs them all.
TEST(HelperThreads, RunEachJobOnceBesideTheCaller) {
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        eng::sdl::HelperThreads pool(helpers);
        EXPECT_EQ(pool.count(), helpers);
        for (size_t n : {0, 1, 7, 40}) {
            std::vector<std::atomic<int>> runs(n);
            std::mutex m;
            std::set<std::thread::id> on;
            const auto caller = std::this_thread::get_id();
            std::atomic<int> byHelpers{0};
            pool.run(n, [&](size_t i) {
                if (std::this_thread::get_id() != caller) {
                    ++byHelpers;
                } else if (helpers > 0) { // the caller's jobs leave the others to the helpers
                    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (byHelpers == 0 && i + 1 < n && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ++runs[i];
                std::lock_guard lock(m);
                on.insert(std::this_thread::get_id());
            });
            for (size_t i = 0; i < n; ++i)
                EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << n;
            if (n == 0) continue;
            EXPECT_TRUE(on.count(std::this_thread::get_id())) << n;
            if (helpers == 0) {
                EXPECT_EQ(on.size(), 1u);
            } else if (n > 1) {
                EXPECT_GT(on.size(), 1u);
            }
        }
    }
}

// Batches run by several threads at once each run whole, and each caller is back once its own
// batch is done, while the others' go on.
TEST(HelperThreads, RunTheBatchesOfSeveralCallersAtOnce) {
    eng::sdl::HelperThreads pool(2);
    constexpr int kCallers = 4;
    constexpr size_t kJobs = 50;
    std::vector<std::vector<std::atomic<int>>> runs(kCallers);
    for (auto& r : runs)
        r = std::vector<std::atomic<int>>(kJobs);
    std::atomic<bool> othersRan{false};
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            pool.run(kJobs, [&](size_t i) {
                if (c == 0 && i == 0) { // one long job holds its batch up, not the others
                    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (runs[1][kJobs - 1] == 0 && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    othersRan = runs[1][kJobs - 1] == 1;
                }
                ++runs[size_t(c)][i];
            });
        });
    for (std::thread& t : callers)
        t.join();
    for (int c = 0; c < kCallers; ++c)
        for (size_t i = 0; i < kJobs; ++i)
            EXPECT_EQ(runs[size_t(c)][i].load(), 1) << "caller " << c << " job " << i;
    EXPECT_TRUE(othersRan);
}

} // namespace
