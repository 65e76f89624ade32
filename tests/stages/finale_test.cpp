// The final show and the ride, driven through their real scene files and the shared prefabs;
// scripts/final.txt and scripts/ride.txt check their timing.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "core/ads_service.h"
#include "core/game_manager.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "stages/finale/final_obj.h"
#include "stages/finale/ride_final.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using core::GameManager;
using stages::finale::FinalObj;
using stages::finale::RideFinal;
using stagetest::Box;
using stagetest::ShownChildren;
using stagetest::SpriteBox;

using coretest::CountingAds;

// Build index 0 is named unlike any scene the game names, so only a load by index reaches it.
struct FinaleWorld : stagetest::StageWorld {
    FinaleWorld() {
        addScene("0Home", R"({"objects": [{"name": "Home0"}]})");
        addSceneFile("2Selection", "selection.json");
        addSceneFile("14Final", "final.json");
        addSceneFile("RideFinal", "ride.json");
        engine->onLoadRequested = [this](const std::string& name) { loads.push_back(name); };
    }
    std::vector<std::string> loads;
};

struct Choices {
    int car, colour, sticker, tyre;
};
void PrintTo(const Choices& c, std::ostream* os) {
    *os << "car " << c.car << " colour " << c.colour << " sticker " << c.sticker << " tyre "
        << c.tyre;
}

struct FinaleTest : ::testing::Test {
    std::unique_ptr<FinaleWorld> w;
    CountingAds ads;

    void SetUp() override {
        GameManager::Instance() = GameManager{};
        core::adsInstance() = &ads;
        FinalObj::fading = FinalObj::fadingNot = FinalObj::next = false;
        RideFinal::next = false;
        w = std::make_unique<FinaleWorld>();
    }
    void TearDown() override { core::adsInstance() = nullptr; }

    void choose(const Choices& c) {
        GameManager& gm = GameManager::Instance();
        gm.carNmbr = c.car, gm.Color = c.colour, gm.Sticker = c.sticker, gm.Tyre = c.tyre;
    }
    void start(const std::string& scene) {
        w->start(scene);
        w->frame();
    }
    GameObject& car(int i) { return w->get("Cars").child(i); }
    bool moving(const std::string& o) { return w->engine->tweens().running(w->get(o)); }
    bool panelIn(float x) {
        return !moving("NextBtn") && std::abs(w->get("NextBtn").position().x - x) < 1e-3f;
    }
    // Until the end buttons have come to rest.
    bool toTheEnd(const std::string& scene) {
        return w->until([&] { return panelIn(scene == "14Final" ? 14.15f : 8.5f); }, 60);
    }

    // The car as chosen: only it of the three, its colour at full opacity over its switched-off
    // body, its sticker, its tyres beside the stock ones, and the chosen children under that car.
    void expectDressed(const Choices& c) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(car(i).activeSelf(), i == c.car) << "car " << i;
        GameObject& body = car(c.car);
        EXPECT_FALSE(body.component<SpriteRenderer>().enabled());
        GameObject& colours = w->get("CarBodyColors");
        EXPECT_EQ(colours.parent(), &body);
        EXPECT_EQ(ShownChildren(colours), std::vector<int>{c.colour});
        EXPECT_FLOAT_EQ(core::Alpha(colours.child(c.colour)), 1);
        EXPECT_EQ(w->get("Stickers").parent(), &body);
        EXPECT_EQ(ShownChildren(w->get("Stickers")), std::vector<int>{c.sticker});
        GameObject& tyres = w->get("Tyres");
        EXPECT_EQ(tyres.parent(), &body);
        int stock = int(tyres.childCount()) - 1;
        EXPECT_EQ(ShownChildren(tyres),
                  (c.tyre == stock ? std::vector<int>{stock} : std::vector<int>{c.tyre, stock}));
    }
};

class EveryCar : public FinaleTest, public ::testing::WithParamInterface<Choices> {};

