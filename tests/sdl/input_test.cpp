// Window input reaching the game: pointer mapping, taps between frames, touches, keys and the
// on-screen joystick. Made-up SDL events; no window needed.
#include <gtest/gtest.h>

#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/joystick.h"
#include "engine/physics.h"
#include "engine/sdl/input_feed.h"

namespace {

using eng::TouchPhase;
using eng::Vec2;
using eng::Vec3;
using eng::sdl::windowToScreen;

TEST(PointerMapping, WindowPixelsReachTheWorldThroughTheLetterbox) {
    eng::ComponentRegistry registry;
    eng::registerEngineComponents(registry);
    eng::Engine engine(registry);
    auto& o = engine.createObject("Main Camera");
    o.setPosition({0, 0, -10});
    auto& cam = o.addComponent<eng::Camera>();
    cam.orthographicSize = 3.6f;
    cam.aspect = 16.0f / 9; // half width 6.4

    // Window points count down from the top left, while screen and world count up from the bottom.
    // Each expected value includes the half pixel that leads to a pixel's centre: for the top
    // right case, y is 1000 - (218.25 + 0.5) = 781.25, which is 218.75 + 562.5, the picture's top
    // edge, so world y is 3.6. The bar case gives 900, or 400 above the middle, and 400 * 7.2 /
    // 562.5 = 5.12: points outside the picture are carried on in the same scale, not clamped.
    struct Case {
        const char* what;
        Vec2 window, windowSize, drawable;
        Vec3 world;
    } cases[] = {
        // 1000x1000: the picture is 1000 x 562.5, starting 218.75 pixels from the bottom.
        {"centre", {499.5f, 499.5f}, {1000, 1000}, {1000, 1000}, {0, 0, 0}},
        {"top right of the picture",
         {999.5f, 218.25f},
         {1000, 1000},
         {1000, 1000},
         {6.4f, 3.6f, 0}},
        {"in the bar above it", {499.5f, 99.5f}, {1000, 1000}, {1000, 1000}, {0, 5.12f, 0}},
        {"bottom left of a pillarboxed picture",
         {159.5f, 719.5f},
         {1600, 720},
         {1600, 720},
         {-6.4f, -3.6f, 0}},
        {"high-density display: drawable twice the window",
         {249.5f, 249.5f},
         {500, 500},
         {1000, 1000},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The half pixel counts in window units, before scaling to the drawable: in the
        // high-density case (249.5 + 0.5) * 2 = 500, the exact middle. Added after scaling it
        // would give 499.5.
        Vec2 screen = windowToScreen(c.window, c.windowSize, c.drawable);
        Vec3 w = cam.screenToWorld(screen, c.drawable);
        // In the 1000-pixel cases a pixel is 7.2 / 562.5 = 0.0128 units, so this tolerance catches
        // a mapping that is off by half a pixel. World z is not compared.
        EXPECT_NEAR(w.x, c.world.x, 1e-3);
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
    }
    // Touches come as fractions of the window with y downwards, so y = 1 is the bottom edge and no
    // half pixel is added: (0 - 500) * 7.2 / 562.5 = -6.4.
    Vec3 touch = cam.screenToWorld(eng::sdl::touchToScreen({0, 1}, {1000, 1000}), {1000, 1000});
    EXPECT_NEAR(touch.x, -6.4f, 1e-3); // bottom left corner of the window, in the lower bar
    EXPECT_NEAR(touch.y, -6.4f, 1e-3);
}

// Counts the pointer events the engine delivers to its object.
class Tappable : public eng::Component {
  public:
    int downs = 0, ups = 0;
    void onPointerDown() override { ++downs; }
    void onPointerUp() override { ++ups; }
};

// Drives the feed and the engine without a window: a test builds SDL events, hands them to the
// feed with send(), and frame() carries them into the engine. Tests that look at the input state
// between those two halves call apply() and runFrame() themselves.
class FeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::registerEngineComponents(registry);
        registry.add<Tappable>("Tappable");
        engine = std::make_unique<eng::Engine>(registry, eng::EngineConfig{0.02, 1, {1280, 720}});
        auto& cam = engine->createObject("Main Camera");
        cam.tag = "MainCamera";
        cam.setPosition({0, 0, -10});
        cam.addComponent<eng::Camera>().orthographicSize = 3.6f;
        // Window and drawable have the same size, so window points scale one to one. 720 pixels
        // show 2 * 3.6 units, which gives the 100 pixels a unit that windowAt() counts on; change
        // either number and windowAt() must follow.
        feed.setGeometry({1280, 720}, {1280, 720});
    }
    // A window point showing a world point (this camera: 100 pixels a unit, centred).
    static Vec2 windowAt(float x, float y) { return {640 + 100 * x, 360 - 100 * y}; }
    // SDL_Event is a union whose motion and button members are laid out differently, so the fields
    // filled in must be those of the event's type. Coordinates are cut to whole pixels, as SDL's
    // mouse events carry integers.
    static SDL_Event mouse(Uint32 type, Vec2 at, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which, e.motion.x = int(at.x), e.motion.y = int(at.y);
        } else {
            e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(at.x), e.button.y = int(at.y);
        }
        return e;
    }
    // The position is a fraction of the window from its top left, not pixels as for mouse().
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        return e;
    }
    void send(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events)
            feed.handle(e);
    }
    // One frame as the window runs it: input first, then the engine.
    void frame() {
        // The order matters: the engine's frame delivers what the feed has just written to its
        // input, so a press applied here reaches the components in the same frame.
        feed.apply(*engine);
        engine->runFrame(1.0 / 60, 1.0 / 60);
    }
    // The collider is what the pointer hits. At this scale it reaches 50 pixels to each side of
    // its centre.
    Tappable& button(Vec3 at) {
        auto& o = engine->createObject("Button");
        o.setPosition(at);
        o.addComponent<eng::BoxCollider>().size = {1, 1, 0.2f};
        return o.addComponent<Tappable>();
    }
    eng::Input& in() { return engine->input(); }

    eng::ComponentRegistry registry;
    // Declared after the registry it is made from, so it is destroyed before it.
    std::unique_ptr<eng::Engine> engine;
    eng::sdl::InputFeed feed;
};

