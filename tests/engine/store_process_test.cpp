// The store against other processes: a copy of the game killed at any moment, and two copies
// on one data directory. Children are forked; each ends with _exit, never returning into the
// test runner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/store.h"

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
        EXPECT_TRUE(after.persistent());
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

// Two copies at once: one writes, the other keeps its store in memory and says so once; both
// write at the same time, the file stays valid and holds the writer's values only.
TEST(StoreProcesses, TwoCopiesOnOneDataDirectoryNeverInterleaveTheirWrites) {
    Folder f;
    int opened[2], go[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            char byte = 1;
            if (copy == 1 && read(opened[0], &byte, 1) != 1) _exit(3); // after the first
            int said = 0;
            Store s(f.store(), [&](const std::string&) { ++said; });
            if (copy == 0 && (write(opened[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1))
                _exit(3);
            if (copy == 1 && write(go[1], &byte, 1) != 1) _exit(3);
            const std::string key = "Copy" + std::to_string(copy);
            for (int i = 0; i < 300; ++i)
                s.setInt(key, i);
            // 10: this copy wrote, silently; 20: it kept to memory, having said so once.
            _exit(s.persistent() ? (said == 0 ? 10 : 1) : (said == 1 ? 20 : 2));
        }
        children.push_back(child);
    }
    std::vector<int> codes;
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
    }
    EXPECT_EQ(codes, (std::vector<int>{10, 20}));
    std::vector<std::string> reports;
    Store after(f.store(), [&](const std::string& l) { reports.push_back(l); });
    EXPECT_EQ(reports, std::vector<std::string>{});
    EXPECT_EQ(after.values(), (std::map<std::string, int>{{"Copy0", 299}}));
}

} // namespace
