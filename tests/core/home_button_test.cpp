// The home button of the prefab: a second of real time held on it goes home, by mouse or by
// touch and whether game time runs or stands still; a shorter hold, a slide off and back, or a
// panel in front does not.
#include <gtest/gtest.h>

#include "core/home_button.h"
#include "core_world.h"

namespace {

using namespace eng;
using coretest::CoreWorld;

struct Step {
    bool down;
    bool on; // on the button, else in the middle of the picture
    int frames;
};

struct Case {
    const char* what;
    bool touch;
    bool gameTimeRuns;
    bool panelInFront;
    std::vector<Step> steps;
    bool home;
};

// Frames of 1/60 s: a finger down for 60 frames lifts a second after it pressed.
const std::vector<Step> kSecond{{true, true, 60}, {false, true, 5}};
const std::vector<Step> kShort{{true, true, 59}, {false, true, 5}};
const std::vector<Step> kSlidOff{{true, true, 30}, {true, false, 5}, {true, true, 90}};
const std::vector<Step> kLong{{true, true, 90}};

const Case kCases[] = {
    {"mouse held a second", false, true, false, kSecond, true},
    {"mouse lifted a frame short", false, true, false, kShort, false},
    {"touch held a second", true, true, false, kSecond, true},
    {"touch lifted a frame short", true, true, false, kShort, false},
    {"held while game time stands still", false, false, false, kSecond, true},
    {"touch held while game time stands still", true, false, false, kSecond, true},
    {"slid off and back on", false, true, false, kSlidOff, false},
    {"touch slid off and back on", true, true, false, kSlidOff, false},
    {"held through a panel in front", false, true, true, kLong, false},
};

std::string stage(bool panel) {
    std::string p = panel ? R"({"name": "Panel", "position": [0, 0, -9],
        "components": [{"type": "BoxCollider", "size": [20, 20, 0.1]}]},)"
                          : "";
    return R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 3.6, "aspect": 1.7777778}]},)" +
           p + R"({"prefab": "home_button"}]})";
}

TEST(HomeButton, GoesHomeOnlyAfterASecondHeldOnIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CoreWorld w;
        w.addGamePrefab("home_button");
        w.addScene("Home", R"({"objects": []})");
        w.addScene("Stage", stage(c.panelInFront));
        w.start("Stage");
        w.frame();
        Input& in = w.engine->input();
        in.multiTouchEnabled = c.touch;
        Vec2 on = w.screenOf(w.get("HomeBtn").position()), off = w.screenOf({0, 0, 0});
        bool wasDown = false;
        for (const Step& s : c.steps) {
            for (int i = 0; i < s.frames && w.engine->sceneName() == "Stage"; ++i) {
                Vec2 at = s.on ? on : off;
                if (c.touch) {
                    TouchPhase phase = !s.down   ? TouchPhase::Ended
                                       : wasDown ? TouchPhase::Moved
                                                 : TouchPhase::Began;
                    in.setTouches(s.down || wasDown ? std::vector<Touch>{{0, at, phase}}
                                                    : std::vector<Touch>{});
                }
                in.setPointer(s.down, at);
                wasDown = s.down;
                w.engine->runFrame(c.gameTimeRuns ? 1.0 / 60 : 0, 1.0 / 60);
            }
        }
        EXPECT_EQ(w.engine->sceneName(), c.home ? "Home" : "Stage");
        EXPECT_TRUE(w.errors.empty()) << w.errors.front();
    }
}

// Wherever the camera stands and whatever its shape, the button keeps the picture's top-left
// corner, in front of the scene.
TEST(HomeButton, KeepsTheTopLeftCornerOfThePicture) {
    CoreWorld w;
    w.addGamePrefab("home_button");
    w.addScene("Stage", stage(false));
    w.start("Stage");
    w.frame();
    GameObject& cam = w.get("Cam");
    auto& button = w.get("HomeBtn").component<core::HomeButton>();
    struct Shape {
        Vec3 at;
        float aspect;
    };
    for (Shape s : {Shape{{0, 0, -10}, 16.0f / 9}, Shape{{-14.64f, 0, -10}, 16.0f / 9},
                    Shape{{0, 0, -10}, 1.5f}}) {
        cam.setPosition(s.at);
        cam.component<Camera>().aspect = s.aspect;
        w.frame();
        Vec3 p = w.get("HomeBtn").position();
        EXPECT_NEAR(p.x, s.at.x - 3.6f * s.aspect + button.corner.x, 1e-4);
        EXPECT_NEAR(p.y, 3.6f - button.corner.y, 1e-4);
        EXPECT_LT(p.z, 0);
    }
}

} // namespace