TEST_F(FeedTest, ATapBetweenTwoFramesStillPressesAndReleases) {
    Tappable& b = button({2, 1, 0});
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(2, 1)), mouse(SDL_MOUSEBUTTONUP, windowAt(2, 1))});
    frame();
    EXPECT_EQ(b.downs, 1);
    // The release was already queued with the press, but it waits for the next frame; applied
    // together, the two would cancel out and the button would see nothing.
    EXPECT_EQ(b.ups, 0);
    frame();
    EXPECT_EQ(b.ups, 1);

    // Two quick taps: one change of the pointer a frame, none lost.
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(2, 1)), mouse(SDL_MOUSEBUTTONUP, windowAt(2, 1)),
          mouse(SDL_MOUSEBUTTONDOWN, windowAt(2, 1)), mouse(SDL_MOUSEBUTTONUP, windowAt(2, 1))});
    std::vector<bool> held;
    for (int i = 0; i < 5; ++i) {
        // Split from frame() to read the held state between the two halves. Four queued changes
        // take four frames, giving true, false, true, false, and the fifth frame finds nothing
        // left.
        feed.apply(*engine);
        held.push_back(in().pointerHeld());
        engine->runFrame(1.0 / 60, 1.0 / 60);
    }
    EXPECT_EQ(held, (std::vector<bool>{true, false, true, false, false}));
    // One tap from the first part and two from the second.
    EXPECT_EQ(b.downs, 3);
    EXPECT_EQ(b.ups, 3);
}

TEST_F(FeedTest, MousePositionIsInScreenPixelsFromTheBottomLeft) {
    // x is 99 + 0.5 and y is 720 - (19 + 0.5) = 700.5.
    send({mouse(SDL_MOUSEMOTION, {99, 19})});
    feed.apply(*engine);
    EXPECT_EQ(in().pointerPosition(), (Vec2{99.5f, 700.5f})); // the pixel's centre
    EXPECT_FALSE(in().pointerHeld());
    // A mouse copy of a touch is not a second press.
    send({mouse(SDL_MOUSEBUTTONDOWN, {10, 10}, SDL_TOUCH_MOUSEID)});
    frame();
    EXPECT_FALSE(in().pointerHeld());
}

TEST_F(FeedTest, TouchesAreThePointerWithoutMultiTouch) {
    in().multiTouchEnabled = false;
    send({finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f)});
    feed.apply(*engine);
    EXPECT_TRUE(in().pointerWentDown());
    EXPECT_EQ(in().pointerPosition(), (Vec2{320, 360})); // the first finger; the second is ignored
    engine->runFrame(1.0 / 60, 1.0 / 60);
    // The ignored finger moves first, so the feed has to tell fingers by id and not by their place
    // in the queue. Finger 7 ends at 0.5 * 1280 = 640 and 720 - 0.25 * 720 = 540.
    send({finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f)});
    feed.apply(*engine);
    EXPECT_EQ(in().pointerPosition(), (Vec2{640, 540}));
    engine->runFrame(1.0 / 60, 1.0 / 60);
    // Finger 8 is still down, yet the pointer goes up: it belongs to the finger that pressed first
    // and does not pass to the other in this frame.
    send({finger(SDL_FINGERUP, 7, 0.5f, 0.25f)});
    feed.apply(*engine);
    EXPECT_TRUE(in().pointerWentUp());
}

