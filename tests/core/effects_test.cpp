// The feedback effects and sound components on real objects, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/effects/arrow_effect.h"
#include "core/effects/bg_scrollling.h"
#include "core/effects/blink_effect.h"
#include "core/effects/button_effect.h"
#include "core/effects/collision_script.h"
#include "core/effects/done_bg_scroller.h"
#include "core/effects/down_arrow_effect.h"
#include "core/effects/hand_move.h"
#include "core/effects/hand_right.h"
#include "core/effects/left_arrow_effect.h"
#include "core/effects/loop_rotate.h"
#include "core/effects/random_particle_rotation.h"
#include "core/effects/ready_effect.h"
#include "core/effects/register_effects.h"
#include "core/effects/reverse_normals.h"
#include "core/effects/rotation.h"
#include "core/effects/scroll_script.h"
#include "core/effects/select_effect.h"
#include "core/effects/start_rotate.h"
#include "core/sound/bg_sound_controller.h"
#include "core/sound/sound_controller.h"
#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/scene_loader.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace {

using namespace eng;

// The menu's rule for the music: play "BgSound" unless it already plays.
class MenuMusic : public Component {
  public:
    // Both copies of the menu run this when the scene is loaded twice. The second finds the
    // surviving source already playing and leaves it alone, which is why the sound history stays
    // at one entry.
    void start() override {
        auto& s = find("BgSound").component<SoundSource>();
        if (!s.isPlaying()) s.play();
    }
};

