// The carcare program run in-process against small fixture scenes: scripts drive a test-only
// Probe component that logs what reaches it, and the tests read the exit code, the messages
// and the trace.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "app/run.h"
#include "core/register.h"
#include "engine/builtin.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;
using eng::Vec3;

// The folder comes from the build, not from the working directory. Tests that spoil a file do so
// on a copy inside their own temporary directory, so this tree stays unchanged.
const fs::path kFixtures = fs::path(CARCARE_TEST_DIR) / "fixtures" / "app";

// Logs what the pointer does to its object; optionally follows it, measures how far it turned
// around the object and which area it covered.
class Probe : public eng::Component {
  public:
    // Each switch is off until a scene file sets it by the name given in testRegistry. A Probe
    // with no fields set only logs the pointer's down and up lines.
    bool follow = false, spin = false, vanish = false, failOnBack = false, dice = false,
         hello = false;
    // Empty means off for both: no drag count is stored and no ad line is traced.
    std::string storeKey, adOnStart;
    float axisSpeed = 0;
    // Stays inert while empty. Otherwise the object is switched on once, when the engine's time
    // reaches revealAfter seconds.
    eng::Handle<eng::GameObject> reveal;
    double revealAfter = 0;

    void start() override {
        // Puts a random number into the trace, so that two runs with different seeds can be told
        // apart by their traces alone.
        if (dice) eng::log("dice " + std::to_string(eng::randomRange(0, 1000000)));
        if (hello) eng::log("hello from " + gameObject().name());
        // Calls the engine's trace hook directly. Several tests look for the resulting line at
        // frame 1, which shows that start ran in the scene's first frame.
        if (!adOnStart.empty()) engine().trace("ad", adOnStart);
    }
    void update() override {
        eng::Input& in = engine().input();
        // Called for its failure, not its result: no active object has this name, so the lookup
        // throws and the engine logs an error against Block's Probe.update. The "noerrors" failure
        // case presses back to get exactly that message.
        if (failOnBack && in.backPressed()) eng::find("Nobody");
        if (axisSpeed != 0) {
            Vec3 p = gameObject().position();
            // Axis times speed times frame time, so the distance depends on seconds and not on the
            // frame rate. In the "axis" script Block goes from x -3 to -2 with axis 1 for 1 s,
            // then back to -3 with -0.5 for 2 s.
            p.x += in.axis("Horizontal") * axisSpeed * float(eng::deltaTime());
            gameObject().setPosition(p);
        }
        // The latch keeps this to one reveal and one log line. Without the small tolerance, thirty
        // steps of 1/30 s could add up to just under 1 and push the reveal to frame 31, where a
        // test expects frame 30.
        if (reveal && !revealed_ && engine().time() + 1e-6 >= revealAfter) { // sums of 1/fps round
            revealed_ = true;
            reveal->setActive(true);
            eng::log("revealed");
        }
    }
    // Resets every per-gesture measure, so the lines logged on release describe this gesture
    // alone. The covered box starts as the single point pressed, and a tap with no drag frame
    // reports 0 drags and a box of zero size.
    void onPointerDown() override {
        Vec3 p = pointer();
        eng::log("down " + gameObject().name());
        drags_ = still_ = 0;
        lo_ = hi_ = last_ = p;
        angle_ = angleOf(p);
        turned_ = 0;
    }
    void onPointerDrag() override {
        Vec3 p = pointer();
        ++drags_;
        // Compared with the previous frame's position before last_ is overwritten. The comparison
        // is exact, so even a tiny movement counts as moving; the rub test requires this count to
        // be 0.
        if (p == last_) ++still_;
        last_ = p;
        // Grows the box to take in the new point. Corners only move outwards during a gesture, so
        // the box also keeps any part of the path that led to the target.
        lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), 0};
        hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y), 0};
        // Only x and y follow the pointer; the object keeps its own z and with it its depth in the
        // scene.
        if (follow) gameObject().setPosition({p.x, p.y, gameObject().position().z});
        if (spin) {
            // The angle jumps by 360 where it crosses the negative x axis, so the step is brought
            // back to the short way round. From 170 to -170 the raw difference is -340, which
            // becomes 20. This holds as long as the pointer turns less than half a circle per
            // frame.
            double a = angleOf(p), d = a - angle_;
            while (d > 180)
                d -= 360;
            while (d < -180)
                d += 360;
            // Summing signed steps lets the total go past one turn. Anticlockwise is positive, so
            // two clockwise turns end near -720 and half a turn the other way near 180.
            turned_ += d;
            angle_ = a;
        }
    }
    void onPointerUp() override {
        // A reference into the object, so it is used up before the destroy call at the end of this
        // method.
        const std::string& name = gameObject().name();
        eng::log("up " + name + " after " + std::to_string(drags_) + " drags");
        // Rounded to whole degrees, so that small sampling errors do not reach the text the
        // scripts compare with.
        if (spin) eng::log("turned " + std::to_string(std::lround(turned_)));
        // snprintf cuts off text that does not fit instead of writing past the buffer. The format
        // is read back by the regular expression in the rub test, so the two have to change
        // together.
        char buf[160];
        std::snprintf(buf, sizeof buf, "covered x %.2f..%.2f y %.2f..%.2f still %d", lo_.x, hi_.x,
                      lo_.y, hi_.y, still_);
        eng::log(buf);
        // Written on each release, also after a tap, which stores 0. A script can therefore tell
        // "never touched" (no key) from "touched without dragging".
        if (!storeKey.empty()) engine().store().setInt(storeKey, drags_);
        // Comes last because the lines above still read the object's name and fields.
        if (vanish) gameObject().destroy();
    }
    // Go and Quit are reached as messages from the scenes' buttons, under the names registered
    // below; the tests check the scene change and the early end of the run that follow.
    void Go() { engine().loadScene("Second"); }
    void Quit() { engine().platform().quit(); }

  private:
    // Converts the pointer from screen to world units, so what is logged can be compared with the
    // positions written in scripts.
    Vec3 pointer() const { return engine().screenToWorld(engine().input().pointerPosition()); }
    // Direction from the object's centre to the point, in degrees from -180 to 180, with 0 along
    // positive x. It is taken from the object's current position, so an object that followed the
    // pointer while spinning would shift its own centre.
    double angleOf(Vec3 p) const {
        Vec3 c = gameObject().position();
        return std::atan2(p.y - c.y, p.x - c.x) * 180 / 3.14159265358979;
    }
    // Not cleared by onPointerDown, unlike the gesture fields below it: the reveal belongs to the
    // object's whole life.
    bool revealed_ = false;
    int drags_ = 0, still_ = 0;
    Vec3 lo_, hi_, last_;
    double angle_ = 0, turned_ = 0;
};