TEST_F(FeedTest, WithMultiTouchEveryFingerIsATouch) {
    in().multiTouchEnabled = true;
    // Lists the touches in the engine's own order, which the expectations below rely on. Call it
    // between apply() and runFrame(), while the phases are those of the current frame.
    auto phases = [&] {
        std::vector<std::pair<int, TouchPhase>> v;
        for (const eng::Touch& t : in().touches())
            v.push_back({t.fingerId, t.phase});
        return v;
    };
    using P = std::vector<std::pair<int, TouchPhase>>;
    send({finger(SDL_FINGERDOWN, 101, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 202, 0.75f, 0.5f)});
    feed.apply(*engine);
    // SDL's ids 101 and 202 become the small numbers 0 and 1.
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Began}, {1, TouchPhase::Began}}));
    EXPECT_EQ(in().touches()[1].position, (Vec2{960, 360}));
    EXPECT_TRUE(in().pointerHeld()) << "the first finger also drives the pointer";
    engine->runFrame(1.0 / 60, 1.0 / 60);

    send({finger(SDL_FINGERMOTION, 202, 0.8f, 0.5f), finger(SDL_FINGERUP, 101, 0.25f, 0.5f)});
    feed.apply(*engine);
    // A lifted finger stays in the list for the frame in which it ends. The order is that of the
    // touches, although the motion was sent before the release.
    EXPECT_EQ(phases(), (P{{0, TouchPhase::Ended}, {1, TouchPhase::Moved}}));
    engine->runFrame(1.0 / 60, 1.0 / 60);

    // A finger that comes and goes between frames begins now and ends on the next frame.
    send({finger(SDL_FINGERDOWN, 303, 0.5f, 0.5f), finger(SDL_FINGERUP, 303, 0.5f, 0.5f)});
    feed.apply(*engine);
    // Finger 303 gets number 0 again, free since 101 ended, but stands last in the list: a number
    // is not an index. Finger 202 sent no event, so it is stationary.
    EXPECT_EQ(phases(), (P{{1, TouchPhase::Stationary}, {0, TouchPhase::Began}}));
    engine->runFrame(1.0 / 60, 1.0 / 60);
    feed.apply(*engine);
    EXPECT_EQ(phases(), (P{{1, TouchPhase::Stationary}, {0, TouchPhase::Ended}}));
}

TEST_F(FeedTest, KeysGiveBackAndTheHorizontalAxis) {
    for (SDL_Scancode back : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        send({key(SDL_KEYDOWN, back)});
        feed.apply(*engine);
        EXPECT_TRUE(in().backPressed());
        engine->runFrame(1.0 / 60, 1.0 / 60);
        send({key(SDL_KEYUP, back)});
        feed.apply(*engine);
        EXPECT_FALSE(in().backPressed()) << "once a press";
        engine->runFrame(1.0 / 60, 1.0 / 60);
    }
    // The steps build on each other, since keys stay held from one to the next: right alone gives
    // 1, both together cancel to 0, and left alone gives -1 once right is let go.
    struct Step {
        SDL_Event event;
        float axis;
    } steps[] = {
        {key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), 1},
        {key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), 0},
        {key(SDL_KEYUP, SDL_SCANCODE_RIGHT), -1},
        {key(SDL_KEYUP, SDL_SCANCODE_LEFT), 0},
    };
    for (const Step& s : steps) {
        feed.handle(s.event);
        frame();
        EXPECT_EQ(in().axis("Horizontal"), s.axis);
    }
    // The feed only writes the axis when its keys change, so a script's axis stands.
    in().setAxis("Horizontal", 0.5f);
    frame();
    EXPECT_EQ(in().axis("Horizontal"), 0.5f);
}