// Reads the whole file through its stream buffer, so line ends and spaces reach the scene loader
// as they are. A file that cannot be opened yields an empty string, and the trouble then shows
// where the text is used.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CARCARE_TEST_DIR) + "/fixtures/core/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh engine for each test, or for each row of a table, so no object, clock or log line
// carries over. Tests drive it by hand through frame and frames, and read what was logged from
// lines and errors.
struct FxWorld {
    FxWorld() {
        // The engine's own types, the effects and the local MenuMusic are all in the registry
        // before the engine is made from it and before a scene can name them.
        registerEngineComponents(registry);
        core::registerEffectComponents(registry);
        registry.add<MenuMusic>("MenuMusic");
        engine = std::make_unique<Engine>(registry);
        engine->setScenes(scenes);
        // Error lines go to one list and every other level to the other, so a test can compare the
        // ordinary lines exactly and still ask separately that nothing failed.
        engine->log().addListener([this](Log::Level level, const std::string& line) {
            (level == Log::Level::Error ? errors : lines).push_back(line);
        });
    }
    void frame(double dt = 1.0 / 60) { engine->runFrame(dt, dt); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
    GameObject& object(const std::string& name, Vec3 pos = {}) {
        GameObject& o = engine->createObject(name);
        o.setLocalPosition(pos);
        return o;
    }
    // Fields are set while the object is inactive, as a scene file would, before it wakes.
    template <class T> T& addAsleep(GameObject& o, const std::function<void(T&)>& setup) {
        // Going inactive has to come before addComponent, or the component could wake with its
        // default fields. The object is left active whatever it was before, so anything done on
        // waking has its effect by the time this returns.
        o.setActive(false);
        T& c = o.addComponent<T>();
        setup(c);
        o.setActive(true);
        return c;
    }
    // Adds the comparison's 0 or 1 for each object visited. A lookup by name hands back a single
    // object and would not show that a duplicate exists.
    int countNamed(const std::string& name) const {
        int n = 0;
        engine->forEachObject([&](GameObject& o) { n += o.name() == name; });
        return n;
    }

    ComponentRegistry registry;
    std::shared_ptr<SceneLibrary> scenes = std::make_shared<SceneLibrary>();
    std::unique_ptr<Engine> engine;
    std::vector<std::string> lines, errors;
};

// The tolerance is absolute and applies to each axis alone, so callers with long travels must
// scale it themselves.
void expectNear(Vec3 actual, Vec3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// ------------------------------------------------------------------ pulses and wobbles

enum class Channel { LocalScale, LocalPosition, WorldPosition, WorldEuler };

// Lets one test body check effects that move different things. The local channels leave the parent
// out, and the world ones include it, so an effect tweening in the wrong space gives the wrong
// numbers.
Vec3 read(const GameObject& o, Channel c) {
    switch (c) {
    case Channel::LocalScale:
        return o.localScale();
    case Channel::LocalPosition:
        return o.localPosition();
    case Channel::WorldPosition:
        return o.position();
    case Channel::WorldEuler:
        return o.eulerAngles();
    }
    // Each Channel returns above; this only gives the path after the switch a value.
    return {};
}

// Eased fractions at 1/4 and 3/4 of a leg, from the curves' closed forms.
struct Fractions {
    float quarter, threeQuarters;
};
// Linear easing covers the same fraction of the way as of the time.
const Fractions kLinear{0.25f, 0.75f};
// In-out sine is (1 - cos(pi t)) / 2, which gives about 0.146 at a quarter and 0.854 at three
// quarters, slow at both ends.
const Fractions kInOutSine{float((1 - std::sqrt(0.5)) / 2), float((1 + std::sqrt(0.5)) / 2)};
// Out sine is sin(pi t / 2), which gives about 0.383 and 0.924: fast at first and slow near the
// target.
const Fractions kOutSine{float(std::sin(kPi / 8)), float(std::sin(3 * kPi / 8))};

// Gives every component type a plain function of the same signature, so the table can hold its
// address in the add field.
template <class T> void addTo(GameObject& o) {
    o.addComponent<T>();
}

struct PulseCase {
    const char* name;
    void (*add)(GameObject&);
    Channel channel;
    Vec3 shiftAtStart;                // what start does at once
    // Takes the value read after the start frame, because some targets are relative to it and
    // others are fixed. ArrowEffect replaces x by 0.8, while selectEffect adds 0.05 to whatever x
    // was.
    std::function<Vec3(Vec3)> target; // from the value after start
    // Where the table divides, it is distance over speed: HandMove covers 0.1 at 0.15 a second,
    // about 0.67 s, and LoopRotate turns from 10 to -1080 degrees, 1090 in all, at 45 a second.
    double period;                    // seconds of one leg
    Fractions eased;                  // at 1/4 and 3/4 of the leg
    LoopType loop;
};

// The object sits under a moved, turned and scaled parent, so local and world differ.
TEST(EffectPulses, EachTweensItsOwnObjectToItsTargetAndLoops) {
    // clang-format off
    const std::vector<PulseCase> cases = {
        {"selectEffect", addTo<core::selectEffect>, Channel::LocalScale, {},
         [](Vec3 s) { return Vec3{s.x + 0.05f, s.y + 0.05f, s.z}; }, 0.7, kInOutSine, LoopType::PingPong},
        {"ArrowEffect", addTo<core::ArrowEffect>, Channel::LocalScale, {},
         [](Vec3 s) { return Vec3{0.8f, s.y, s.z}; }, 0.5, kLinear, LoopType::PingPong},
        {"HandMove", addTo<core::HandMove>, Channel::LocalPosition, {},
         [](Vec3 p) { return Vec3{p.x, p.y - 0.1f, p.z}; }, 0.1 / 0.15, kLinear, LoopType::PingPong},
        {"HandRight", addTo<core::HandRight>, Channel::LocalPosition, {},
         [](Vec3 p) { return Vec3{p.x - 0.1f, p.y, p.z}; }, 0.1 / 0.15, kLinear, LoopType::PingPong},
        {"DownArrowEffect", addTo<core::DownArrowEffect>, Channel::WorldPosition, {},
         [](Vec3 p) { return Vec3{p.x, p.y - 0.2f, 0}; }, 0.5, kOutSine, LoopType::PingPong},
        {"LeftArrowEffect", addTo<core::LeftArrowEffect>, Channel::WorldPosition, {},
         [](Vec3 p) { return Vec3{p.x + 0.2f, p.y, 0}; }, 0.5, kOutSine, LoopType::PingPong},
        {"ButtonEffect", addTo<core::ButtonEffect>, Channel::WorldEuler, {},
         [](Vec3) { return Vec3{0, 0, 7}; }, 3.0 / 25, kLinear, LoopType::PingPong},
        {"LoopRotate", addTo<core::LoopRotate>, Channel::WorldEuler, {},
         [](Vec3) { return Vec3{0, 0, -1080}; }, 1090.0 / 45, kLinear, LoopType::Loop},
        {"Rotation", addTo<core::Rotation>, Channel::WorldEuler, {0, 0, 5},
         [](Vec3) { return Vec3{0, 0, -15000}; }, 15015.0 / 20, kLinear, LoopType::None},
    };
    // clang-format on
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps one effect's tweens and errors away from the next.
        FxWorld w;
        GameObject& holder = w.object("Holder", {1, 2, 5});
        // The periods in the table rest on this angle, since the world angle starts at 10.
        // ButtonEffect goes from 10 to 7, so 3 degrees, and Rotation first adds 5 and then goes
        // from 15 to -15000, so 15015.
        holder.setLocalEuler({0, 0, 10});
        holder.setLocalScale({2, 2, 1});
        GameObject& o = holder.addChild("Fx");
        o.setLocalPosition({0.5f, 0.5f, 0.3f});
        o.setLocalScale({1, 1.5f, 2});
        // Read before the component is added, so a jump made by its start can be told from the
        // tween itself.
        const Vec3 before = read(o, c.channel);
        c.add(o);
        // The start frame must not move the tween: the value read next is expected to be the old
        // one plus shiftAtStart and nothing more. All later times count from here.
        w.frame(); // start
        const Vec3 a = read(o, c.channel);
        const Vec3 b = c.target(a);
        // Grows with the distance, because float error does too. HandMove's 0.1 keeps the floor of
        // 0.0001, while Rotation's 15015 degrees allow about 1.5.
        const float tol = 1e-4f * std::max(1.0f, (b - a).length());
        expectNear(a, before + c.shiftAtStart, tol);

        // 1/4 and 3/4 of the way out, then 1/4 past the end of the leg.
        const double step = c.period / 4;
        w.frame(step);
        expectNear(read(o, c.channel), a + (b - a) * c.eased.quarter, tol);
        w.frames(2, step);
        expectNear(read(o, c.channel), a + (b - a) * c.eased.threeQuarters, tol);
        // One step, then two, then two make five quarters of the leg, so this reading lies a
        // quarter into whatever follows the first leg.
        w.frames(2, step);
        // A ping-pong heads back from b with its easing begun afresh, a loop jumps to a and sets
        // out again, and a tween without a loop rests at b.
        Vec3 after = c.loop == LoopType::PingPong ? b + (a - b) * c.eased.quarter
                     : c.loop == LoopType::Loop   ? a + (b - a) * c.eased.quarter
                                                  : b;
        expectNear(read(o, c.channel), after, tol);
        EXPECT_TRUE(w.errors.empty());
    }
}

// ------------------------------------------------------------------ per-frame motion

TEST(EffectMotion, StartRotateAndScrollScriptFollowTheFrameTime) {
    FxWorld w;
    GameObject& spinner = w.object("Spinner");
    spinner.addComponent<core::startRotate>();
    // Default scroll (3, 0) x (-1, 0) along the object's own x, which points up when turned 90.
    GameObject& cloud = w.object("Cloud", {1, 1, 2});
    cloud.setLocalEuler({0, 0, 90});
    // The scale must not stretch the scroll. Three units a second for one second take y from 1 to
    // -2; multiplied by the scale it would end at -5.
    cloud.setLocalScale({2, 2, 2});
    cloud.addComponent<core::ScrollScript>();
    GameObject& plane = w.object("Plane");
    // Speed and direction multiply axis by axis: 1 x 0.5 and 2 x -1 give (0.5, -2) after one
    // second.
    w.addAsleep<core::ScrollScript>(plane, [](core::ScrollScript& s) {
        s.speed = {1, 2};
        s.direction = {0.5f, -1};
    });
    w.frames(20, 0.05); // one second, and they update from the frame they start in
    // One second at 30 degrees a second, turning clockwise, hence the negative angle.
    EXPECT_NEAR(spinner.localEuler().z, -30, 1e-3);
    expectNear(cloud.position(), {1, -2, 2}, 1e-3f);
    expectNear(plane.position(), {0.5f, -2, 0}, 1e-3f);
}

TEST(EffectMotion, DoneBGScrollerSlidesLeftAndWrapsAfterTheTile) {
    FxWorld w;
    GameObject& road = w.object("Road", {1, 2, 3});
    // The offset grows by 2 a second and wraps at 5, always measured from the launch position
    // rather than from zero, so x starts at 1 and stays above -4.
    w.addAsleep<core::Done_BGScroller>(road, [](core::Done_BGScroller& s) {
        s.scrollSpeed = 2;
        s.tileSizeZ = 5;
    });
    struct Point {
        int frames; // of 0.05 s since launch
        float x;    // 1 - (2 t mod 5)
    };
    int done = 0;
    // At 60 frames, 3 s, the road has gone 6, which wraps to 1, so x is 1 - 1 = 0. At 66 frames it
    // has gone 6.6, which wraps to 1.6, so x is -0.6. The first two points come before the wrap.
    for (Point p : {Point{20, -1}, Point{40, -3}, Point{60, 0}, Point{66, -0.6f}}) {
        // The points count frames from launch, so only the difference from the last point is run.
        w.frames(p.frames - done, 0.05);
        done = p.frames;
        SCOPED_TRACE(p.frames);
        expectNear(road.position(), {p.x, 2, 3}, 1e-3f);
    }
}

TEST(EffectMotion, BgScrolllingScrollsItsTextureAndRestoresItWhenDisabled) {
    FxWorld w;
    // The scroller finds this object by its name, so the spelling matters. Its start raises the
    // burst's sorting order and sets both this effect and the child's playing.
    GameObject& collision = w.object("collision");
    auto& burst = collision.addComponent<ParticleEffect>();
    auto& childBurst = collision.addChild("spark").addComponent<ParticleEffect>();
    GameObject& sky = w.object("Sky");
    sky.setActive(false);
    auto& sprite = sky.addComponent<SpriteRenderer>();
    // An offset that is not zero on either axis, so the test can tell a true restore from a reset
    // to zero. It is set while the object sleeps, before the scroller can take note of it.
    sprite.textureOffset = {0.3f, 0.7f};
    sky.addComponent<core::bgScrollling>().speed = 0.25f;
    sky.setActive(true);

    w.frame(0.05);
    EXPECT_EQ(burst.sortingOrder, 50);
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_TRUE(childBurst.isPlaying());
    // With the earlier frame this makes 100 frames of 0.05 s. At 0.25 cycles a second that is
    // 1.25, and only the fraction 0.25 stays in the offset.
    w.frames(99, 0.05); // 5 s since launch: 1.25 cycles
    EXPECT_NEAR(sprite.textureOffset.x, 0.25f, 1e-6);
    // Scrolling writes the whole offset, so the 0.7 is gone until the object is disabled.
    EXPECT_EQ(sprite.textureOffset.y, 0);
    EXPECT_EQ(w.lines.back(), "X1 :0.25");
    // A search pinned to position 0 tests for the prefix. The scroller logs its offset once in
    // each frame, the start frame included, so 100 frames give 100 lines.
    EXPECT_EQ(std::count_if(w.lines.begin(), w.lines.end(),
                            [](const std::string& l) { return l.rfind("X1 :", 0) == 0; }),
              100);
    sky.setActive(false);
    EXPECT_EQ(sprite.textureOffset, (Vec2{0.3f, 0.7f}));
    EXPECT_TRUE(w.errors.empty());
}

TEST(EffectMotion, BgScrolllingWithoutCollisionObjectStillScrolls) {
    FxWorld w;
    GameObject& sky = w.object("Sky");
    sky.setActive(false);
    auto& sprite = sky.addComponent<SpriteRenderer>();
    sprite.textureOffset = {0.3f, 0.7f};
    sky.addComponent<core::bgScrollling>().speed = 0.4f;
    sky.setActive(true);
    w.frames(10, 0.05);
    ASSERT_EQ(w.errors.size(), 1u); // the start step ends at the missing "collision"
    // Ten frames of 0.05 s at 0.4 cycles a second give 0.2. The failed start does not stop the
    // later updates, nor the restore on disabling.
    EXPECT_NEAR(sprite.textureOffset.x, 0.2f, 1e-4);
    sky.setActive(false);
    EXPECT_EQ(sprite.textureOffset, (Vec2{0.3f, 0.7f}));
}

// ------------------------------------------------------------------ spins

TEST(EffectSpins, RotationStepsStopWhenDisabledAndResumeOnlyByClickOn) {
    FxWorld w;
    GameObject& o = w.object("Wheel");
    w.addAsleep<core::rotation>(o, [](core::rotation& r) {
        // Steps of 1 and 2 keep x at half of z, so the check below can tell that both axes moved
        // on the same steps without knowing how many there were.
        r.xRotation = 1;
        r.zRotation = 2;
    });
    const double dt = 0.005; // frames shorter than a step, so the step rate shows
    w.frame(dt);
    expectNear(o.localEuler(), {1, 0, 2}, 1e-5f); // the first step at once

    w.frames(200, dt); // 1 s more: a step every 0.0167 s
    // 1 / 0.0167 is 59.88, so 59 whole steps fit in a second. With the first step that makes 60,
    // or 120 degrees on z.
    const float stepsPerSecond = std::floor(1 / 0.0167f);
    // The margin is one step of 2 degrees and a little rounding, since a step can fall on either
    // side of the last frame.
    EXPECT_NEAR(o.localEuler().z, 2 * (1 + stepsPerSecond), 2.01);
    EXPECT_FLOAT_EQ(o.localEuler().x * 2, o.localEuler().z);

    o.setActive(false);
    const float stopped = o.localEuler().z;
    w.frames(20, dt);
    o.setActive(true);
    // These 40 frames last 0.2 s, long enough for about eleven steps had waking the object started
    // the spin again.
    w.frames(40, dt);
    EXPECT_EQ(o.localEuler().z, stopped);

    w.engine->sendMessage(o, "clickOn", MessageArg::none(), "OnBtn");
    // A click steps at once, without waiting for a frame, so the result is exactly one step of 2
    // further on.
    EXPECT_EQ(o.localEuler().z, stopped + 2);
    w.engine->sendMessage(o, "clickOn", MessageArg::none(), "OnBtn"); // no double speed
    w.frames(200, dt);
    // The 4 is the two immediate steps, one from each click. The rest is one second at the usual
    // rate; two schedules side by side would have added about twice as much.
    EXPECT_NEAR(o.localEuler().z, stopped + 4 + 2 * stepsPerSecond, 2.01);

    w.engine->sendMessage(o, "clickOff", MessageArg::none(), "OffBtn");
    const float off = o.localEuler().z;
    w.frames(20, dt);
    EXPECT_EQ(o.localEuler().z, off);
    EXPECT_TRUE(w.errors.empty());
}

TEST(EffectSpins, RandomParticleRotationAddsATurnOnEveryEnable) {
    FxWorld w;
    w.engine->random().reseed(7);
    // The same seed gives the same sequence, so the test can foretell each turn as long as it
    // draws as often and in the same order as the component.
    Random mirror(7);
    GameObject& o = w.object("Sparkle");
    o.setLocalEuler({10, 20, 30});
    w.addAsleep<core::randomParticleRotation>(o, [](core::randomParticleRotation& r) {
        r.x = true;
        r.z = true;
    });
    Vec3 expected{10, 20, 30};
    // The first enable has already happened inside addAsleep; the one at the end of each round
    // serves the next. Turns add up on the earlier ones and are compared without wrapping at 360.
    for (int enable = 0; enable < 2; ++enable) {
        SCOPED_TRACE(enable);
        expected.x += mirror.value() * 360; // x drawn first, y skipped, then z
        expected.z += mirror.value() * 360;
        expectNear(o.localEuler(), expected, 1e-3f);
        o.setActive(false);
        w.frame();
        o.setActive(true);
    }
}

// ------------------------------------------------------------------ blinks

TEST(EffectBlinks, ReadyEffectShowsAndHidesEveryPointTwoSeconds) {
    FxWorld w;
    GameObject& o = w.object("Ready");
    auto& sprite = o.addComponent<SpriteRenderer>();
    // Neither white nor opaque, so the first phase shows that start leaves the sprite alone and
    // the second that showing it overwrites all four channels.
    sprite.color = {1, 0, 0, 0.5f};
    o.addComponent<core::ReadyEffect>();
    w.frame(); // start
    struct Phase {
        int frames; // since start, at 60 a second: mid-phase
        Color color;
    };
    int done = 0;
    // A phase lasts 0.2 s, 12 frames at 60 a second, so frames 6, 18, 30, 42 and 54 each fall in
    // the middle of one, away from the change where a frame of rounding could matter.
    for (Phase p : {Phase{6, {1, 0, 0, 0.5f}}, Phase{18, {1, 1, 1, 1}}, Phase{30, {1, 1, 1, 0}},
                    Phase{42, {1, 1, 1, 1}}, Phase{54, {1, 1, 1, 0}}}) {
        w.frames(p.frames - done);
        done = p.frames;
        SCOPED_TRACE(p.frames);
        EXPECT_EQ(sprite.color, p.color);
    }
}

TEST(EffectBlinks, BlinkEffectWaitsARandomTimeBetweenHideAndShow) {
    FxWorld w;
    w.engine->random().reseed(11);
    Random mirror(11);
    GameObject& o = w.object("Star");
    auto& sprite = o.addComponent<SpriteRenderer>();
    auto& blink = o.addComponent<core::BlinkEffect>();
    w.frame(); // start: hidden, first wait drawn
    for (float alpha : {0.0f, 1.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(alpha);
        EXPECT_EQ(sprite.color, (Color{1, 1, 1, alpha}));
        // Drawn in step with the effect, which takes one number from the engine's stream for each
        // wait. A further draw anywhere else in the world would put the two out of step.
        const float wait = mirror.value();
        EXPECT_EQ(blink.time, wait);
        const double from = w.engine->time();
        // Runs until the sprite changes. The limit of 120 frames, two seconds, ends the test if a
        // blink never comes, and the checks below then fail.
        for (int i = 0; i < 120 && sprite.color.a == alpha; ++i)
            w.frame();
        const double waited = w.engine->time() - from;
        // The change can only fall on a frame, so the wait may run over by less than one frame but
        // never short. The 1e-9 absorbs rounding in the summed times.
        EXPECT_GE(waited + 1e-9, wait);
        EXPECT_LT(waited, wait + 1.0 / 60 + 1e-9);
    }
}

// ------------------------------------------------------------------ mesh

TEST(EffectMesh, ReverseNormalsFlipsNormalsAndWindingOnItsOwnCopy) {
    FxWorld w;
    auto shared = std::make_shared<MeshData>();
    shared->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    shared->normals = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    // Two submeshes, the first with two triangles, so the flip has to reach each triple of each
    // list. Swapping its first two indices turns 2 1 3 into 1 2 3.
    shared->submeshes = {{0, 1, 2, 2, 1, 3}, {0, 2, 3}};
    // A full copy by value, taken before the component runs, to compare both meshes against.
    const MeshData original = *shared;

    GameObject& dome = w.object("Dome");
    auto& filter = dome.addComponent<MeshFilter>();
    filter.mesh = shared;
    auto& collider = dome.addComponent<MeshCollider>();
    dome.addComponent<core::ReverseNormals>();
    // An object without a MeshFilter must pass quietly: the error list is expected to be empty at
    // the end.
    GameObject& empty = w.object("NoMesh");
    empty.addComponent<core::ReverseNormals>();
    w.frame();

    ASSERT_TRUE(filter.mesh);
    const MeshData& m = *filter.mesh;
    EXPECT_EQ(m.vertices, original.vertices);
    EXPECT_EQ(m.normals, (std::vector<Vec3>{{0, 0, -1}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}));
    EXPECT_EQ(m.submeshes, (std::vector<std::vector<int>>{{1, 0, 2, 1, 2, 3}, {2, 0, 3}}));
    // The collider is given the same flipped mesh as the filter, not a second copy, so the shape
    // that is hit matches the one that is drawn.
    EXPECT_EQ(collider.sharedMesh, filter.mesh);
    EXPECT_EQ(shared->normals, original.normals); // others sharing the mesh keep it
    EXPECT_EQ(shared->submeshes, original.submeshes);
    EXPECT_TRUE(w.errors.empty());
}

// ------------------------------------------------------------------ sound

TEST(EffectSound, SecondBgSoundControllerRemovesItsOwnObjectAndTheFirstKeepsPlaying) {
    FxWorld w;
    w.scenes->addScene("Menu", fixture("effects_music.json"), "effects_music.json");
    w.engine->startScene("Menu");
    w.frame(); // the menu starts the music
    // This reference is used again after the load, which holds only because the object outlives
    // the scene that brought it.
    GameObject& first = w.engine->get("BgSound");
    auto& music = first.component<SoundSource>();
    EXPECT_EQ(core::BgSoundController::Instance(), &first.component<core::BgSoundController>());
    ASSERT_TRUE(music.isPlaying());
    // A handle can still be asked whether its object lives once the object is destroyed, which a
    // plain reference could not. It proves the old scene really went.
    Handle<GameObject> oldMenu = w.engine->get("Menu").handle();

    w.engine->loadScene("Menu"); // the same scene again brings a second copy
    w.frame();
    EXPECT_FALSE(oldMenu.alive());
    EXPECT_EQ(w.countNamed("BgSound"), 1); // gone within the frame of the load
    // Compares addresses, not names, to show that the survivor is the first object and not the new
    // copy.
    EXPECT_EQ(&w.engine->get("BgSound"), &first);
    EXPECT_EQ(core::BgSoundController::Instance(), &first.component<core::BgSoundController>());
    // A few more frames give a late start or a late removal the chance to disturb the music.
    w.frames(3);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(w.engine->sound().history.size(), 1u); // nothing restarted or doubled
    EXPECT_TRUE(w.errors.empty());
}

TEST(EffectSound, SoundControllerPlaysOnlyWhenSilentAndStopsOnlyWhenPlaying) {
    FxWorld w;
    GameObject& rub = w.object("RubSound");
    auto& source = rub.addComponent<SoundSource>();
    source.clip = "rub";
    source.loop = true;
    core::SoundController& sc = core::SoundController::Inst();
    EXPECT_EQ(&core::SoundController::Inst(), &sc);

    // Asked twice, but the second call finds the source playing, so the history holds one entry.
    sc.SoundPlaying("RubSound");
    sc.SoundPlaying("RubSound");
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(w.engine->sound().history.size(), 1u);
    sc.SoundStop("RubSound");
    EXPECT_FALSE(source.isPlaying());
    // Stopping a silent source does nothing, and the next play counts as a new one, the second in
    // the history.
    sc.SoundStop("RubSound");
    sc.SoundPlaying("RubSound");
    EXPECT_EQ(w.engine->sound().history.size(), 2u);
    EXPECT_THROW(sc.SoundPlaying("NoSuchSound"), LookupError);
}

// ------------------------------------------------------------------ cracks

struct CrackCase {
    std::string other;
    std::vector<std::string> particles; // that exist in the scene
    std::string alreadyPlaying;         // one of them, playing since launch
    std::vector<std::string> started;   // by the contact
    std::vector<std::string> log;
    size_t errors;
};

TEST(EffectCracks, CollisionScriptDestroysTheOtherAndPlaysItsParticles) {
    const std::vector<CrackCase> cases = {
        {"crack2",
         {"crackParticle3", "crackParticle4", "crackParticle5"},
         "crackParticle4",
         {"crackParticle3", "crackParticle5"},
         {"Trigger Crack", "Trigger crack2", "crack2"},
         0},
        {"crack6",
         {"crackParticle10", "crackParticle11", "crackParticle12"},
         "",
         {"crackParticle10", "crackParticle11", "crackParticle12"},
         {"Trigger Crack", "Trigger crack6"},
         0},
        {"crack1",
         {"crackParticle2"},
         "",
         {},
         {"Trigger Crack", "Trigger crack1", "crack1*******"},
         1},
        {"stone",
         {"crackParticle1", "crackParticle3"},
         "",
         {},
         {"Trigger Crack", "Trigger stone"},
         0},
    };
    for (const CrackCase& c : cases) {
        SCOPED_TRACE(c.other);
        FxWorld w;
        GameObject& crack = w.object("Crack");
        auto& trigger = crack.addComponent<BoxCollider>();
        // Both boxes are marked 2D, here and on the other object, so that they meet in the same
        // kind of physics.
        trigger.isTrigger = trigger.is2D = true;
        crack.addComponent<core::CollisionScript>();
        for (auto& p : c.particles)
            w.object(p, {5, 5, 0}).addComponent<ParticleEffect>().loop = true;
        // Ten units off, so nothing touches during the first half second and the log holds only
        // what the contact itself writes.
        GameObject& other = w.object(c.other, {10, 0, 0});
        other.addComponent<BoxCollider>().is2D = true;
        if (!c.alreadyPlaying.empty())
            w.engine->get(c.alreadyPlaying).component<ParticleEffect>().play();
        w.frames(25, 0.02);

        Handle<GameObject> gone = other.handle();
        // Moved to within 0.3 of the crack's centre, so the boxes overlap in the next frame, in
        // which the other object must go and the particles start.
        other.setLocalPosition({0.3f, 0, 0});
        w.frame(0.02);
        EXPECT_FALSE(gone.alive());
        // The whole log in order, so a line too many fails as well. For crack1 the lines written
        // before the error are still expected.
        EXPECT_EQ(w.lines, c.log);
        EXPECT_EQ(w.errors.size(), c.errors);
        for (auto& p : c.particles) {
            SCOPED_TRACE(p);
            auto& fx = w.engine->get(p).component<ParticleEffect>();
            // An effect started in this frame has played for 0 s. One playing since launch has
            // played for as long as the engine has run, 26 frames of 0.02 s or 0.52 s, and a
            // restart would have set it back to 0.
            bool startedNow = std::find(c.started.begin(), c.started.end(), p) != c.started.end();
            if (startedNow)
                EXPECT_NEAR(fx.playTime(), 0, 1e-9);
            else if (p == c.alreadyPlaying)
                EXPECT_NEAR(fx.playTime(), w.engine->time(), 1e-9); // not restarted
            else
                EXPECT_FALSE(fx.isPlaying());
        }
    }
}

// ------------------------------------------------------------------ scene files

TEST(EffectScenes, EveryAssignedFieldIsRead) {
    FxWorld w;
    w.scenes->addScene("Fields", fixture("effects_fields.json"), "effects_fields.json");
    w.engine->startScene("Fields");
    auto& r = w.engine->get("Spinner").component<core::rotation>();
    // No frame has run, so these are the fields as the scene file set them. Three different
    // values, one of them negative, would show two axes swapped.
    EXPECT_EQ((Vec3{r.xRotation, r.yRotation, r.zRotation}), (Vec3{1.5f, -2, 3}));
    auto& p = w.engine->get("Sparkle").component<core::randomParticleRotation>();
    // Only the middle flag is off, so a reader that ignored the file or set them all alike would
    // fail.
    EXPECT_TRUE(p.x && !p.y && p.z);
    auto& s = w.engine->get("Clouds").component<core::ScrollScript>();
    EXPECT_EQ(s.speed, (Vec2{4, 1}));
    EXPECT_EQ(s.direction, (Vec2{1, -1}));
    auto& d = w.engine->get("Road").component<core::Done_BGScroller>();
    EXPECT_EQ(d.scrollSpeed, 2.5f);
    EXPECT_EQ(d.tileSizeZ, 12);
    EXPECT_EQ(w.engine->get("Sky").component<core::bgScrollling>().speed, 0.25f);
}

} // namespace
