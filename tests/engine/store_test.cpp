#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using eng::Store;

// GoogleTest builds a new fixture object for each test, so the directory and the list of reports
// start fresh every time.
class StoreFile : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path file;
    std::vector<std::string> reports;
    // Captures this, so a store holding it must not outlive the fixture; the stores are locals of
    // the test bodies and end before TearDown.
    Store::Reporter reporter = [this](const std::string& line) { reports.push_back(line); };

    void SetUp() override {
        // mkdtemp replaces the six X's in the buffer it is given, hence a mutable string rather
        // than a literal. If it fails, the fatal assertion ends SetUp and the test body is
        // skipped.
        std::string tmpl = (fs::temp_directory_path() / "carcare-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // The data directory is not made here: the store has to create it on its first write, and
        // tests that need it earlier go through write().
        file = dir / "data" / "store.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file, so a store opened next sees the whole text. Binary mode keeps NUL and other odd bytes
    // as they are.
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Sorted because directory iteration has no defined order, and the tests compare the whole
    // list.
    std::vector<std::string> filesInDataDir() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(file.parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StoreFile, ValuesSurviveAReloadAndAMissingFileIsEmpty) {
    {
        // The block ends this store before t opens the file; were both alive, t would be the
        // second copy and would report it.
        Store s(file, reporter);
        EXPECT_TRUE(s.values().empty());
        EXPECT_EQ(s.getInt("Stars", 9), 9);
        s.setInt("Stars", 3);
        s.setInt("Level", -7);
        s.setInt("Gone", 1);
        s.deleteKey("Gone");
    }
    Store t(file, reporter);
    EXPECT_EQ(t.getInt("Stars"), 3);
    EXPECT_EQ(t.getInt("Level"), -7);
    EXPECT_FALSE(t.hasKey("Gone"));
    // A missing file is an ordinary first start, not something to report.
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreFile, AnUnreadableFileIsMovedAsideLoggedAndTheStoreStartsEmptyThenWrites) {
    const char kJunk[] = "\0\xff\xfe garbage";
    const std::string kBad[] = {"{\"Stars\": 3", "", "[1, 2]", "{\"Stars\": 1e400}",
                                std::string(kJunk, sizeof kJunk - 1)};
    for (const std::string& bad : kBad) {
        fs::remove_all(file.parent_path());
        reports.clear();
        write(file, bad);
        Store s(file, reporter);
        EXPECT_TRUE(s.values().empty()) << bad;
        ASSERT_EQ(reports.size(), 1u) << bad;
        EXPECT_NE(reports[0].find(file.string()), std::string::npos) << reports[0];
        fs::path aside = file;
        aside += ".corrupt";
        EXPECT_NE(reports[0].find(aside.string()), std::string::npos) << reports[0];
        EXPECT_FALSE(fs::exists(file)) << bad;
        EXPECT_EQ(read(aside), bad);

        s.setInt("Stars", 4);
        Store again(file); // a second copy: it reads, s still writes
        EXPECT_EQ(again.getInt("Stars"), 4) << bad;
        EXPECT_EQ(reports.size(), 1u) << bad;
    }
}

TEST_F(StoreFile, ASecondBadFileDoesNotOverwriteTheFirst) {
    write(file, "first");
    // An unnamed store, opened and destroyed within the statement: opening alone moves the file
    // aside, and the next store is not a second copy.
    Store(file, reporter);
    write(file, "second");
    Store(file, reporter);
    fs::path first = file, second = file;
    first += ".corrupt";
    // The plain name is taken by the first file, so the next one gets a number after the suffix.
    second += ".corrupt1";
    EXPECT_EQ(read(first), "first");
    EXPECT_EQ(read(second), "second");
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(StoreFile, EveryWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    Store s(file, reporter);
    s.setInt("Stars", 1);
    // A link to the old file still sees the old text: the new one was renamed over it,
    // not rewritten in place, so a crash mid-write cannot leave half a store.
    fs::path before = dir / "before.json";
    fs::create_hard_link(file, before);
    s.setInt("Stars", 2);
    EXPECT_EQ(Store(before).getInt("Stars"), 1);
    EXPECT_EQ(Store(file).getInt("Stars"), 2);
    EXPECT_EQ(filesInDataDir(), (std::vector<std::string>{"store.json", "store.json.lock"}));
}

TEST_F(StoreFile, StaleTemporariesFromAnInterruptedWriteAreRemovedAtTheNextStart) {
    write(file, "{\"Stars\": 5}");
    for (const char* end : {".tmp", ".tmp.a1B2c3", ".tmp.zzzzzz"}) {
        fs::path tmp = file;
        tmp += end;
        write(tmp, "{\"Sta");
    }
    write(dir / "data" / "other.json.tmp", "not ours");
    Store s(file, reporter);
    EXPECT_EQ(s.getInt("Stars"), 5);
    EXPECT_EQ(filesInDataDir(),
              (std::vector<std::string>{"other.json.tmp", "store.json", "store.json.lock"}));
    s.setInt("Stars", 6);
    EXPECT_EQ(Store(file).getInt("Stars"), 6);
    EXPECT_TRUE(reports.empty());
}

// Two copies of the game on one data directory: each write takes what is in the file and puts
// this copy's own changes on top, deletes included; a lock held by another copy makes the
// changes wait for a later flush; the last one, at exit, waits longer.
TEST_F(StoreFile, TwoCopiesOnOneFileEachWriteOnlyTheKeysTheyChanged) {
    Store first(file, reporter);
    first.setInt("PolicyOff", 100);
    first.setInt("Stars", 1);
    Store second(file, reporter);
    EXPECT_EQ(second.getInt("PolicyOff"), 100);
    second.setInt("ConsentSet", 0);
    second.deleteKey("Stars");
    first.setInt("Level", 2); // keeps the second copy's answer and its delete
    EXPECT_EQ(Store(file).values(),
              (std::map<std::string, int>{{"ConsentSet", 0}, {"Level", 2}, {"PolicyOff", 100}}));
    EXPECT_EQ(first.values(), Store(file).values()); // it sees what the other wrote

    {
        eng::FileLock other(second.lockFile());
        ASSERT_TRUE(other.held());
        second.setBatched(true);
        second.setInt("ConsentSet", 1);
        second.flush(); // waits a moment, then leaves it for the next frame
        EXPECT_EQ(Store(file, reporter).getInt("ConsentSet"), 0);
    }
    second.flush();
    EXPECT_EQ(Store(file).getInt("ConsentSet"), 1);
    EXPECT_EQ(reports, std::vector<std::string>{});
}

TEST_F(StoreFile, ABatchedStoreWritesAllChangesOfAFrameAsOneFile) {
    Store s(file, reporter);
    s.setBatched(true);
    s.setInt("PolicyOff", 100);
    EXPECT_FALSE(fs::exists(file)); // nothing half-written between the two keys
    s.setInt("ConsentSet", 1);
    s.flush();
    fs::path before = dir / "before.json";
    fs::create_hard_link(file, before);
    s.flush(); // nothing changed: no new file
    EXPECT_TRUE(fs::equivalent(file, before));
    EXPECT_EQ(read(file), "{\n \"ConsentSet\": 1,\n \"PolicyOff\": 100\n}\n");
    s.setInt("Stars", 2);
} // the destructor writes what is left

// The game's store is the engine's: what a frame writes reaches the disk at the frame's end.
TEST_F(StoreFile, TheEngineWritesItsStoreOnceAtTheEndOfEveryFrame) {
    eng::ComponentRegistry registry;
    eng::Engine engine(registry);
    engine.setStore(std::make_unique<Store>(file, reporter));
    engine.beforeFrame = [&] {
        engine.store().setInt("PolicyOff", 100);
        EXPECT_FALSE(fs::exists(file));
        engine.store().setInt("ConsentSet", 1);
    };
    engine.runFrame(1.0 / 60, 1.0 / 60);
    EXPECT_EQ(Store(file).values(),
              (std::map<std::string, int>{{"ConsentSet", 1}, {"PolicyOff", 100}}));
}

// The browser copies the file to its storage on onSaved: it must come after every change that
// reached the file, a delete too, with the new file already in place, and never for nothing.
TEST_F(StoreFile, EverySavedChangeIsAnnouncedOnceTheFileIsInPlace) {
    Store s(file, reporter);
    std::vector<std::string> seen;
    s.onSaved = [&] { seen.push_back(read(file)); };
    s.setInt("PolicyOff", 100);
    s.deleteKey("Missing"); // no change, no write
    s.deleteKey("PolicyOff");
    EXPECT_EQ(seen, (std::vector<std::string>{"{\n \"PolicyOff\": 100\n}\n", "{}\n"}));

    seen.clear();
    s.setBatched(true);
    s.setInt("Stars", 2);
    s.deleteKey("Stars");
    s.setInt("ConsentSet", 1);
    EXPECT_TRUE(seen.empty()); // not before the frame's one write
    s.flush();
    s.flush();
    EXPECT_EQ(seen, (std::vector<std::string>{"{\n \"ConsentSet\": 1\n}\n"}));
}

// A value that is not a 32-bit integer is not its key's value: that key alone is dropped, with
// one line naming it; the answer beside it stays. A key given twice: the last one counts.
TEST_F(StoreFile, AnOddValueLosesOnlyItsOwnKey) {
    struct Case {
        const char* value; // of "PolicyOff", beside "ConsentSet": 1
        std::optional<int> read;
        const char* said; // the one line, if any
    };
    const Case kCases[] = {
        {"2147483647", 2147483647, nullptr},
        {"-2147483648", -2147483648, nullptr},
        {"2147483648", std::nullopt, "\"PolicyOff\" is outside 32 bits"},
        {"4294967396", std::nullopt, "\"PolicyOff\" is outside 32 bits"},
        {"-2147483649", std::nullopt, "\"PolicyOff\" is outside 32 bits"},
        {"18446744073709551615", std::nullopt, "\"PolicyOff\" is outside 32 bits"},
        {"18446744073709551616", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"-99999999999999999999999", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"1e2", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"100.0", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"1.5", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"\"100\"", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"true", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"null", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"[100]", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"{\"Level\": 1, \"Level\": 2}", std::nullopt, "\"PolicyOff\" is not an integer"},
        {"7, \"PolicyOff\": 100", 100, "key \"PolicyOff\" is given more than once"},
    };
    for (const Case& c : kCases) {
        fs::remove_all(file.parent_path());
        reports.clear();
        write(file, std::string("{\"ConsentSet\": 1, \"PolicyOff\": ") + c.value + "}");
        Store s(file, reporter);
        EXPECT_EQ(s.getInt("ConsentSet"), 1) << c.value;
        EXPECT_EQ(s.hasKey("PolicyOff"), c.read.has_value()) << c.value;
        EXPECT_EQ(s.getInt("PolicyOff", -1), c.read.value_or(-1)) << c.value;
        ASSERT_EQ(reports.size(), c.said ? 1u : 0u) << c.value;
        if (c.said) {
            EXPECT_NE(reports[0].find(c.said), std::string::npos) << reports[0];
            EXPECT_NE(reports[0].find(file.string()), std::string::npos) << reports[0];
        }
        EXPECT_TRUE(fs::exists(file)) << c.value; // not moved aside
    }
}

TEST_F(StoreFile, AStoreThatIsNotASmallRegularFileIsMovedAsideWithoutBlocking) {
    fs::create_directories(file.parent_path());
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); // opening it for reading would wait for ever
    Store fifo(file, reporter);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not a regular file"), std::string::npos) << reports[0];
    fs::remove_all(file.parent_path());
    write(file, "{\"Stars\": 1" + std::string(Store::kMaxFileBytes, ' ') + "}");
    Store big(file, reporter);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("larger than"), std::string::npos) << reports[1];
    EXPECT_TRUE(big.values().empty());
}

// A dangling link in the lock's place is never followed: nothing is made at its target; the
// store is written without the lock and says so once.
TEST_F(StoreFile, ALockThatIsASymbolicLinkIsNotFollowed) {
    fs::create_directories(file.parent_path());
    const fs::path target = dir / "made-by-the-game";
    fs::create_symlink(target, eng::FileLock::besides(file));
    Store s(file, reporter);
    s.setInt("PolicyOff", 100);
    s.setInt("ConsentSet", 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(fs::is_symlink(eng::FileLock::besides(file)));
    EXPECT_EQ(Store(file).getInt("PolicyOff"), 100);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("symbolic link"), std::string::npos) << reports[0];
}

TEST_F(StoreFile, AFailedWriteIsReportedAndTheGameGoesOn) {
    write(dir / "blocker", "a file where the directory should be");
    Store s(dir / "blocker" / "store.json", reporter);
    EXPECT_NO_THROW(s.setInt("Stars", 2));
    EXPECT_EQ(s.getInt("Stars"), 2);
    s.setInt("Stars", 3);
    ASSERT_EQ(reports.size(), 1u); // once, not once a write
    // What failed and the system's reason.
    EXPECT_NE(reports[0].find("could not be written"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("Not a directory"), std::string::npos) << reports[0];
}

} // namespace
