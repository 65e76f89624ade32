// The store against other processes: a copy of the game killed at any moment, and two copies
// on one data directory. Children are forked; each ends with _exit, never returning into the
// test runner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store.h"
#include "sdk/rate/rate_popup.h"

namespace {

namespace fs = std::filesystem;
using eng::Store;

struct Folder {
    fs::path dir;
    Folder() {
        char tmpl[] = "/tmp/carcare-store-proc-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path store() const { return dir / "store.json"; }
};

// A game's frames: the policy answer is written in one frame (two keys), then another key
// changes every frame. `ready` gets a byte once the answer is on the disk.
[[noreturn]] void playForEver(const fs::path& file, int ready) {
    Store s(file);
    s.setBatched(true);
    s.setInt("PolicyOff", 100);
    s.setInt("ConsentSet", 1);
    s.flush();
    char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(3);
    for (int frame = 0;; ++frame) {
        s.setInt("Frame", frame);
        s.flush();
    }
}

TEST(StoreProcesses, AKillAtAnyMomentLosesNoAcceptedAnswerAndLeavesAReadableStore) {
    Folder f;
    std::mt19937 random(7);
    int accepted = 0;
    for (int kill = 0; kill < 60; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            playForEver(f.store(), pipeFds[1]);
        }
        close(pipeFds[1]);
        // Half of the kills come at once (while the answer is being written), half after it.
        const bool afterAnswer = kill % 2 == 1;
        char byte;
        if (afterAnswer) {
            ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
        }
        usleep(std::uniform_int_distribution<int>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);

        std::vector<std::string> reports;
        Store after(f.store(), [&](const std::string& l) { reports.push_back(l); });
        EXPECT_EQ(reports, std::vector<std::string>{}) << "kill " << kill;
        // Both keys of the answer or neither, and an answer on the disk stays there.
        EXPECT_EQ(after.hasKey("PolicyOff"), after.hasKey("ConsentSet")) << "kill " << kill;
        if (afterAnswer) {
            EXPECT_EQ(after.getInt("PolicyOff"), 100) << "kill " << kill;
        }
        accepted += after.getInt("PolicyOff") == 100;
        for (auto& e : fs::directory_iterator(f.dir)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "store.json" || name == "store.json.lock") << name;
        }
        if (kill % 4 == 3) fs::remove(f.store()); // now and then a first run again
    }
    EXPECT_GE(accepted, 30);
}

// Waits for a child and gives its exit code (-1: it did not exit by itself).
int exitCode(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A first copy idles on the first-launch panel while a second one accepts the policy and is
// killed at some moment after, while it writes on; the first copy's later write keeps the
// answer, and the first copy sees it.
TEST(StoreProcesses, AnIdleCopyKeepsTheAnswerThatAnotherCopyGave) {
    Folder f;
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        fs::remove(f.store());
        int opened[2], answered[2], goOn[2];
        ASSERT_EQ(pipe(opened), 0);
        ASSERT_EQ(pipe(answered), 0);
        ASSERT_EQ(pipe(goOn), 0);
        pid_t idle = fork();
        ASSERT_GE(idle, 0);
        if (idle == 0) {
            Store s(f.store());
            s.setBatched(true);
            char byte = 1;
            if (write(opened[1], &byte, 1) != 1 || read(goOn[0], &byte, 1) != 1) _exit(3);
            s.setInt("Frame", round); // the panel is still up: PolicyOff untouched
            s.flush();
            _exit(s.getInt("PolicyOff") == 100 ? 0 : 4);
        }
        char byte = 1;
        ASSERT_EQ(read(opened[0], &byte, 1), 1);
        pid_t answering = fork();
        ASSERT_GE(answering, 0);
        if (answering == 0) playForEver(f.store(), answered[1]);
        ASSERT_EQ(read(answered[0], &byte, 1), 1);
        usleep(std::uniform_int_distribution<int>(0, 3000)(random));
        ::kill(answering, SIGKILL);
        EXPECT_EQ(exitCode(answering), -1);
        ASSERT_EQ(write(goOn[1], &byte, 1), 1);
        EXPECT_EQ(exitCode(idle), 0) << "round " << round;
        Store after(f.store());
        EXPECT_EQ(after.getInt("PolicyOff"), 100) << "round " << round;
        EXPECT_EQ(after.getInt("ConsentSet"), 1) << "round " << round;
        EXPECT_EQ(after.getInt("Frame", -1), round) << "round " << round;
        for (int* p : {opened, answered, goOn}) {
            close(p[0]);
            close(p[1]);
        }
    }
}

// Two copies of the game started together: each child plays `copy` (0 or 1) and exits with
// what it returns; both must end with 0.
void twoCopiesAtOnce(const std::function<int(int copy)>& play) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char byte;
            _exit(read(go[0], &byte, 1) == 1 ? play(copy) : 3);
        }
        children.push_back(child);
    }
    ASSERT_EQ(write(go[1], "ab", 2), 2);
    for (pid_t c : children)
        EXPECT_EQ(exitCode(c), 0);
    close(go[0]);
    close(go[1]);
}

// Two copies started together, each changing its own key and one they share: every write
// lands, the file stays readable, nothing is said.
TEST(StoreProcesses, TwoCopiesWritingAtOnceKeepEachOthersKeys) {
    Folder f;
    twoCopiesAtOnce([&](int copy) {
        int said = 0;
        Store s(f.store(), [&](const std::string&) { ++said; });
        const std::string key = "Copy" + std::to_string(copy);
        for (int i = 0; i < 60; ++i) {
            s.setInt(key, i);
            s.setInt("Both", copy);
        }
        return said == 0 ? 0 : 1;
    });
    std::vector<std::string> reports;
    Store after(f.store(), [&](const std::string& l) { reports.push_back(l); });
    EXPECT_EQ(reports, std::vector<std::string>{});
    EXPECT_EQ(after.getInt("Copy0"), 59);
    EXPECT_EQ(after.getInt("Copy1"), 59);
    EXPECT_TRUE(after.getInt("Both", -1) == 0 || after.getInt("Both", -1) == 1);
}

// The rate popup's file beside the store, on the store's lock: two copies launched together
// count two launches and every event of each.
TEST(StoreProcesses, TwoCopiesCountEveryLaunchAndEventOfTheRatePopup) {
    Folder f;
    const fs::path rate = f.dir / "rate_popup.json";
    twoCopiesAtOnce([&](int copy) {
        Store s(f.store());
        sdk::rate::RatePopup::init(rate, sdk::rate::Settings{}, s.lockFile());
        for (int i = 0; i < 50; ++i) {
            sdk::rate::RatePopup::addCustomEvent();
            s.setInt("Copy" + std::to_string(copy), i);
        }
        return 0;
    });
    std::ifstream in(rate);
    const nlohmann::json counted = nlohmann::json::parse(in);
    EXPECT_EQ(counted["launches"], 2);
    EXPECT_EQ(counted["events"], 100);
    EXPECT_EQ(Store(f.store()).values(),
              (std::map<std::string, int>{{"Copy0", 49}, {"Copy1", 49}}));
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(f.dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"rate_popup.json", "store.json", "store.json.lock"}));
}

} // namespace