// From the show's start to the ride's end buttons, each car is dressed as chosen; in the ride
// nothing of it shows under the loading overlay.
TEST_P(EveryCar, TheShowAndTheRideDressTheCarAsChosen) {
    const Choices& c = GetParam();
    choose(c);
    start("14Final");
    expectDressed(c);
    ASSERT_TRUE(toTheEnd("14Final"));
    expectDressed(c);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    w->tap("Next");
    w->seconds(0.5);
    ASSERT_EQ(w->engine->sceneName(), "RideFinal");
    ASSERT_TRUE(w->until([&] { return w->count("in else") == 1; }, 5));
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(ads.banners, 1);
    expectDressed(c);
    ASSERT_TRUE(toTheEnd("RideFinal"));
    expectDressed(c);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

const Choices kChoices[] = {
    {0, 0, 0, 0}, {0, 2, 4, 3}, {1, 3, 2, 2}, {1, 1, 3, 0}, {2, 4, 1, 4}, {2, 0, 4, 5},
};
INSTANTIATE_TEST_SUITE_P(FinaleTest, EveryCar, ::testing::ValuesIn(kChoices));

TEST_F(FinaleTest, TheRideShowsNoCarUntilTheOverlayEnds) {
    choose({1, 2, 3, 1});
    start("RideFinal");
    GameObject& overlay = w->get("LoadingOverlay");
    ASSERT_TRUE(w->until([&] { return !overlay.activeSelf(); }, 5));
    // One frame earlier everything was still hidden; it all comes in the overlay's last frame.
    EXPECT_GT(w->count("progress bar working.."), 200);
    EXPECT_EQ(w->count("in else"), 1);
    expectDressed({1, 2, 3, 1});
    SetUp();
    choose({1, 2, 3, 1});
    start("RideFinal");
    w->seconds(3.5);
    EXPECT_TRUE(w->get("LoadingOverlay").activeSelf());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(car(i).activeSelf());
    EXPECT_FALSE(moving("Cars"));
}

// Each fade ends in the first frame after its value has crossed the bound: that frame writes no
// opacity and starts the next drive; the last opacity written may lie just past the bound.
// Home while the shine fades in or out leaves that flag raised: the next show still starts
// dark and waits for its car.
TEST_F(FinaleTest, AShowLeftWhileFadingStartsTheNextOneDark) {
    for (bool* left : {&FinalObj::fading, &FinalObj::fadingNot}) {
        SetUp();
        *left = true;
        choose({0, 0, 0, 0});
        start("14Final");
        w->seconds(2); // the car still drives in
        EXPECT_FLOAT_EQ(car(0).child(0).child(0).component<SpriteRenderer>().color.a, 0);
        EXPECT_LT(w->get("Cars").position().x, -14.64f);
    }
}

TEST_F(FinaleTest, FadesEndInTheFirstFramePastTheirBounds) {
    start("14Final");
    auto& show = w->get("FinalObj").component<FinalObj>();
    GameObject& gloss = car(0).child(0).child(0);
    ASSERT_TRUE(w->until([] { return FinalObj::fading; }, 3));

    ASSERT_TRUE(w->until([&] { return show.fadeOut >= 1; }, 6));
    EXPECT_FLOAT_EQ(core::Alpha(gloss), show.fadeOut);
    EXPECT_LT(show.fadeOut, 1 + 0.2f / 60 + 1e-4f);
    EXPECT_TRUE(FinalObj::fading);
    EXPECT_FALSE(moving("Cars"));
    w->frame();
    EXPECT_FALSE(FinalObj::fading);
    EXPECT_TRUE(moving("Cars"));
    EXPECT_FLOAT_EQ(core::Alpha(gloss), show.fadeOut);

    ASSERT_TRUE(w->until([] { return FinalObj::fadingNot; }, 12));
    ASSERT_TRUE(w->until([&] { return show.fadeTo <= 0; }, 6));
    EXPECT_FLOAT_EQ(core::Alpha(gloss), show.fadeTo);
    EXPECT_GT(show.fadeTo, -0.2f / 60 - 1e-4f);
    EXPECT_FALSE(moving("Cars"));
    w->frame();
    EXPECT_FALSE(FinalObj::fadingNot);
    EXPECT_TRUE(moving("Cars"));
    // Every fading sprite of the car went the same way.
    GameObject& group = car(0).child(0);
    for (size_t i = 0; i < group.childCount(); ++i)
        EXPECT_FLOAT_EQ(core::Alpha(group.child(int(i))), core::Alpha(gloss))
            << group.child(int(i)).name();
}

// The camera is taken up where it stands when the car has arrived and rides with "Cars" to the
// end of the scene, in the show and in the ride.
TEST_F(FinaleTest, TheCameraStaysAChildOfCars) {
    for (const char* scene : {"14Final", "RideFinal"}) {
        SCOPED_TRACE(scene);
        SetUp();
        start(scene);
        GameObject& camera = w->get("MainCamera");
        Vec3 before = camera.position();
        ASSERT_TRUE(w->until([&] { return camera.parent() != nullptr; }, 8));
        EXPECT_EQ(camera.parent(), &w->get("Cars"));
        EXPECT_NEAR(camera.position().x, before.x, 1e-4f);
        EXPECT_NEAR(camera.position().y, before.y, 1e-4f);
        Vec3 offset = camera.position() - w->get("Cars").position();
        ASSERT_TRUE(toTheEnd(scene));
        w->seconds(1);
        EXPECT_EQ(camera.parent(), &w->get("Cars"));
        Vec3 now = camera.position() - w->get("Cars").position();
        EXPECT_NEAR(now.x, offset.x, 1e-4f);
        EXPECT_NEAR(now.y, offset.y, 1e-4f);
    }
}

struct EndButton {
    const char* scene;
    const char* button;
    const char* loads; // nullptr: nothing happens
};
void PrintTo(const EndButton& b, std::ostream* os) {
    *os << b.scene << " " << b.button;
}

class EndButtons : public FinaleTest, public ::testing::WithParamInterface<EndButton> {};

// Home is build index 0 (here "0Home", a name nothing asks for), replay the selection, where the
// car starts again from 0 while the choices keep their values; rate does nothing.
TEST_P(EndButtons, LeadHomeToTheSelectionOrNowhere) {
    const EndButton& b = GetParam();
    GameManager& gm = GameManager::Instance();
    choose({2, 3, 1, 4});
    gm.TopL = 2, gm.FrontL = 1, gm.BackL = 3;
    start(b.scene);
    ASSERT_TRUE(toTheEnd(b.scene));
    w->loads.clear();
    const int hidden = ads.bannersHidden;
    w->tap(b.button);
    w->seconds(0.5); // the button grows and shrinks back before it sends
    // The banner does not follow the child home, over the splash.
    EXPECT_EQ(ads.bannersHidden - hidden, b.loads && std::string(b.loads) == "0Home" ? 1 : 0);
    if (!b.loads) {
        EXPECT_TRUE(w->loads.empty());
        EXPECT_EQ(w->engine->sceneName(), b.scene);
        return;
    }
    EXPECT_EQ(w->engine->sceneName(), b.loads);
    if (std::string(b.loads) == "2Selection") {
        EXPECT_EQ(gm.carNmbr, 0);
        EXPECT_EQ(gm.Color, 3);
        EXPECT_EQ(gm.Sticker, 1);
        EXPECT_EQ(gm.Tyre, 4);
        EXPECT_EQ(gm.TopL, 2);
        EXPECT_EQ(gm.FrontL, 1);
        EXPECT_EQ(gm.BackL, 3);
    }
}

const EndButton kEndButtons[] = {
    {"14Final", "Home", "0Home"},   {"14Final", "Replay", "2Selection"},
    {"14Final", "Rate", nullptr},   {"14Final", "Next", "RideFinal"},
    {"RideFinal", "Home", "0Home"}, {"RideFinal", "Replay", "2Selection"},
    {"RideFinal", "Rate", nullptr},
};
INSTANTIATE_TEST_SUITE_P(FinaleTest, EndButtons, ::testing::ValuesIn(kEndButtons));

// Come to rest, the end panel and its buttons are inside the picture, and in the ride, which
// shows the banner, below the banner's strip (0.8 high across the top).
TEST_F(FinaleTest, EndPanelsStayInThePictureAndBelowTheBanner) {
    for (const char* scene : {"14Final", "RideFinal"}) {
        SetUp();
        start(scene);
        ASSERT_TRUE(toTheEnd(scene)) << scene;
        const Vec3 camera = w->get("MainCamera").position();
        const float top = camera.y + 3.6f - (scene == std::string("RideFinal") ? 0.8f : 0);
        GameObject& panel = w->get("NextBtn");
        for (size_t i = 0; i < panel.childCount(); ++i) {
            GameObject& part = panel.child(int(i));
            Box b = SpriteBox(part);
            EXPECT_LE(b.top, top) << scene << " " << part.name();
            EXPECT_GE(b.bottom, camera.y - 3.6f) << scene << " " << part.name();
            EXPECT_LE(b.right, camera.x + 6.4f) << scene << " " << part.name();
        }
    }
}

// The show's trophies and balloons stand along the way: where the car passes one, the one
// nearer the child is drawn on top. Trophies stand in front on the stage, balloons are tied to
// the railing behind with only their strings behind the car; the car's wheels stand on the
// stage floor (from y -2, the back edge, down) with its shadow under them.
TEST_F(FinaleTest, TheShowsPropsAreDrawnInFrontOfTheCarOrClearOfIt) {
    choose({1, 0, 0, 0});
    start("14Final");
    GameObject& body = car(1);
    const Box carBox = SpriteBox(body);
    const int carOrder = body.component<SpriteRenderer>().sortingOrder;
    EXPECT_LT(carBox.bottom, -2.0f); // 1.35 below the centre: the tyres
    const Box shadow = SpriteBox(w->get("Shadow"));
    EXPECT_LT(shadow.bottom, carBox.bottom);
    EXPECT_GT(shadow.top, carBox.bottom);
    int trophies = 0, balloons = 0;
    GameObject& hall = w->get("Hall");
    for (size_t i = 0; i < hall.childCount(); ++i) {
        GameObject& prop = hall.child(int(i));
        const std::string& image = prop.component<SpriteRenderer>().image;
        const Box b = SpriteBox(prop);
        const int order = prop.component<SpriteRenderer>().sortingOrder;
        if (image == "finale_trophy") {
            ++trophies;
            EXPECT_GT(order, carOrder) << prop.name();
            EXPECT_LT(b.bottom, carBox.bottom) << prop.name() << ": nearer the child, lower down";
        } else if (image == "finale_balloons") {
            ++balloons;
            // The balloons themselves (the top 1.47 of the art) clear the car's roof.
            EXPECT_GT(b.top - 1.47f * (b.top - b.bottom) / 2.6f, carBox.top) << prop.name();
        }
    }
    EXPECT_GT(trophies, 0);
    EXPECT_GT(balloons, 0);
}

struct MissingChoice {
    const char* scene;
    int Choices::*field;
    const char* name;
};
void PrintTo(const MissingChoice& m, std::ostream* os) {
    *os << m.scene << " " << m.name;
}

class MissingChoices : public FinaleTest, public ::testing::WithParamInterface<MissingChoice> {};

// A choice number without a child ends the assembly there: what came before it is shown, the
// rest is not, and the car never drives in. In the ride the overlay stays up and its branch
// does not run again.
TEST_P(MissingChoices, EndTheAssemblyBeforeTheDriveIn) {
    const MissingChoice& m = GetParam();
    Choices c{1, 2, 3, 1};
    c.*m.field = 9;
    choose(c);
    start(m.scene);
    w->seconds(m.scene == std::string("RideFinal") ? 5 : 1);
    EXPECT_FALSE(w->errors.empty());
    EXPECT_TRUE(car(1).activeSelf());
    EXPECT_FALSE(moving("Cars"));
    w->seconds(2);
    EXPECT_FLOAT_EQ(w->get("Cars").localPosition().x,
                    m.scene == std::string("RideFinal") ? -18 : -26);
    GameObject& body = car(1);
    bool stickerShown = c.sticker != 9, colourShown = stickerShown && c.colour != 9;
    EXPECT_EQ(ShownChildren(body.child(3)),
              colourShown ? std::vector<int>{2} : std::vector<int>{}); // CarBodyColors
    EXPECT_EQ(body.component<SpriteRenderer>().enabled(), !colourShown);
    if (m.scene == std::string("14Final")) {
        EXPECT_FALSE(moving("Brushing"));
    } else {
        EXPECT_TRUE(w->get("LoadingOverlay").activeSelf());
        EXPECT_EQ(w->count("in else"), 1);
        int working = w->count("progress bar working..");
        w->seconds(1);
        EXPECT_EQ(w->count("progress bar working.."), working);
    }
}

const MissingChoice kMissing[] = {
    {"14Final", &Choices::sticker, "sticker"}, {"14Final", &Choices::colour, "colour"},
    {"14Final", &Choices::tyre, "tyre"},       {"RideFinal", &Choices::sticker, "sticker"},
    {"RideFinal", &Choices::colour, "colour"}, {"RideFinal", &Choices::tyre, "tyre"},
};
INSTANTIATE_TEST_SUITE_P(FinaleTest, MissingChoices, ::testing::ValuesIn(kMissing));

// Only the end buttons can be touched in the ride: taps all over the screen, all through the
// ride, change nothing of it.
TEST_F(FinaleTest, NothingInTheRideAnswersTouchesButTheEndAndHomeButtons) {
    std::vector<std::string> touchable;
    start("RideFinal");
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        if (o.findComponent<BoxCollider>()) touchable.push_back(o.path());
        for (auto& ch : o.children())
            collect(*ch);
    };
    for (auto& root : w->engine->roots())
        collect(*root);
    EXPECT_EQ(touchable, (std::vector<std::string>{"NextBtn/Home", "NextBtn/Replay", "NextBtn/Rate",
                                                   "HomeBtn"}));

    auto ride = [&](bool tapping) {
        SetUp();
        choose({0, 1, 1, 1});
        start("RideFinal");
        for (int i = 0; i < 690; ++i) { // to just before the end buttons come
            float x = -6 + float(i % 13), y = -3.2f + float(i % 7);
            Vec3 camera = w->get("MainCamera").position();
            w->pointer(tapping && i % 2 == 0, {camera.x + x, camera.y + y, 0});
            w->frame();
        }
        EXPECT_TRUE(w->loads.empty());
        EXPECT_TRUE(w->errors.empty()) << w->errors.front();
        return std::pair{w->get("Cars").position(), car(0).position()};
    };
    auto still = ride(false);
    auto touched = ride(true);
    EXPECT_FLOAT_EQ(touched.first.x, still.first.x);
    EXPECT_FLOAT_EQ(touched.second.y, still.second.y);
}

} // namespace
