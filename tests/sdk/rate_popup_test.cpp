// The rate-popup stand-in: when it finds its popup due, what it keeps in its own file, and
// what its two answers do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/file_io.h"
#include "sdk/rate/rate_popup.h"
#include "sdk/rate/register.h"
#include "tests/core/core_world.h"

namespace {

namespace fs = std::filesystem;
using sdk::rate::RatePopup;
using sdk::rate::Record;
using sdk::rate::Settings;

// Checks when the rate popup falls due, how its record file survives bad content, failed writes
// and a second copy, and what its buttons change. Each test points RatePopup::init at a file in a
// temporary folder of its own, with a clock fixed at this day so that day counts are exact.
// RatePopup holds its state statically, so init has to come before any other call, and a record
// meant as history must be written before init reads it. Tests then compare the record in memory
// with the JSON on disk.
constexpr long kToday = 20000;

struct Folder {
    fs::path dir;
    Folder() {
        char tmpl[] = "/tmp/ratetest-XXXXXX";
        // mkdtemp writes the generated name over the X's, so it needs a writable array rather than
        // a string literal.
        dir = mkdtemp(tmpl);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload reports a failure without throwing, since an exception leaving a
        // destructor would end the test program.
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / "rate.json"; }
    void write(const Record& r) const {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when write returns.
        std::ofstream(file()) << nlohmann::json{
            {"launches", r.launches},
            {"firstDay", r.firstDay},
            {"events", r.events},
            {"done", r.done}}.dump();
    }
    nlohmann::json read() const { return nlohmann::json::parse(std::ifstream(file())); }
};

Settings settings(int launches, int days, int events) {
    Settings s;
    s.launchesUntilPrompt = launches;
    s.daysUntilPrompt = days;
    s.eventsUntilPrompt = events;
    s.today = [] { return kToday; };
    return s;
}

struct DueCase {
    const char* name;
    // Excludes the launch that init itself counts: 2 here means the third launch is running.
    Record before; // left by earlier launches
    int events;    // custom events in this launch
    bool due;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DueCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class RateDue : public ::testing::TestWithParam<DueCase> {};

// Due from the third launch, two days after the first, after two custom events.
TEST_P(RateDue, AllConditionsMustHold) {
    const DueCase& c = GetParam();
    Folder f;
    f.write(c.before);
    RatePopup::init(f.file(), settings(3, 2, 2));
    for (int i = 0; i < c.events; ++i)
        RatePopup::addCustomEvent();
    EXPECT_EQ(RatePopup::isDue(), c.due);
}

// AllMet sits exactly on the limits: 2 + 1 launches, 2 days, 2 events. TooFewLaunches reaches only
// 1 + 1 = 2, and TooSoon has one day. EventsFromBefore shows that events add up across launches,
// and AlreadyRated that `done` overrules met conditions.
INSTANTIATE_TEST_SUITE_P(
    Conditions, RateDue,
    ::testing::Values(DueCase{"AllMet", {2, kToday - 2, 0, false}, 2, true},
                      DueCase{"FirstLaunch", {0, -1, 0, false}, 2, false},
                      DueCase{"TooFewLaunches", {1, kToday - 5, 0, false}, 2, false},
                      DueCase{"TooSoon", {5, kToday - 1, 0, false}, 2, false},
                      DueCase{"TooFewEvents", {5, kToday - 5, 0, false}, 1, false},
                      DueCase{"EventsFromBefore", {5, kToday - 5, 2, false}, 0, true},
                      DueCase{"AlreadyRated", {5, kToday - 5, 5, true}, 2, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(RateFile, ALaunchCountsOncePerProcessAndABrokenFileStartsOver) {
    Folder f;
    RatePopup::init(f.file(), settings(3, 2, 0));
    RatePopup::init(f.file(), settings(3, 2, 0)); // the start scene again, same process
    EXPECT_EQ(f.read()["launches"], 1);
    EXPECT_EQ(f.read()["firstDay"], kToday);
    Folder broken;
    std::ofstream(broken.file()) << "{not json";
    RatePopup::init(broken.file(), settings(3, 2, 0));
    EXPECT_EQ(RatePopup::record().launches, 1);
}

// What a bad or unwritable file does: each problem is one error line naming the file, the
// counters never overflow, and the game goes on.
TEST(RateFile, BadValuesAndAnUnwritableFileAreSaidOnceAndCountersSaturate) {
    coretest::CoreWorld w;
    Folder f;
    // launches is already the largest 32-bit int, leaving no room for this launch. firstDay is
    // 2^32 + 20000, which cut to 32 bits would equal kToday, so the error line checked below is
    // what shows it was refused.
    std::ofstream(f.file()) << R"({"launches": 2147483647, "firstDay": 4294987296, "events": -3})";
    RatePopup::init(f.file(), settings(3, 2, 0));
    EXPECT_EQ(RatePopup::record().launches, 2147483647); // saturated, not wrapped
    EXPECT_EQ(RatePopup::record().firstDay, kToday);     // the junk day was not taken
    EXPECT_EQ(RatePopup::record().events, 0);
    RatePopup::addCustomEvent();
    EXPECT_EQ(f.read()["launches"], 2147483647);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("\"firstDay\" is not a 32-bit integer"), std::string::npos)
        << w.errors[0];
    EXPECT_NE(w.errors[0].find(f.file().string()), std::string::npos) << w.errors[0];

    w.errors.clear();
    fs::path blocked = f.dir / "blocker" / "rate.json";
    // A plain file in the place of the parent folder makes opening anything below it fail with
    // "Not a directory".
    std::ofstream(f.dir / "blocker") << "a file where the folder should be";
    RatePopup::init(blocked, settings(3, 2, 0));
    RatePopup::addCustomEvent();
    RatePopup::addCustomEvent();
    EXPECT_EQ(RatePopup::record().events, 2);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("could not be written"), std::string::npos) << w.errors[0];
    EXPECT_NE(w.errors[0].find("Not a directory"), std::string::npos) << w.errors[0];
}

// Another copy writing (its lock held): the popup counts in memory, says so once, and its next
// write adds what it counted to what the other copy wrote meanwhile.
TEST(RateFile, ALockHeldByAnotherCopyDelaysTheWriteAndLosesNoCount) {
    coretest::CoreWorld w;
    Folder f;
    f.write({1, kToday - 1, 0, false});
    Settings s = settings(3, 2, 0);
    // Keeps the wait for the held lock short, as init has to give up on it here.
    s.lockWait = 0.01;
    {
        eng::FileLock other(eng::FileLock::besides(f.file()));
        ASSERT_TRUE(other.held());
        RatePopup::init(f.file(), s);
        RatePopup::addCustomEvent();
        EXPECT_EQ(RatePopup::record().launches, 2);
        EXPECT_EQ(f.read()["launches"], 1);
        // Replaces the file while this process holds one launch and one event not yet written.
        f.write({5, kToday - 1, 3, false}); // the other copy's write
    }
    RatePopup::addCustomEvent();
    // The counts are added to the file's new content: 5 + 1 launches and 3 + 2 events. Writing the
    // totals held in memory would have lost the other copy's.
    EXPECT_EQ(f.read()["launches"], 6);
    EXPECT_EQ(f.read()["events"], 5);
    EXPECT_EQ(RatePopup::record().events, 5);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("in use by another copy"), std::string::npos) << w.errors[0];
}

// A due popup on screen in a running engine.
struct Popup : ::testing::Test {
    coretest::CoreWorld w{sdk::rate::registerRateComponents};
    Folder f;
    int closed = 0, rated = 0;
    void SetUp() override {
        w.addScene("S",
                   R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
                                         "components": [{"type": "Camera", "orthographicSize": 3.6}]}]})");
        w.start("S");
        // With this launch the record stands at 5 launches and 9 days, past the limits of 3 and 2;
        // no events are asked for, so the popup is due.
        f.write({4, kToday - 9, 0, false});
        Settings s = settings(3, 2, 0);
        s.showDelay = 1;
        s.onRate = [this] { ++rated; };
        RatePopup::init(f.file(), s);
        RatePopup::showIfDue([this] { ++closed; });
        // Just past showDelay, so the popup is up before each test body begins.
        w.seconds(1.1);
        ASSERT_NE(w.engine->find("Rate"), nullptr);
    }
};

