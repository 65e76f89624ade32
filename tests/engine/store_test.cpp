#include "engine/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using eng::Store;

class StoreFile : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path file;
    std::vector<std::string> reports;
    Store::Reporter reporter = [this](const std::string& line) { reports.push_back(line); };

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "carcare-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "data" / "store.json";
    }
    void TearDown() override { fs::remove_all(dir); }

    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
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
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreFile, AnUnreadableFileIsMovedAsideLoggedAndTheStoreStartsEmptyThenWrites) {
    const char kJunk[] = "\0\xff\xfe garbage";
    const std::string kBad[] = {"{\"Stars\": 3",    "",
                                "[1, 2]",           "{\"Stars\": \"three\"}",
                                "{\"Stars\": 1.5}", std::string(kJunk, sizeof kJunk - 1)};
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
        Store again(file, reporter);
        EXPECT_EQ(again.getInt("Stars"), 4) << bad;
        EXPECT_EQ(reports.size(), 1u) << bad;
    }
}

TEST_F(StoreFile, ASecondBadFileDoesNotOverwriteTheFirst) {
    write(file, "first");
    Store a(file, reporter);
    write(file, "second");
    Store b(file, reporter);
    fs::path first = file, second = file;
    first += ".corrupt";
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
    EXPECT_EQ(filesInDataDir(), (std::vector<std::string>{"store.json"}));
}

TEST_F(StoreFile, AStaleTemporaryFromAnInterruptedWriteIsIgnoredAndReplaced) {
    write(file, "{\"Stars\": 5}");
    fs::path tmp = file;
    tmp += ".tmp";
    write(tmp, "{\"Sta");
    Store s(file, reporter);
    EXPECT_EQ(s.getInt("Stars"), 5);
    s.setInt("Stars", 6);
    EXPECT_EQ(filesInDataDir(), (std::vector<std::string>{"store.json"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreFile, AFailedWriteIsReportedAndTheGameGoesOn) {
    write(dir / "blocker", "a file where the directory should be");
    Store s(dir / "blocker" / "store.json", reporter);
    EXPECT_NO_THROW(s.setInt("Stars", 2));
    EXPECT_EQ(s.getInt("Stars"), 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("could not be written"), std::string::npos) << reports[0];
}

} // namespace