// Builds the component table once per process and hands the same one to every run. The field names
// given here are the keys a fixture scene uses for a Probe, so renaming one means changing the
// scene files too.
const eng::ComponentRegistry& testRegistry() {
    static eng::ComponentRegistry r;
    // A static initialiser runs a single time, which keeps a later call from adding the same types
    // again. It is declared after r, so the table exists before it is filled.
    static const bool filled = [] {
        eng::registerEngineComponents(r);
        core::registerCoreComponents(r);
        r.add<Probe>("Probe")
            .field("follow", &Probe::follow)
            .field("spin", &Probe::spin)
            .field("vanish", &Probe::vanish)
            .field("failOnBack", &Probe::failOnBack)
            .field("dice", &Probe::dice)
            .field("hello", &Probe::hello)
            .field("storeKey", &Probe::storeKey)
            .field("adOnStart", &Probe::adOnStart)
            .field("axisSpeed", &Probe::axisSpeed)
            .field("reveal", &Probe::reveal)
            .field("revealAfter", &Probe::revealAfter)
            .message("Go", &Probe::Go)
            .message("Quit", &Probe::Quit);
        return true;
    }();
    (void)filled;
    return r;
}

// What one run left behind. The code starts at -1, which matches none of the exit codes the tests
// expect: 0 for a pass, 1 for a failed run and 2 for bad input.
struct Result {
    int code = -1;
    std::string out, err;
};

// Binary mode keeps PNG bytes as they are. A file that cannot be opened gives an empty string and
// no error, so a caller notices it only through its own check of the content.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The newline that ends the text adds no empty entry: "a\nb\n" gives two lines. Empty text gives
// none, which is why a caller checks for that before it uses back().
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);)
        out.push_back(l);
    return out;
}