TEST_F(Popup, RateOpensTheStoreAndNeverAsksAgain) {
    w.tap("Rate");
    w.frame();
    EXPECT_EQ(rated, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(RatePopup::showing());
    EXPECT_EQ(f.read()["done"], true);
    EXPECT_FALSE(RatePopup::isDue());
}

TEST_F(Popup, LaterAsksAgainAfterTheSameWait) {
    w.tap("Later");
    w.frame();
    EXPECT_EQ(rated, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(w.engine->find("RatePopup"), nullptr);
    auto j = f.read();
    // Zero, not one: the running launch does not count towards the new wait, so three more
    // launches and two more days must pass.
    EXPECT_EQ(j["launches"], 0);
    EXPECT_EQ(j["firstDay"], kToday);
    EXPECT_EQ(j["done"], false);
    EXPECT_FALSE(RatePopup::isDue());
}

TEST_F(Popup, OnlyOnePopupAtATimeAndItKeepsTheGameBelowWaiting) {
    RatePopup::forceShow([this] { closed += 10; });
    int popups = 0;
    w.engine->forEachObject([&](eng::GameObject& o) { popups += o.name() == "RatePopup"; });
    EXPECT_EQ(popups, 1);
    // The point (3, 3) lies inside the view, whose half height is 3.6, so the ray tests the shade
    // and not empty space.
    auto hit = w.engine->physics().raycast({3, 3, -10}); // beside the panel
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Shade");
}

} // namespace
