// One table of the ways a child's finger meets a tool, run against the tools of every stage's
// drag handler in the real scenes, through the engine's pointer events as a touch would come:
//   a finger already on the tool when it is issued holds it, as a press would;
//   a press anywhere on the tool's picture grabs it;
//   the tool held where a child sees it on target (its ghost's picture, the hot air's end on
//   the patch, the sponge of a wipe over the car) does its task;
//   a finger lifted on the frame the task looks done still counts it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/tool_drag.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sdl/svg_image.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "stages/dent/dent_repair_obj.h"
#include "stages/engine/drag_rotation.h"
#include "stages/engine/engine_repair_obj.h"
#include "stages/interior/interior_repair_obj.h"
#include "stages/mirror/mirror_obj.h"
#include "stages/paint/paint_drag.h"
#include "stages/paint/paint_obj.h"
#include "stages/tyre/repair_tyre_obj.h"
#include "stages/washing/saloon_obj.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;

struct Stage {
    stagetest::StageWorld w;
    coretest::CountingAds ads;

    // Any object by its path or, without a '/', by its name; active or not.
    GameObject& obj(const std::string& path) {
        GameObject* found = nullptr;
        bool byName = path.find('/') == std::string::npos;
        w.engine->forEachObject([&](GameObject& o) {
            if (!found && (byName ? o.name() : o.path()) == path) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    void send(const std::string& to, const std::string& message) {
        w.engine->sendMessage(obj(to), message, MessageArg::none(), "test");
    }
    bool armed(const std::string& path) {
        return obj(path).component<core::TouchButton>().enabled();
    }
    bool nextComing() { return w.engine->tweens().running(w.get("NextBtn")); }
    // The finger held where it is, `n` frames.
    void stay(int n) {
        for (int i = 0; i < n; ++i)
            w.moveTo(w.finger);
    }
};

// One tool of one stage.
struct Rig {
    const char* name;
    const char* scene; // as the game loads it
    const char* file;  // under scenes/
    const char* tool;  // its path
    const char* ghost; // its ghost's path; "" for a tool that works over its target
    // Played up to just before the tool is issued; `issue` goes on until it has been.
    std::function<void(Stage&)> ready;
    std::function<void(Stage&)> issue;
    // Where the tool stands when a child sees it at work on its target (not for a ghost: a spot
    // over the ghost's picture is taken), what the task looks like done, and what it moves on.
    std::function<Vec3(Stage&)> onTarget;
    std::function<bool(Stage&)> looksDone;
    std::function<bool(Stage&)> counted;
    double seconds = 1; // the task's time on target, with room to spare
    // The stage's earlier work that the task needs, done at once (the masking of the paint).
    std::function<void(Stage&)> before = {};
};

// A point of a sprite's picture (0..1 from its bottom left) in the world.
Vec3 OnPicture(GameObject& o, float u, float v) {
    auto& sprite = o.component<SpriteRenderer>();
    Vec2 size = sprite.drawnSize();
    return o.worldMatrix().apply({(u - sprite.pivot.x) * size.x, (v - sprite.pivot.y) * size.y, 0});
}

void PrintTo(const Rig& rig, std::ostream* os) {
    *os << rig.name;
}

void Until(Stage& s, const std::function<bool()>& done, double limit) {
    ASSERT_TRUE(s.w.until(done, limit)) << (s.w.errors.empty() ? "" : s.w.errors.back());
}
bool HasHandler(Stage& s, const char* tool) {
    return s.obj(tool).findComponent<core::ToolDrag>() != nullptr;
}
std::function<void(Stage&)> UntilIssued(const char* tool) {
    return [tool](Stage& s) {
        Until(
            s, [&] { return HasHandler(s, tool); }, 3);
    };
}
std::function<void(Stage&)> Send(const char* to, const char* message) {
    return [=](Stage& s) { s.send(to, message); };
}
float AlphaOf(Stage& s, const std::string& path) {
    return core::Alpha(s.obj(path));
}
float FirstChildAlpha(Stage& s, const std::string& group) {
    return core::Alpha(s.w.get(group).child(0));
}
Vec3 Spot(float x, float y) {
    return {x, y, 0};
}
template <class Obj> void IssuedBefore(Stage& s, const char* controller, int c) {
    s.obj(controller).component<Obj>().c = c;
}

const std::vector<Rig>& Rigs() {
    using namespace stages;
    static const std::vector<Rig> all = {
        {"WashingShower", "3Washing", "washing.json", "Shower", "",
         [](Stage& s) {
             Until(
                 s, [&] { return s.armed("WaterBtn"); }, 8);
             s.w.tap("WaterBtn");
             s.w.seconds(0.7);
         },
         UntilIssued("Shower"), [](Stage&) { return Spot(0, -0.6f); },
         [](Stage& s) { return FirstChildAlpha(s, "Drops") >= 1; },
         [](Stage& s) { return s.armed("SpongeBtn"); }, 9},
        {"WashingCleaner", "3Washing", "washing.json", "Cleaner", "",
         [](Stage& s) {
             Until(
                 s, [&] { return s.armed("WaterBtn"); }, 8);
             s.w.seconds(1.5);                                    // the whole board in
             IssuedBefore<washing::SaloonObj>(s, "SaloonObj", 3); // washed and rinsed
             core::Disarm("WaterBtn");
             core::SetGroupOpacity("Drops", 1);
             core::Arm("CleanerBtn");
             s.w.tap("CleanerBtn");
             s.w.seconds(0.7);
         },
         UntilIssued("Cleaner"), [](Stage&) { return Spot(0, -0.6f); },
         [](Stage& s) { return FirstChildAlpha(s, "Drops") <= 0; },
         [](Stage& s) { return s.nextComing(); }, 12},
        {"DentWelder", "4DentRepairing", "dent.json", "Welder", "",
         [](Stage& s) {
             Until(
                 s, [&] { return s.armed("WelderBtn"); }, 8);
             s.w.tap("WelderBtn");
             s.w.seconds(0.7);
         },
         UntilIssued("Welder"), [](Stage&) { return Spot(-0.2f, -0.75f); },
         [](Stage& s) { return AlphaOf(s, "Cars/Crack/Weld") <= 0; },
         [](Stage& s) { return s.armed("HammerBtn"); }, 7},
        {"DentHammer",
         "4DentRepairing",
         "dent.json",
         "Hammer",
         "Cars/PHammer",
         [](Stage& s) {
             Until(
                 s, [&] { return s.armed("WelderBtn"); }, 8);
             IssuedBefore<dent::DentRepairObj>(s, "DentRepairObj", 0); // welded
             core::Disarm("WelderBtn");
             core::Arm("HammerBtn");
             s.w.tap("HammerBtn");
             s.w.seconds(0.7);
         },
         UntilIssued("Hammer"),
         {},
         {},
         [](Stage& s) { return s.armed("Cars/PHammer"); }},
        {"EngineWrench",
         "5EngineRepairing",
         "engine.json",
         "Ranch",
         "PRanch",
         [](Stage& s) { s.w.frames(2); }, // the gear issued, the wrench on its hook
         Send("Controller", "Adding"),
         {},
         {},
         [](Stage& s) { return s.obj("PRanch").findComponent<stages::engine::DragRotation>(); }},
        {"TyrePlier",
         "8TyreRepair",
         "tyre.json",
         "TyreRepair/Plair",
         "TyreRepair/PPlair",
         [](Stage& s) {
             Until(
                 s, [&] { return s.obj("TyreRepair").activeSelf(); }, 6);
             s.w.seconds(0.6);
         },
         UntilIssued("TyreRepair/Plair"),
         {},
         {},
         [](Stage& s) { return s.armed("TyreRepair/PPlair"); }},
        {"TyreHeatGun", "8TyreRepair", "tyre.json", "TyreRepair/Gun", "",
         [](Stage& s) {
             Until(
                 s, [&] { return HasHandler(s, "TyreRepair/Plair"); }, 6);
             s.obj("TyreRepair/PPuncture").component<BoxCollider>().setEnabled(true); // placed
             core::SetColor(s.obj("TyreRepair/PPuncture"), {1, 1, 1, 1});
             s.send("TyreRepair", "Adding"); // the patch's turn, then the gun's
             s.w.frame();
         },
         Send("TyreRepair", "Adding"),
         [](Stage& s) { // the end of the hot air it blows (child 1) on the patch
             GameObject& gun = s.obj("TyreRepair/Gun");
             return s.obj("TyreRepair/PPuncture").position() -
                    (OnPicture(gun.child(1), 0.15f, 0.5f) - gun.position());
         },
         [](Stage& s) { return AlphaOf(s, "TyreRepair/PPuncture") <= 0; },
         [](Stage& s) { return s.nextComing(); }, 8},
        {"InteriorNeedle",
         "6Interiors Repair",
         "interior.json",
         "Needle",
         "Cars/PNeedle",
         [](Stage& s) {
             Until(
                 s, [&] { return std::fabs(s.w.get("Cars").position().x + 0.06f) < 0.3f; }, 8);
         },
         UntilIssued("Needle"),
         {},
         {},
         [](Stage& s) { return s.armed("Cars/PNeedle"); }},
        {"MirrorMirror",
         "7MirrorRepair",
         "mirror.json",
         "Mirror1",
         "PMirror1",
         [](Stage& s) {
             Until(
                 s, [&] { return s.armed("MirrBreak"); }, 8);
             s.w.tap("MirrBreak");
             s.w.seconds(2.2);
         },
         UntilIssued("Mirror1"),
         {},
         {},
         // The mirror on counts at once; the next button then waits for the workbench too.
         [](Stage&) { return stages::mirror::MirrorObj::next; }},
        {"PaintGun", "6Paints", "paint.json", "PaintGun", "",
         [](Stage& s) {
             s.w.frame();
             s.send("Controller", "OnArrowClick");
             s.w.seconds(0.6);
             Until(
                 s, [&] { return s.armed("Board"); }, 5);
             s.w.tap("Board");
             s.w.seconds(0.8);
         },
         UntilIssued("PaintGun"), [](Stage&) { return Spot(0.3f, 0.3f); },
         [](Stage& s) { return FirstChildAlpha(s, "CarBodyColors") >= 1; },
         [](Stage& s) { return s.nextComing(); }, 12,
         [](Stage& s) {
             GameObject& masked = s.w.get("Masked");
             while (masked.childCount() > 0)
                 masked.child(0).setParent(&s.w.get("Dummy"));
             stages::paint::PaintDrag::PaintBool = true;
         }},
    };
    return all;
}

// The stage's static flags as a new run of the game finds them.
void FreshStage() {
    core::GameManager::Instance() = core::GameManager{};
    stages::washing::SaloonObj::next = false;
    stages::dent::DentRepairObj::next = false;
    stages::dent::DentRepairObj::hammerCheck = false;
    stages::engine::EngineRepairObj::next = false;
    stages::tyre::RepairTyreObj::next = false;
    stages::interior::InteriorRepairObj::next = false;
    stages::interior::InteriorRepairObj::needleCheck = false;
    stages::mirror::MirrorObj::next = false;
    stages::mirror::MirrorObj::needleCheck = false;
    stages::paint::PaintObj::next = false;
    stages::paint::PaintDrag::PaintBool = false;
}

struct ToolFingers : ::testing::TestWithParam<Rig> {
    std::unique_ptr<Stage> s;
    const Rig& rig = GetParam();

    void SetUp() override { Enter(); }
    void TearDown() override {
        core::adsInstance() = nullptr;
        FreshStage();
    }
    void Enter() {
        FreshStage();
        s.reset(); // one engine at a time
        s = std::make_unique<Stage>();
        core::adsInstance() = &s->ads;
        s->w.addSceneFile(rig.scene, rig.file);
        s->w.start(rig.scene);
        s->w.frame();
    }
    GameObject& tool() { return s->obj(rig.tool); }
    bool hasGhost() const { return rig.ghost[0] != 0; }
    void Issue() {
        rig.ready(*s);
        rig.issue(*s);
        s->w.frames(2);
        if (rig.before) rig.before(*s);
    }
    int touches() {
        int n = 0;
        for (auto& p : s->w.engine->sound().history)
            n += p.object == "TouchSound";
        return n;
    }
    // What a grab shows: the tool's drawing order, its ghost, the touch sound; and whether its
    // pulse holds still while the finger does.
    struct Look {
        int order;
        float ghost;
        int touched;
        bool still;
        bool operator==(const Look&) const = default;
    };
    Look Held(int touchesBefore) {
        Vec3 scale = tool().localScale();
        s->stay(20);
        return {tool().component<SpriteRenderer>().sortingOrder,
                hasGhost() ? AlphaOf(*s, rig.ghost) : -1, touches() - touchesBefore,
                (tool().localScale() - scale).length() < 1e-6f};
    }
    // Where the tool stands when a child sees it on target.
    Vec3 Target() {
        if (!hasGhost()) return rig.onTarget(*s);
        GameObject& ghost = s->obj(rig.ghost);
        Vec3 centre = OnPicture(ghost, 0.5f, 0.5f), edge = OnPicture(ghost, 1, 0.5f);
        // Most of the way to the edge of the ghost's picture on the side the tool comes from,
        // beyond the reach of a distance test.
        float side = tool().position().x < centre.x ? -1.0f : 1.0f;
        Vec3 middle = OnPicture(tool(), 0.5f, 0.5f) - tool().position();
        return centre + Vec3{side * 0.8f * std::fabs(edge.x - centre.x), 0, 0} - middle;
    }
    // Grabbed at its own position and slid to `to`, still held.
    void SlideTo(Vec3 to) {
        Vec3 from = tool().position();
        s->w.press({from.x, from.y, 0});
        for (int i = 1; i <= 20 && tool().activeSelf(); ++i)
            s->w.moveTo(from + (to - from) * (float(i) / 20));
    }
    bool Done() {
        return hasGhost() && !rig.looksDone ? AlphaOf(*s, rig.ghost) >= 1 : rig.looksDone(*s);
    }
};

TEST_P(ToolFingers, AFingerAlreadyOnTheToolWhenItIsIssuedHoldsItAsAPressWould) {
    // A press on the issued tool, for what a grab looks like.
    Issue();
    int before = touches();
    s->w.press(OnPicture(tool(), 0.5f, 0.5f));
    Look pressed = Held(before);
    s->w.release();

    Enter();
    rig.ready(*s);
    tool().setActive(true); // a tool that shows only when issued: the finger waits on its spot
    Vec3 at = OnPicture(tool(), 0.5f, 0.5f);
    s->w.press(at);
    ASSERT_FALSE(HasHandler(*s, rig.tool));
    before = touches();
    rig.issue(*s);
    ASSERT_TRUE(HasHandler(*s, rig.tool));
    Vec3 to = at + Vec3{0.4f, 0.3f, 0};
    s->w.moveTo(to, 2);
    Vec3 p = tool().position();
    EXPECT_NEAR(p.x, to.x, 1e-3); // the tool came to the finger
    EXPECT_NEAR(p.y, to.y, 1e-3);
    Look late = Held(before);
    EXPECT_EQ(late.order, pressed.order);
    EXPECT_EQ(late.ghost, pressed.ghost);
    EXPECT_EQ(late.touched, pressed.touched);
    EXPECT_TRUE(late.still);
    auto& drag = tool().component<core::ToolDrag>();
    Vec3 home = drag.Pos;
    EXPECT_GT((tool().localPosition() - home).length(), 0.3f); // home is not where it was dragged
    s->w.release();
    // Home at once (a resumed arrival may then carry it on a little).
    EXPECT_LT((tool().localPosition() - home).length(), 0.05f);
    EXPECT_TRUE(s->w.errors.empty()) << s->w.errors.front();
}

TEST_P(ToolFingers, APressAnywhereOnTheToolsPictureGrabsIt) {
    Issue();
    auto& sprite = tool().component<SpriteRenderer>();
    const int perUnit = 50;
    Vec2 size = sprite.drawnSize();
    int width = int(size.x * perUnit), height = int(size.y * perUnit);
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    std::string error;
    std::string svg = stagetest::readFile(stagetest::kRoot / "assets" / (sprite.image + ".svg"));
    ASSERT_TRUE(eng::sdl::rasterizeSvgInto(svg, width, height, rgba.data(), width * 4, error))
        << error;
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               rgba[(size_t(y) * width + x) * 4 + 3] > 200;
    };
    int tried = 0, missed = 0;
    std::string where;
    for (int y = 2; y < height; y += 4) {
        for (int x = 2; x < width; x += 4) {
            bool inside = true; // well inside the picture: not on an edge the pulse moves
            for (int dy = -2; dy <= 2; dy += 2)
                for (int dx = -2; dx <= 2; dx += 2)
                    inside = inside && opaque(x + dx, y + dy);
            if (!inside) continue;
            ++tried;
            float u = (x + 0.5f) / width, v = 1 - (y + 0.5f) / height;
            Vec3 at = OnPicture(tool(), u, v), from = tool().position();
            s->w.press(at);
            s->w.moveTo(at + Vec3{0.15f, 0.1f, 0});
            Vec3 moved = tool().position() - from;
            s->w.release();
            s->w.frames(2);
            if (std::fabs(moved.x - 0.15f) > 0.02f || std::fabs(moved.y - 0.1f) > 0.02f) {
                ++missed;
                if (where.size() < 200)
                    where += " (" + std::to_string(u).substr(0, 4) + ", " +
                             std::to_string(v).substr(0, 4) + ")";
            }
        }
    }
    EXPECT_GT(tried, 5);
    EXPECT_EQ(missed, 0) << "of " << tried << " points on the picture, missed at" << where;
}

TEST_P(ToolFingers, HeldWhereAChildSeesItOnTargetItDoesItsTask) {
    Issue();
    Vec3 target = Target();
    SlideTo(target);
    for (int i = 0; i < int(rig.seconds * 60) && !rig.counted(*s); ++i)
        s->w.moveTo(target + Vec3{i % 2 ? 0.04f : -0.04f, 0, 0});
    s->w.release();
    s->w.frames(5);
    EXPECT_TRUE(rig.counted(*s));
}

TEST_P(ToolFingers, AFingerLiftedOnTheFrameTheTaskLooksDoneStillCountsIt) {
    Issue();
    Vec3 target = Target();
    SlideTo(target);
    int i = 0;
    for (; i < int(rig.seconds * 60) && !Done(); ++i)
        s->w.moveTo(target + Vec3{i % 2 ? 0.04f : -0.04f, 0, 0});
    ASSERT_TRUE(Done()) << "not done after " << rig.seconds << " s on target";
    s->w.release();
    s->w.frames(30);
    EXPECT_TRUE(rig.counted(*s));
}

INSTANTIATE_TEST_SUITE_P(Stages, ToolFingers, ::testing::ValuesIn(Rigs()),
                         [](const ::testing::TestParamInfo<Rig>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