TEST_F(FeedTest, JoystickTakesThePointerAndSetsTheAxis) {
    auto& o = engine->createObject("Stick");
    o.setPosition({-4, -2, 0});
    auto& stick = o.addComponent<eng::VirtualJoystick>();
    stick.radius = 1;
    Tappable& under = button({-4, -2, 0}); // under the joystick: must not be pressed through it
    Tappable& elsewhere = button({3, 0, 0});

    // The press lands on the joystick's centre and the drag goes half a unit right. With a radius
    // of 1 that is half tilt; the tolerance covers the half pixel, 0.005 units, that the feed
    // adds.
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(-4, -2)),
          mouse(SDL_MOUSEMOTION, windowAt(-3.5f, -2))});
    frame();
    EXPECT_NEAR(in().axis("Horizontal"), 0.5f, 0.02f);
    // The joystick has taken the press, so the rest of the game sees no pointer held.
    EXPECT_FALSE(in().pointerHeld());
    send({mouse(SDL_MOUSEMOTION, windowAt(-1, -1))});
    frame();
    // The drag is 3 right and 1 up of the centre, a length of 3.162. Shortened to the radius it
    // keeps its direction, so x is 3 / 3.162 = 0.95.
    EXPECT_NEAR(in().axis("Horizontal"), 0.95f, 0.02f) << "the knob stays within its radius";
    EXPECT_NEAR(stick.knob().x * stick.knob().x + stick.knob().y * stick.knob().y, 1, 0.02f);
    send({mouse(SDL_MOUSEBUTTONUP, windowAt(-1, -1))});
    frame();
    EXPECT_EQ(in().axis("Horizontal"), 0);
    EXPECT_EQ(stick.knob(), (Vec2{0, 0}));
    EXPECT_EQ(under.downs, 0);

    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(3, 0)), mouse(SDL_MOUSEBUTTONUP, windowAt(3, 0))});
    frame();
    // The second frame brings the release that was queued behind the press.
    frame();
    EXPECT_EQ(elsewhere.downs, 1);
    EXPECT_EQ(elsewhere.ups, 1);
    EXPECT_EQ(in().axis("Horizontal"), 0);

    // A joystick drawn at twice the size travels twice as far.
    o.setLocalScale({2, 2, 1});
    // Tilt is measured from the joystick's centre, not from where the press began: -5 is 1 left of
    // -4, and 1 / 2 gives -0.5, though the drag itself went right. The press at 1.5 from the
    // centre also counts only because the scale doubles the reach.
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(-5.5f, -2)),
          mouse(SDL_MOUSEMOTION, windowAt(-5, -2))});
    frame();
    EXPECT_NEAR(in().axis("Horizontal"), -0.5f, 0.02f);
}

// The joystick's range scales its knob, and the arrow keys give the same full tilt.
TEST_F(FeedTest, JoystickRangeScalesKnobAndKeysAlike) {
    auto& o = engine->createObject("Stick");
    o.setPosition({-4, -2, 0});
    auto& stick = o.addComponent<eng::VirtualJoystick>();
    stick.radius = 1;
    stick.range = 50;
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(-4, -2)),
          mouse(SDL_MOUSEMOTION, windowAt(-3.5f, -2))});
    frame();
    // Half tilt times the range: 0.5 * 50 = 25, with the tolerance scaled up likewise.
    EXPECT_NEAR(in().axis("Horizontal"), 25, 1);
    send({mouse(SDL_MOUSEBUTTONUP, windowAt(-3.5f, -2))});
    frame();
    EXPECT_EQ(in().axis("Horizontal"), 0);
    // This key stays down until near the end of the test, so the later steps run with both knob
    // and key in play.
    feed.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    frame();
    EXPECT_EQ(in().axis("Horizontal"), -50);
    // Held keys while the knob is let go: the axis goes back to the keys, in range.
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(-4, -2)),
          mouse(SDL_MOUSEMOTION, windowAt(-3.5f, -2))});
    frame();
    send({mouse(SDL_MOUSEBUTTONUP, windowAt(-3.5f, -2))});
    frame();
    EXPECT_EQ(in().axis("Horizontal"), -50);
    // A joystick switched off no longer scales the keys.
    o.setActive(false);
    // Both key changes go into one frame, which ends with right alone held and gives a plain 1
    // instead of 50.
    feed.handle(key(SDL_KEYUP, SDL_SCANCODE_LEFT));
    feed.handle(key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    frame();
    EXPECT_EQ(in().axis("Horizontal"), 1);
}

TEST_F(FeedTest, LosingFocusLetsGoOfWhatIsHeld) {
    Tappable& b = button({0, 0, 0});
    send({mouse(SDL_MOUSEBUTTONDOWN, windowAt(0, 0)), key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)});
    frame();
    EXPECT_EQ(in().axis("Horizontal"), -1);
    // No button or key release is sent here; the feed makes them up, and they reach the engine
    // with the next frame.
    feed.releaseAll();
    frame();
    EXPECT_EQ(b.ups, 1);
    EXPECT_EQ(in().axis("Horizontal"), 0);
    EXPECT_FALSE(feed.takeFullScreenToggle());
    send({key(SDL_KEYDOWN, SDL_SCANCODE_F11), key(SDL_KEYUP, SDL_SCANCODE_F11)});
    // Taking the request clears it, so one press of the key toggles once and its release adds
    // nothing. No frame is needed, as the request is kept in the feed and not in the engine's
    // input.
    EXPECT_TRUE(feed.takeFullScreenToggle());
    EXPECT_FALSE(feed.takeFullScreenToggle());
}

} // namespace