// Gives each test its own temporary directory for scripts, traces, pictures and the store. Runs
// within one test share that directory, so a value stored by one run is there for the next unless
// the test removes the data folder.
class CarcareRun : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "carcare-app-XXXXXX").string();
        // mkdtemp replaces the six X's inside the string itself, so tmpl holds the real name only
        // after this call and dir is set from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The options for a headless run on the fixtures. "--headless" has to stay first: the window
    // tests drop it by erasing the first element.
    std::vector<std::string> base(const fs::path& scenes = kFixtures / "scenes") const {
        return {"--headless",
                "--scenes",
                scenes.string(),
                "--assets",
                (kFixtures / "assets").string(),
                "--data-dir",
                (dir / "data").string()};
    }
    // Runs the game inside the test process and collects both streams as text. Global game state
    // therefore outlives a run, and a script that changes it has to put it back for the tests that
    // follow.
    Result run(std::vector<std::string> args) const {
        std::ostringstream out, err;
        Result r;
        r.code = app::runGame(args, testRegistry(), out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // Runs the text as script.txt; `extra` options come after the usual ones.
    Result script(const std::string& text, std::vector<std::string> extra = {}) const {
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before the run opens it. A second call in the same test overwrites the first
        // script.
        std::ofstream(dir / "script.txt") << text;
        std::vector<std::string> args = base();
        args.push_back("--script");
        args.push_back((dir / "script.txt").string());
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }
    // Runs a script with its trace written to the given name in the test's directory. Different
    // names keep several traces side by side for comparison.
    Result traced(const std::string& text, const std::string& name,
                  std::vector<std::string> extra = {}) {
        extra.push_back("--trace");
        extra.push_back((dir / name).string());
        return script(text, extra);
    }
};

// --------------------------------------------------------------------------- gestures

struct Passing {
    // Serves as the case's label and, with other characters replaced by underscores, as part of
    // the test's name; it must stay unique after that replacement.
    const char* what;
    const char* script;
};
// GoogleTest finds this by argument-dependent lookup and prints the label where it would otherwise
// dump the raw bytes of the struct.
void PrintTo(const Passing& p, std::ostream* os) {
    *os << p.what;
}

class Gestures : public CarcareRun, public ::testing::WithParamInterface<Passing> {};

// Each script checks for itself what reached the objects; a miss fails it with exit code 1.
TEST_P(Gestures, ReachTheObject) {
    // The empty error stream is required as well as the exit code, so a run that passes but
    // complains still fails here.
    Result r = script(GetParam().script);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// Drag counts come from 60 frames a second: the hold takes 0.25 s to arrive and 1 s of rest, 15 +
// 60 = 75. In "press, move, release" the waiting frames count too, since the finger is still down:
// the first move and the wait alone give 60 of the 92. A store or log check works only after the
// release, when Probe writes those values.
INSTANTIATE_TEST_SUITE_P(
    Runner, Gestures,
    ::testing::Values(
        // Down on one frame, up on the next: no drag frame between.
        Passing{"tap",
                "tap Block\nexpect log \"down Block\"\nexpect log \"up Block after 0 drags\"\n"},
        // 0.5 s at 60 fps: 30 held frames, the last one at the target.
        Passing{"drag", "drag Block to 2,1 over 0.5\nexpect position Block 2,1 tolerance 0.001\n"
                        "expect store drags 30\n"},
        Passing{"drag to an object",
                "drag Block to Knob\nexpect position Block 3,0 tolerance 0.001\n"},
        // 0.25 s to get there, then kept still for 1 s.
        Passing{"hold", "hold Block at 0,-1 for 1\nexpect position Block 0,-1 tolerance 0.001\n"
                        "expect store drags 75\n"},
        // The finger stays down between press and release while other commands run.
        Passing{"press, move, release",
                "press Block\nmove to 2,1 over 0.5\nexpect position Block 2,1 tolerance 0.001\n"
                "wait 0.5\nexpect nolog \"up Block\"\nmove to 0,-1\nrelease\n"
                "expect position Block 0,-1 tolerance 0.001\nexpect store drags 92\n"},
        Passing{"turn clockwise", "turn Knob clockwise 2 over 1\nexpect log \"turned -720\"\n"},
        Passing{"turn anticlockwise", "turn Knob anticlockwise 0.5\nexpect log \"turned 180\"\n"},
        Passing{"axis", "axis horizontal 1 for 1\nexpect position Block -2,0 tolerance 0.001\n"
                        "axis horizontal -0.5 for 2\nexpect position Block -3,0 tolerance 0.001\n"},
        Passing{"button by message", "tap @Go#2\nuntil scene Second within 2\n"
                                     "until log \"hello from Welcome\" within 0.1\n"},
        Passing{"button path with spaces", "tap \"Go Button\"\nuntil scene Second\n"},
        Passing{"until active", "until active Hidden within 2\nexpect log \"revealed\"\n"},
        Passing{"until log", "until log \"revealed\"\nexpect active Hidden\n"},
        // A destroyed object counts as inactive: it was seen earlier in the run.
        Passing{"until inactive (destroyed)", "tap Bubble\nuntil inactive Bubble within 1\n"},
        Passing{"expect inactive (destroyed)", "tap Bubble\nwait 0.1\nexpect inactive Bubble\n"},
        Passing{"inactive", "expect inactive Hidden\n"},
        Passing{"child paths", "expect active Patch/Spot\nexpect active Patch/#0\n"
                               "expect position Patch/#0 2,-3\n"},
        Passing{"enabled", "until enabled @Go\nexpect enabled \"Go Button\"\n"},
        Passing{"nolog and noerrors", "wait 0.5\nexpect nolog \"turned\"\nexpect noerrors\n"},
        Passing{"game state", "expect game carNmbr 0\nexpect game BrushVal 0\n"},
        Passing{"set game state", "set game carNmbr 2\nexpect game carNmbr 2\nset game SoapVal -1\n"
                                  "expect game SoapVal -1\nexpect game carNmbr 2\n"
                                  "set game carNmbr 0\nset game SoapVal 0\n"}, // one process
        Passing{"colour", "expect color Block 1,1,1\nexpect color Block 0.95,1,1 tolerance 0.06\n"},
        Passing{"alpha", "expect alpha Block 0.5\nexpect alpha Block 0.45 tolerance 0.06\n"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "drag to an
        // object" becomes "drag_to_an_object". The cast matters because isalnum is undefined for
        // negative char values.
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A script's axis is a tilt: a scene with a joystick reads it in the joystick's range.
TEST_F(CarcareRun, AxisTiltGoesThroughTheScenesJoystick) {
    // The run opens Second directly, so the tilt acts there from the start and no tap on a button
    // is needed to reach the scene.
    Result r = script("axis horizontal 0.5 for 1\nexpect position Stick -1,-3 tolerance 0.001\n",
                      {"--scene", "Second"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
}

// The zigzag covers the target's own sprite and its children's colliders, moving every frame.
TEST_F(CarcareRun, RubCoversTheTargetAndItsChildren) {
    // The script and the box the pointer should cover, in world units. A bare point has no sprite
    // to measure, and the second case expects a box one unit wide around it: 0.5 to 1.5 on both
    // axes.
    struct Case {
        const char* script;
        float x0, x1, y0, y1;
    };
    // Block is first brought onto the target so that the way there stays inside the area.
    for (const Case& c :
         {Case{"drag Block to Patch\nrub Block over Patch for 2\n", -1, 2.5f, -3.5f, -2.5f},
          Case{"drag Block to 1,1\nrub Block over 1,1 for 1\n", 0.5f, 1.5f, 0.5f, 1.5f}}) {
        Result r = traced(c.script, "trace.txt");
        ASSERT_EQ(r.code, 0) << r.err;
        std::string trace = readFile(dir / "trace.txt");
        // Groups 1 to 4 are the box's edges and group 5 the number of frames without movement. The
        // initial drag logs a line of the same form, which is why the matches are walked to the
        // end.
        const std::regex covered(R"(covered x (\S+)\.\.(\S+) y (\S+)\.\.(\S+) still (\d+))");
        std::smatch m; // the rub's line: the last one
        for (auto it = std::sregex_iterator(trace.begin(), trace.end(), covered);
             it != std::sregex_iterator(); ++it)
            m = *it;
        // Stops the test before the conversions below: with no match the groups are empty, and
        // std::stof throws on an empty string.
        ASSERT_FALSE(m.empty()) << trace;
        // The sweep samples a triangle wave each frame, so its turns fall a little short.
        EXPECT_NEAR(std::stof(m[1]), c.x0, 0.2) << c.script;
        EXPECT_NEAR(std::stof(m[2]), c.x1, 0.2) << c.script;
        EXPECT_NEAR(std::stof(m[3]), c.y0, 0.2) << c.script;
        EXPECT_NEAR(std::stof(m[4]), c.y1, 0.2) << c.script;
        EXPECT_EQ(m[5], "0") << "the pointer stood still during a rub";
    }
}

// --------------------------------------------------------------------------- failures

struct Failing {
    const char* what;
    const char* script;
    int line;
    const char* expected;
    const char* seen;
};
void PrintTo(const Failing& f, std::ostream* os) {
    *os << f.what;
}

class Failures : public CarcareRun, public ::testing::WithParamInterface<Failing> {};

// Code 1 marks a check that did not hold, as opposed to 2 for a script that cannot be read. The
// message must carry the place as path:line: and then both halves, what was wanted and what was
// found; each is looked for on its own, so their order is left open.
TEST_P(Failures, NameTheLineWhatWasExpectedAndWhatWasSeen) {
    const Failing& f = GetParam();
    Result r = script(f.script);
    EXPECT_EQ(r.code, 1) << r.err;
    std::string where = (dir / "script.txt").string() + ":" + std::to_string(f.line) + ": ";
    EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("expected: ") + f.expected), std::string::npos) << r.err;
    // The extra spaces are part of the expected text: they line the value up with the one after
    // "expected: ".
    EXPECT_NE(r.err.find(std::string("seen:     ") + f.seen), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, Failures,
    ::testing::Values(
        Failing{"scene", "wait 0.1\nexpect scene Second\n", 2, "scene \"Second\"", "scene \"Pad\""},
        Failing{"move without press", "move to 1,1\n", 1,
                "a finger held down by an earlier 'press'", "no finger is down"},
        Failing{"release without press", "tap Block\nrelease\n", 2,
                "a finger held down by an earlier 'press'", "no finger is down"},
        Failing{"gesture while pressed", "press Block\ntap Block\n", 2, "no finger held down",
                "the finger of an earlier 'press' is still down"},
        Failing{"active", "expect active Block\nexpect active Hidden\n", 2, "Hidden active",
                "Hidden inactive"},
        Failing{"inactive", "expect inactive Block\n", 1, "Block inactive", "Block active"},
        Failing{"missing", "expect inactive Nobody\n", 1, "Nobody inactive",
                "no object named \"Nobody\""},
        Failing{"missing child", "expect active Patch/Nope\n", 1, "Patch/Nope active",
                "no object at Patch/Nope"},
        Failing{"never seen", "tap Bubble\nwait 0.1\nexpect inactive Bubbel\n", 3,
                "Bubbel inactive", "no object named \"Bubbel\""},
        Failing{"child never seen", "expect inactive Patch/Spott\n", 1, "Patch/Spott inactive",
                "no object at Patch/Spott"},
        Failing{"position", "\n# a comment\nexpect position Block 5,5\n", 3, "Block at (5, 5)",
                "Block at (-3, 0)"},
        Failing{"alpha", "expect alpha Block 1\n", 1, "Block alpha 1", "Block alpha 0.5"},
        Failing{"colour", "expect color Block 1,0.5,0\n", 1, "Block colour 1,0.5,0",
                "Block colour 1,1,1"},
        Failing{"colour of a missing object", "expect color Nobody 1,1,1\n", 1,
                "Nobody colour 1,1,1", "no object named \"Nobody\""},
        Failing{"store", "expect store drags 3\n", 1, "drags = 3", "no key drags in the store"},
        Failing{"store value", "tap Block\nexpect store drags 3\n", 2, "drags = 3", "drags = 0"},
        Failing{"game", "expect game carNmbr 2\n", 1, "game carNmbr = 2", "game carNmbr = 0"},
        Failing{"log", "expect log \"never said\"\n", 1, "a log line containing \"never said\"",
                "none among"},
        Failing{"nolog", "tap Block\nexpect nolog \"down\"\n", 2, "no log line containing \"down\"",
                "log line \"down Block\""},
        Failing{"noerrors", "key back\nexpect noerrors\n", 2, "no error logged",
                "1 error, the first: Block Probe.update: no active object named \"Nobody\""},
        Failing{"enabled", "expect enabled Block\n", 1, "Block enabled",
                "Block has no TouchButton"},
        Failing{"disabled", "expect disabled @Quit\n", 1, "@Quit disabled", "@Quit enabled"},
        Failing{"button", "tap @Go#3\n", 1, "@Go#3 to press on",
                "no object whose TouchButton sends Go with number 3"},
        Failing{"out of view", "tap Far\n", 1, "Far inside the camera's view",
                "Far at (100, 0), outside the camera's view (x -8.889 to 8.889, y -5 to 5)"},
        Failing{"inactive tap", "tap Hidden\n", 1, "Hidden active to press on", "Hidden inactive"},
        Failing{"drag target", "drag Block to Nowhere\n", 1, "target Nowhere (active or not)",
                "no object named \"Nowhere\""},
        Failing{"turn without collider", "turn Patch clockwise 1\n", 1,
                "Patch with a BoxCollider to grab it by", "Patch has none"},
        Failing{"until within", "until active Hidden within 0.5\n", 1, "Hidden active within 0.5 s",
                "Hidden inactive"},
        Failing{"until default", "until scene Second\n", 1, "scene \"Second\" within 10 s",
                "scene \"Pad\""},
        Failing{"until log", "until log \"never said\" within 1\n", 1,
                "a log line containing \"never said\" within 1 s", "none among"},
        Failing{"game quit early", "tap \"Quit Button\"\nwait 5\nexpect scene Pad\n", 2,
                "the script to run to its end", "the game quit"},
        Failing{"max seconds", "wait 1\nwait 700\n", 2, "the script to run to its end",
                "the run stopped at --max-seconds 600"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A failure inside an included script names that script's file and line.
TEST_F(CarcareRun, FailureInAnIncludedScriptNamesItsOwnLine) {
    // Written beside script.txt and included by its bare name, while the test never changes the
    // working directory, so the lookup has to start from the including script's folder.
    std::ofstream(dir / "part.txt") << "wait 0.1\nexpect position Block 5,5\n";
    Result r = script("tap Block\ninclude part.txt\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find((dir / "part.txt").string() + ":2: expect position Block 5,5"),
              std::string::npos)
        << r.err;
}

TEST_F(CarcareRun, UntilGivesUpAfterItsTimeAndNotBefore) {
    // Hidden appears at 1 s of game time: 0.9 s is too short, 1.1 s is enough.
    EXPECT_EQ(script("until active Hidden within 0.9\n").code, 1);
    // A separate run whose clock starts again at zero, so the time spent by the first one does not
    // count here.
    EXPECT_EQ(script("until active Hidden within 1.1\n").code, 0);
}

// The quit arrives while "wait 5" is running, and no command is left undone after it, so the
// script counts as complete.
TEST_F(CarcareRun, QuittingDuringTheLastCommandPasses) {
    Result r = traced("tap \"Quit Button\"\nwait 5\n", "trace.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> all = lines(readFile(dir / "trace.txt"));
    ASSERT_FALSE(all.empty());
    // stol reads the frame number at the start of the line and stops at the space. Had the run
    // gone on, the reveal of Hidden at 1 s would have added a line at frame 60, so a last line
    // below 60 shows that it ended early.
    EXPECT_LT(std::stol(all.back()), 60) << "the run went on after the game quit: " << all.back();
}

// --------------------------------------------------------------------------- bad input

TEST_F(CarcareRun, BadScriptIsExitTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* where;
        const char* what;
    };
    for (const Case& c :
         {Case{"wait 1\n\nfrobnicate Block\n", ":3: ", "frobnicate"},
          Case{"tap Block\nexpect game Wheels 1\n", ":2: ", "unknown game field 'Wheels'"},
          Case{"set game Wheels 1\n", ":1: ", "unknown game field 'Wheels'"}}) {
        // An unknown game field belongs to the script's form and not to its outcome, so it gives 2
        // where a wrong value of a known field would give 1.
        Result r = script(c.script);
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find("bad script: " + (dir / "script.txt").string() + c.where),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
    }
    Result missing = run({"--headless", "--script", (dir / "none.txt").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
    // Files that are no script: read without blocking, a clear exit 2.
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    for (const std::string& path :
         {std::string("/dev/zero"), (dir / "fifo.txt").string(), std::string("/tmp")}) {
        Result r = run({"--headless", "--script", path});
        EXPECT_EQ(r.code, 2) << path;
        EXPECT_NE(r.err.find(path + ":0: cannot read the script file: it is not a regular file"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(CarcareRun, BadOptionIsExitTwoNamingTheOption) {
    // The arguments to add and the text that must appear in the message, at least the name of the
    // option at fault.
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    // Some values look valid to a careless parser: "-3" can wrap round to a large unsigned number,
    // and 1e308 is still a finite double. The last entries are wrong only in combination or
    // against the build list.
    const std::vector<Case> cases = {
        {{"--bogus"}, "'--bogus'"},
        {{"stray"}, "'stray'"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "sixty"}, "--fps"},
        {{"--seed", "-3"}, "--seed"},
        {{"--max-seconds", "0"}, "--max-seconds"},
        {{"--max-seconds", "1e308"}, "--max-seconds"},
        {{"--assets", "/nowhere/at/all"}, "--assets: no folder at '/nowhere/at/all'"},
        {{"--monkey", "many"}, "--monkey"},
        {{"--scene"}, "--scene: needs a value"},
        {{"--headless=yes"}, "--headless: takes no value"},
        {{"--monkey", "3", "--script", "x.txt"}, "--monkey"},
        {{"--scene", "Nowhere"},
         "--scene: no scene named 'Nowhere' in the build list (Pad, Second)"},
        {{"--scene", "Second", "--start-at", "Second"}, "--start-at: cannot be combined"},
    };
    for (const Case& c : cases) {
        // The bad arguments follow a complete set of good ones, so they are the sole reason for
        // the failure. An option given twice, such as "--assets", must still have its later value
        // checked.
        std::vector<std::string> args = base();
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = run(args);
        EXPECT_EQ(r.code, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

// Bad files beside the scenes: each stops the game with exit 2 and says what is wrong and
// where (the file, and the object, key or field), never a raw parser error or "missing".
TEST_F(CarcareRun, ABadFileOfTheGameIsNamedWithWhatIsWrongAndExitTwo) {
    // spoil damages one thing in a fresh copy of the scenes and assets; every piece of text in
    // said must then turn up in the error output.
    struct Case {
        const char* what;
        std::function<void(const fs::path& scenes, const fs::path& assets)> spoil;
        std::vector<std::string> said;
    };
    auto text = [](const fs::path& p, const std::string& t) { std::ofstream(p) << t; };
    // Writes the prefab and replaces second.json with a scene that uses it. The game starts at
    // Pad, so the error can appear only if the other scenes in the build list are checked too.
    auto usePrefab = [&](const fs::path& scenes, const std::string& prefab) {
        fs::create_directories(scenes / "prefabs");
        text(scenes / "prefabs" / "lamp.json", prefab);
        text(scenes / "second.json", R"({"objects": [{"name": "Shade", "prefab": "lamp"}]})");
    };
    // The lambdas hold references to the two helpers above and are called only within this test,
    // while those still exist.
    const Case kCases[] = {
        {"a sound recipe out of range",
         [&](const fs::path&, const fs::path& a) {
             text(a / "sounds.json", R"({"touch": {"peak": 3, "layers": []}})");
         },
         {"assets/sounds.json", "touch", "'peak' must be between 0 and 1"}},
        {"a wrong field inside a prefab",
         [&](const fs::path& s, const fs::path&) {
             usePrefab(s, R"({"name": "Lamp", "children": [{"name": "Bulb", "components": [
                 {"type": "SpriteRenderer", "color": "bright"}]}]})");
         },
         {"second.json: Shade (prefab ", "prefabs/lamp.json)/Bulb: SpriteRenderer.color"}},
        {"a prefab that is no object",
         [&](const fs::path& s, const fs::path&) { usePrefab(s, "[1, 2]"); },
         {"prefabs/lamp.json: (root): a prefab object must be a JSON object"}},
        {"a prefab's component that is no object",
         [&](const fs::path& s, const fs::path&) {
             usePrefab(s, R"({"name": "Lamp", "components": [5]})");
         },
         {"prefabs/lamp.json: Lamp: each of \"components\" must be a JSON object"}},
        {"an image that is a FIFO",
         [&](const fs::path&, const fs::path& a) {
             // The image has to go first, because mkfifo refuses a path that already exists.
             // Replacing it under the same name leaves pad.json unchanged, so the name still leads
             // to the new kind of file.
             fs::remove(a / "block.svg");
             // On failure this assertion leaves only the lambda, not the test. It also needs the
             // lambda to return void.
             ASSERT_EQ(mkfifo((a / "block.svg").c_str(), 0600), 0);
         },
         {"pad.json: Block: SpriteRenderer: image \"block\": ", "block.svg is a FIFO"}},
        {"an image that is a folder",
         [&](const fs::path&, const fs::path& a) {
             fs::remove(a / "block.svg");
             fs::create_directories(a / "block.svg");
         },
         {"block.svg is a folder, not an SVG file"}},
        {"an image that is a device",
         [&](const fs::path&, const fs::path& a) {
             fs::remove(a / "block.svg");
             // A link to an existing device needs no special rights, unlike making a device node.
             // The check has to look at what the link leads to and not at the link.
             fs::create_symlink("/dev/zero", a / "block.svg");
         },
         {"block.svg is a device, not an SVG file"}},
    };
    for (const Case& c : kCases) {
        const fs::path scenes = dir / "scenes", assets = dir / "assets";
        // Both trees are copied anew for each case. Otherwise the damage of one case would still
        // be there in the next, and its message could hide the one being looked for.
        fs::remove_all(scenes);
        fs::remove_all(assets);
        fs::copy(kFixtures / "scenes", scenes, fs::copy_options::recursive);
        fs::copy(kFixtures / "assets", assets, fs::copy_options::recursive);
        c.spoil(scenes, assets);
        // The options are written out here because base() always points to the original assets,
        // and these cases need the spoiled copy.
        Result r = run({"--headless", "--scenes", scenes.string(), "--assets", assets.string(),
                        "--data-dir", (dir / "data").string()});
        EXPECT_EQ(r.code, 2) << c.what << ": " << r.err;
        for (const std::string& part : c.said)
            EXPECT_NE(r.err.find(part), std::string::npos) << c.what << ": " << r.err;
        // Texts that would mean the cause was lost on the way: a raw parser exception, or a
        // damaged file described as an absent one.
        for (const char* never : {"json.exception", "missing", "unknown image"})
            EXPECT_EQ(r.err.find(never), std::string::npos) << c.what << ": " << r.err;
    }
}

// A trace that cannot be written (a full disk) is not a passing run.
TEST_F(CarcareRun, ATraceThatCannotBeWrittenFailsTheRunSayingSo) {
    // /dev/full opens like any file and refuses each write with "No space left on device". With
    // buffered output that may show only when the stream is flushed, so a successful open proves
    // nothing. The script itself passes, so the exit code comes from the trace alone.
    Result r = script("wait 0.5\n", {"--trace", "/dev/full"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(
        r.err.find("--trace /dev/full: the trace could not be written (No space left on device)"),
        std::string::npos)
        << r.err;
}

// Help goes to the normal output with exit code 0, and needs no scenes, assets or data folder on
// the command line. A new option has to be added to this list by hand.
TEST_F(CarcareRun, HelpListsEveryOption) {
    Result r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* o : {"--headless", "--scene", "--script", "--trace", "--data-dir", "--seed",
                          "--fps", "--max-seconds", "--snapshot-dir", "--monkey", "--print-scenes",
                          "--start-at", "--scenes", "--assets", "--help"})
        EXPECT_NE(r.out.find(o), std::string::npos) << o;
}

// The fixture scenes with a second, broken scene in the build list.
fs::path brokenBuildList(const fs::path& dir) {
    // Meant to be called once per test: fs::copy without an overwrite option throws when a file is
    // already there.
    fs::path scenes = dir / "scenes";
    fs::copy(kFixtures / "scenes", scenes, fs::copy_options::recursive);
    std::ofstream(scenes / "broken.json")
        << R"({"objects": [{"name": "Thing", "components": [{"type": "Gizmo"}]}]})";
    // Pad comes first and is sound, so a run that read only its start scene would begin without
    // trouble. The unknown component type lies in the second entry.
    std::ofstream(scenes / "build.json") << R"({"scenes": [{"name": "Pad", "file": "pad.json"},
        {"name": "Broken", "file": "broken.json"}]})";
    return scenes;
}

// Every scene of the build list is checked at start-up, not only the first.
TEST_F(CarcareRun, BadSceneFileAnywhereInTheBuildListIsExitTwo) {
    fs::path scenes = brokenBuildList(dir);
    Result r = run(base(scenes));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("bad scene file: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("broken.json: Thing: unknown component type \"Gizmo\""), std::string::npos)
        << r.err;

    // The same folder without its list: the scene files alone are not enough, and the message has
    // to name build.json.
    fs::remove(scenes / "build.json");
    r = run(base(scenes));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("build.json"), std::string::npos) << r.err;
}

// A window run makes its window while the scene files are checked: a bad one still stops the
// game with its message and nothing else is said (no "running headless" line), with a display
// (when the tests have one) or without.
TEST_F(CarcareRun, BadSceneFileStopsAWindowRunToo) {
    fs::path scenes = brokenBuildList(dir);
    // getenv's pointer may stop being valid once the environment changes, so the value is copied
    // before the loop calls setenv and unsetenv.
    const char* was = getenv("DISPLAY");
    const std::string display = was ? was : "";
    // Labels rather than driver names: the third runs the x11 driver with the display restored and
    // is added only when the tests were started with one.
    std::vector<std::string> drivers = {"x11", "dummy"};
    if (!display.empty()) drivers.push_back("x11 with DISPLAY");
    for (const std::string& driver : drivers) {
        SCOPED_TRACE(driver);
        // The environment is set afresh on each pass, because the run happens in this process and
        // reads what the previous pass left.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (driver == "dummy") setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (driver == "x11 with DISPLAY")
            setenv("DISPLAY", display.c_str(), 1);
        else
            unsetenv("DISPLAY");
        std::vector<std::string> args = base(scenes);
        args.erase(args.begin()); // no --headless
        Result r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("bad scene file: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("broken.json: Thing: unknown component type \"Gizmo\""),
                  std::string::npos)
            << r.err;
        // A fallback to headless would announce itself on this stream, so empty output shows that
        // the scene error came first and stood alone.
        EXPECT_EQ(r.out, "");
    }
    // Later tests run in the same process, so the video driver and display must not stay as the
    // last pass set them.
    unsetenv("SDL_VIDEODRIVER");
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

// --------------------------------------------------------------------------- trace

const char* kTraceScript = "tap Block\ndrag Block to 1,1 over 0.2\ntap @Go\nuntil scene Second\n";

// The first two runs differ in nothing but the trace's name and must agree byte for byte. The
// third changes only the seed; the dice line logged by a Probe is what then makes its trace
// differ.
TEST_F(CarcareRun, SameSeedAndScriptGiveTheSameTrace) {
    ASSERT_EQ(traced(kTraceScript, "a.txt", {"--seed", "5"}).code, 0);
    fs::remove_all(dir / "data"); // a second run from a fresh store, as the first one had
    ASSERT_EQ(traced(kTraceScript, "b.txt", {"--seed", "5"}).code, 0);
    fs::remove_all(dir / "data");
    ASSERT_EQ(traced(kTraceScript, "c.txt", {"--seed", "6"}).code, 0);
    std::string a = readFile(dir / "a.txt"), b = readFile(dir / "b.txt"),
                c = readFile(dir / "c.txt");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the seed does not reach the game's random numbers";
}

// Checks the form of every line first, then looks for single events. The tap and the drag both end
// in a release, so the same store key is traced twice, with 0 and then with 12, which is 0.2 s at
// 60 frames a second.
TEST_F(CarcareRun, TraceHasOneLinePerEvent) {
    ASSERT_EQ(traced(kTraceScript, "trace.txt").code, 0);
    std::vector<std::string> all = lines(readFile(dir / "trace.txt"));
    // A line holds the frame number, the time with exactly three decimals, one of seven kinds and
    // an optional rest. A new kind of event has to be added here, or its lines fail the check.
    const std::regex shape(R"(\d+ \d+\.\d{3} (log|error|load|scene|message|store|ad)( .*)?)");
    for (const std::string& l : all)
        EXPECT_TRUE(std::regex_match(l, shape)) << l;
    // True if some line matches the pattern from start to end, so a pattern cannot pass by
    // matching only a part of a line.
    auto has = [&](const std::string& pattern) {
        std::regex re(pattern);
        for (const std::string& l : all)
            if (std::regex_match(l, re)) return true;
        return false;
    };
    EXPECT_TRUE(has(R"(0 0\.000 scene Pad)"));
    EXPECT_TRUE(has(R"(\d+ \d+\.\d{3} log down Block)"));
    EXPECT_TRUE(has(R"(\d+ \d+\.\d{3} store drags 0)"));  // the tap
    EXPECT_TRUE(has(R"(\d+ \d+\.\d{3} store drags 12)")); // 0.2 s of drag
    // The sender is quoted because its name contains a space; after it come the receiver, the
    // message and the button's number.
    EXPECT_TRUE(has(R"(\d+ \d+\.\d{3} message "Go Button" Director Go 2)"));
    EXPECT_TRUE(has(R"(\d+ \d+\.\d{3} load Second)"));
    EXPECT_TRUE(has(R"(\d+ \d+\.\d{3} scene Second)"));
    // Frame 1 at 60 frames a second is 1/60 = 0.01667 s, which rounds to 0.017.
    EXPECT_TRUE(has(R"(1 0\.017 ad load banner)")); // through the engine's trace hook
}

TEST_F(CarcareRun, PlainHeadlessRunKeepsTheFrameRateAndTheTimeLimit) {
    std::vector<std::string> args = base();
    // 2 s at 30 frames a second make 60 frames, the limit checked below. At the default 60 a
    // second the reveal at 1 s would come at frame 60 instead of 30. No script is given, so the
    // time limit is what ends the run.
    for (const char* a : {"--fps", "30", "--max-seconds", "2", "--trace"})
        args.push_back(a);
    args.push_back((dir / "trace.txt").string());
    Result r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::string trace = readFile(dir / "trace.txt");
    // Hidden is revealed on the first frame at or after 1 s: frame 30 at 30 fps.
    EXPECT_NE(trace.find("30 1.000 log revealed\n"), std::string::npos) << trace;
    // The run stops at the limit: nothing happens after 2 s.
    for (const std::string& l : lines(trace))
        EXPECT_LE(std::stol(l), 60) << l;
}

TEST_F(CarcareRun, PrintScenesAndSceneSnapshots) {
    // Combines two sources of pictures in one folder: one per scene entered, named by a running
    // number and the scene, and one from the snapshot command under the name it gives.
    Result r = script("tap @Go\nuntil scene Second\nwait 0.1\nsnapshot pic.png\n",
                      {"--print-scenes", "--snapshot-dir", (dir / "shots").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "scene Pad\nscene Second\n");
    for (const char* f : {"001-Pad.png", "002-Second.png", "pic.png"}) {
        std::string png = readFile(dir / "shots" / f);
        // Compares the first four bytes of the PNG signature. The hex escape ends before the P,
        // which is no hex digit. A file that was not written reads as empty and fails the
        // comparison without throwing.
        EXPECT_EQ(png.substr(0, 4), "\x89PNG") << f;
    }
}

// --start-at: the start scene's components start in its one frame, then the scene asked for
// comes; a name that is not in the build list (never a file) is said, and the start plays on.
TEST_F(CarcareRun, StartAtEntersTheSceneThroughTheStartScene) {
    // second says whether the trace must show the load of Second in frame 1, the same frame in
    // which the start scene's components start.
    struct Case {
        const char* name;
        const char* out;
        bool second;
    };
    // Asking for Pad, the start scene itself, must not enter it twice, so it is printed once. The
    // unknown name is reported and the run still ends with 0, unlike a wrong name given to
    // "--scene", which gives 2.
    for (const Case& c :
         {Case{"Second", "scene Pad\nscene Second\n", true}, Case{"Pad", "scene Pad\n", false},
          Case{"../second",
               "carcare: --start-at: no scene named '../second' in the "
               "build list; starting at Pad\nscene Pad\n",
               false}}) {
        std::vector<std::string> args = base();
        for (const char* a :
             {"--print-scenes", "--max-seconds", "0.5", "--start-at", c.name, "--trace"})
            args.push_back(a);
        args.push_back((dir / "trace.txt").string());
        Result r = run(args);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        std::string trace = readFile(dir / "trace.txt");
        // Required in all three cases: even when Second follows at once, Pad's components have had
        // their start.
        EXPECT_NE(trace.find("1 0.017 ad load banner\n"), std::string::npos) << trace;
        // Comparing the two truth values checks both directions: the load must be there when it is
        // expected and absent when it is not.
        EXPECT_EQ(trace.find("1 0.017 load Second\n") != std::string::npos, c.second) << trace;
    }
}

// Pictures are written beside the run; one that cannot be written still fails the script at
// its command, and scene pictures still say so in one line while the run goes on.
TEST_F(CarcareRun, APictureThatCannotBeWrittenIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    fs::create_directories(dir / "shots");
    fs::create_symlink("/dev/full", dir / "shots" / "pic.png"); // opens, then the disk is full
    fs::create_symlink("/dev/full", dir / "shots" / "001-Pad.png");
    Result r = script("tap @Go\nuntil scene Second\nwait 0.1\nsnapshot pic.png\n",
                      {"--snapshot-dir", (dir / "shots").string()});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("script.txt:4: snapshot pic.png"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_NE(
        r.err.find("carcare: no scene snapshots: " + (dir / "shots" / "001-Pad.png").string()),
        std::string::npos)
        << r.err;

    fs::create_directories(dir / "file");
    std::ofstream(dir / "file" / "shots") << "not a folder";
    r = script("snapshot pic.png\n", {"--snapshot-dir", (dir / "file" / "shots").string()});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("script.txt:1: snapshot pic.png"), std::string::npos) << r.err;
}

TEST_F(CarcareRun, MonkeyTouchesWithoutCrashing) {
    std::vector<std::string> args = base();
    // The second scene has no quit button for the monkey to find.
    for (const char* a : {"--scene", "Second", "--monkey", "40", "--seed", "3"})
        args.push_back(a);
    Result r = run(args);
    // Exit code 0 alone would also fit a monkey that did nothing, so the number of actions made is
    // read from the output too.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("monkey: 40 of 40 actions"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("logged"), std::string::npos) << r.out;

    // Where there are buttons to hit, one of which quits: the game starts again each time it
    // quits and the monkey makes every action it was asked for.
    int restarts = 0;
    // Whether the monkey hits the quit button depends on the seed, so the restarts are added up
    // over five runs and only the sum has to be above zero.
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        args = base();
        for (const char* a : {"--monkey", "300", "--seed", seed})
            args.push_back(a);
        r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        // rfind with position 0 looks only at the very start of the text, so the summary must be
        // the first thing printed.
        EXPECT_EQ(r.out.rfind("monkey: 300 of 300 actions", 0), 0u) << r.out;
        std::smatch m;
        // Asserted, because the number is taken from the match two statements further on.
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("started again ([0-9]+) times")))
            << r.out;
        restarts += std::stoi(m[1]);
    }
    EXPECT_GT(restarts, 0);

    // A run that ends before the monkey is done fails, saying how far it got and why.
    args = base();
    // At 60 frames a second, 2 s give about 120 frames, far too few for 100000 actions, so the
    // time limit is certain to come first.
    for (const char* a : {"--scene", "Second", "--monkey", "100000", "--max-seconds", "2"})
        args.push_back(a);
    r = run(args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(" of 100000 actions: the run stopped at --max-seconds 2"),
              std::string::npos)
        << r.err;
}

// The monkey's holds, rubs, slides, back keys and window sizes come from its seed alone.
TEST_F(CarcareRun, TheSameMonkeySeedPlaysTheSameRun) {
    // Plays one run from an empty store and returns the printed summary joined with the trace, so
    // that a single comparison covers both.
    auto monkey = [&](const char* seed, const char* trace) {
        fs::remove_all(dir / "data");
        std::vector<std::string> args = base();
        for (const char* a : {"--scene", "Second", "--monkey", "300", "--trace"})
            args.push_back(a);
        args.push_back((dir / trace).string());
        args.push_back("--seed");
        args.push_back(seed);
        Result r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out + readFile(dir / trace);
    };
    const std::string a = monkey("4", "a.trace"), b = monkey("4", "b.trace"),
                      c = monkey("5", "c.trace");
    // Makes sure the summary mentions holds, so the comparison below is about a run that reports
    // them and not about two empty strings.
    EXPECT_NE(a.find("holds"), std::string::npos) << a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Without a usable display the window run says so in one line and goes on headless: also when
// SDL falls back to a video driver that shows nothing.
TEST_F(CarcareRun, WindowRunWithoutDisplayFallsBackToHeadless) {
    // Both values are copied before they are unset, since later tests in this process need them
    // back. Wayland is cleared as well, because SDL could otherwise find a display through it.
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The x11 driver cannot open without a display, while SDL's offscreen and dummy drivers do
    // start but show nothing. A successful start of SDL is therefore not enough to count as having
    // a window.
    for (const char* driver : {"x11", "offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_VIDEODRIVER", driver, 1);
        std::vector<std::string> args = base();
        args.erase(args.begin()); // no --headless
        // With no script and no window to close, this limit is what ends the run.
        for (const char* a : {"--max-seconds", "0.5"})
            args.push_back(a);
        Result r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        // Exactly one line: the notice must not be repeated or joined by further messages from the
        // failed attempt.
        EXPECT_EQ(lines(r.out).size(), 1u) << r.out;
        EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    }
    // Removes the driver choice and restores only what was set before; a variable that was empty
    // or unset at the start stays unset.
    unsetenv("SDL_VIDEODRIVER");
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

} // namespace
