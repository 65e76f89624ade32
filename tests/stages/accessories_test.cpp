// The accessory family on one fixture scene that has every object any member uses; the real
// scenes are played by scripts/accessories.txt and scripts/lights.txt.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game.h"
#include "core/actions.h"
#include "core/ads_service.h"
#include "core/game_manager.h"
#include "core/touch_button.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/accessories/members.h"
#include "stages/accessories/register.h"
#include "stages/dent/register.h"
#include "tests/stages/stage_world.h"

namespace {

using namespace eng;
using namespace stages::accessories;
using nlohmann::json;
namespace fs = std::filesystem;

// Order 2 suits the car parts; the board passes 20 and the bars' buttons 21, which sorts them
// above the car.
json sprite(int order = 2) {
    return {{"type", "SpriteRenderer"}, {"image", "white"}, {"sortingOrder", order}};
}
// Child i is named after the group plus i, so the number in the name is also its index:
// group("Stickers", 3) holds Stickers0 to Stickers2. The active flag goes to the children, not to
// the group, so a stage shows a part by switching on one child.
json group(const std::string& name, int n, bool active = false) {
    json g = {{"name", name}, {"children", json::array()}};
    for (int i = 0; i < n; ++i)
        g["children"].push_back(
            {{"name", name + std::to_string(i)}, {"active", active}, {"components", {sprite()}}});
    return g;
}
// Buttons count from 1 and children from 0, so child i - 1 carries ObjectNumber i. With n = 3 the
// buttons sit at x = -1, 0 and 1, and colliders 0.8 wide leave a gap of 0.2 between neighbours.
// The bar starts at y = -6, out of sight, with its buttons disabled; the stage has to slide it in
// and enable them.
json bar(const std::string& name, const std::string& message, int n) {
    json b = {{"name", name}, {"position", {0, -6, 0}}, {"children", json::array()}};
    for (int i = 1; i <= n; ++i)
        b["children"].push_back({{"name", name + std::to_string(i)},
                                 {"position", {i - 2.0, 0, 0}},
                                 {"components",
                                  {sprite(21),
                                   {{"type", "BoxCollider"}, {"size", {0.8, 0.8, 1}}},
                                   {{"type", "TouchButton"},
                                    {"enabled", false},
                                    {"targetObject", "Controller"},
                                    {"TouchUp", message},
                                    {"ObjectNumber", i}}}}});
    return b;
}

// Every member's objects: three cars with three colours, three of each accessory (four tyres,
// the last being the tyres the car arrives with), every bar with three buttons.
std::string fixture(const std::string& type, const std::string& message,
                    const std::string& second) {
    // The cars start far to the left, so a stage has to bring them in before arrived() and the
    // check of x = -0.06 can both hold.
    json cars = {{"name", "Cars"}, {"position", {-12, -0.65, 0}}, {"children", json::array()}};
    for (int c = 1; c <= 3; ++c) {
        // The colour group must stay the car's first child, since the tests read it as child(0).
        // Its name repeats in all three cars; looking it up by name works because just the chosen
        // car is active.
        json car = {{"name", "car" + std::to_string(c)},
                    {"active", false},
                    {"components", {sprite()}},
                    {"children", {group("CarBodyColors", 3)}}};
        // The colours start fully transparent, so the later check for an alpha of 1 proves that
        // the stage raised it.
        for (auto& colour : car["children"][0]["children"])
            colour["components"][0]["color"] = {1, 1, 1, 0};
        cars["children"].push_back(car);
    }
    // The part groups follow the three cars under the same parent: they travel with the cars, and
    // indices 0 to 2 still mean cars, which car() relies on.
    for (const char* g : {"Stickers", "TopLights", "FrontsLight", "BackLights", "Bumpers"})
        cars["children"].push_back(group(g, 3));
    json tyres = group("Tyres", 4);
    tyres["children"][3]["active"] = true;
    cars["children"].push_back(tyres);

    json objects = json::array();
    objects.push_back({{"prefab", "camera"}});
    // The bars, the board and the next button name this object as their target, so whichever
    // member type is under test receives their messages.
    objects.push_back({{"name", "Controller"},
                       {"components",
                        {{{"type", type},
                          {"Obj", "LoadingOverlay"},
                          {"bar", "LoadingOverlay/Bar"},
                          {"Board", "Board"}}}}});
    objects.push_back(cars);
    for (const char* b : {"StickersBar", "TyresBar", "TopBar", "BumperBar", "FrontBar"})
        objects.push_back(bar(b, message, 3));
    objects.push_back(bar("BackBar", second, 3));
    // The board's button starts disabled; a member that uses the board must enable it before a tap
    // can send BoardClick.
    objects.push_back({{"name", "Board"},
                       {"position", {-5, 2, 0}},
                       {"components",
                        {sprite(20),
                         {{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
                         {{"type", "TouchButton"},
                          {"enabled", false},
                          {"targetObject", "Controller"},
                          {"TouchUp", "BoardClick"}}}}});
    objects.push_back(
        {{"name", "Indicators"}, {"children", {{{"name", "Hint"}, {"components", {sprite()}}}}}});
    objects.push_back(
        {{"prefab", "next_button"},
         {"components", {{{"type", "TouchButton"}, {"targetObject", "Controller"}}}}});
    objects.push_back({{"prefab", "final_particles"}});
    objects.push_back({{"prefab", "task_sounds"}});
    objects.push_back(
        {{"name", "ParSound"}, {"components", {{{"type", "SoundSource"}, {"clip", "celebrate"}}}}});
    objects.push_back(
        {{"name", "CarSound"},
         {"components", {{{"type", "SoundSource"}, {"clip", "car"}, {"loop", true}}}}});
    // The overlay starts inactive, so finding it after the start means that the member switched it
    // on.
    objects.push_back({{"prefab", "loading_overlay"}, {"active", false}});
    return json{{"objects", objects}}.dump();
}

// One row holds what sets a member apart, so a single test can play them all. A new member needs a
// row here and objects in the fixture that match its names.
struct Member {
    const char* type;
    const char* message; // the (first) choice message
    const char* scene;   // OnNextBtn loads
    // In order: the overlay is up after the start, the car's own renderer is off, the bar waits
    // for a tap on the board, and the hint goes away when the bar comes.
    bool overlay, rendererOff, board, hintOffOnBar;
    const char* bar;
    float barY;
    // True where the bar's third button stays disabled after the bar has come to rest.
    bool lastOff;
    const char* parent; // child i - 1 shown
    // Null when the row has no stored choice to check, as for BumperObj; test it before use.
    int32_t core::GameManager::*field;
    float outY;                                     // the bar after the choice; 0: it stays
    std::vector<std::pair<const char*, int>> shown; // earlier choices: parent, child
};
// Makes a failing case print its type name instead of the raw bytes of the row.
void PrintTo(const Member& m, std::ostream* os) {
    *os << m.type;
}

using GM = core::GameManager;
// Earlier choices in every test: car 2, colour 2, sticker 1, top light 2, front 1, back 0.
const Member kMembers[] = {
    {"StickersObj",
     "StickersClick",
     "12Tyres",
     true,
     true,
     false,
     true,
     "StickersBar",
     -2.49f,
     false,
     "Stickers",
     &GM::Sticker,
     0,
     {}},
    {"TyresObj",
     "StickersClick",
     "14Final",
     false,
     true,
     false,
     false,
     "TyresBar",
     -0.49f,
     true,
     "Tyres",
     &GM::Tyre,
     0,
     {{"Stickers", 1}}},
    {"TopLightObj",
     "TopLightClick",
     "11Stickers",
     false,
     false,
     true,
     true,
     "TopBar",
     -2.49f,
     false,
     "TopLights",
     &GM::TopL,
     -4.43f,
     {{"BackLights", 0}, {"FrontsLight", 1}}},
    {"BumperObj",
     "StickersClick",
     "14Final",
     false,
     false,
     true,
     true,
     "BumperBar",
     -2.41f,
     false,
     "Bumpers",
     nullptr,
     -4.43f,
     {{"BackLights", 0}, {"FrontsLight", 1}, {"TopLights", 2}, {"Stickers", 1}}},
};

// The world is held by pointer so that Load can build a fresh one, even twice within a test.
struct AccessoryTest : ::testing::Test {
    std::unique_ptr<stagetest::StageWorld> w;

    // `second`: the back-light bar's message (the lights' second step); the others never use it.
    void Load(const std::string& type, const std::string& message, std::string second = {}) {
        // With no second message, the back-light bar sends the same one as the other bars.
        if (second.empty()) second = message;
        // The game manager, the ads pointer and the next flags are shared by the whole process and
        // outlive a world. They are set before the scene starts, because the stage dresses the car
        // from these choices and an earlier test may have changed them.
        core::GameManager::Instance() = core::GameManager{};
        core::GameManager& gm = core::GameManager::Instance();
        // These are indices from 0: carNmbr 1 picks the second car, and Color 2 picks its third
        // colour.
        gm.carNmbr = 1, gm.Color = 2, gm.Sticker = 1, gm.TopL = 2, gm.FrontL = 1, gm.BackL = 0;
        core::adsInstance() = nullptr;
        StickersObj::next = TyresObj::next = TopLightObj::next = BumperObj::next =
            FrontsLightObj::next = false;
        w = std::make_unique<stagetest::StageWorld>();
        w->addScene("Accessory", fixture(type, message, second));
        // Empty scenes are enough here, as the tests look just at the name of the scene that was
        // loaded.
        for (const char* s : {"12Tyres", "14Final", "11Stickers", "10TopLight"})
            w->addScene(s, R"({"objects": []})");
        w->start("Accessory");
        w->frame();
    }

    // Index 1 matches the carNmbr that Load stores; change both together.
    GameObject& car() { return w->get("Cars").child(1); }
    bool enabled(const std::string& o) {
        return w->get(o).component<core::TouchButton>().enabled();
    }
    // Here i is the child index, so buttonOn(bar, 0) asks about the button whose ObjectNumber is
    // 1.
    bool buttonOn(const std::string& bar, int i) {
        return w->get(bar).child(i).component<core::TouchButton>().enabled();
    }
    bool shown(const std::string& parent, int i) { return w->get(parent).child(i).activeSelf(); }
    std::vector<int> shownOf(const std::string& parent) {
        return stagetest::ShownChildren(w->get(parent));
    }
    // Sends the message straight to the controller, without a tap. A test can thus choose before
    // the bar is in, or send a number that has no button.
    void choose(const std::string& message, int n) {
        w->engine->sendMessage(w->get("Controller"), message, MessageArg::of(n), "test");
    }
    bool nextAt(float x, float y) {
        Vec3 p = w->get("NextBtn").localPosition();
        return std::abs(p.x - x) < 1e-3f && std::abs(p.y - y) < 1e-3f;
    }
    // Also true before a slide has begun, so callers check the position as well.
    bool arrived() { return !w->engine->tweens().running(w->get("Cars")); }
    // The next button has sprung in and come to rest at (x, y).
    bool settledAt(float x, float y) {
        // Both halves are needed: a button still springing may pass through the spot, and one that
        // has not set off has no tween running either.
        return !w->engine->tweens().running(w->get("NextBtn")) && nextAt(x, y);
    }
};

// Joins the Load helpers of the fixture with the table row as parameter.
class Members : public AccessoryTest, public ::testing::WithParamInterface<Member> {};

// Dressed at start, the bar in (by itself or from the board), a choice shown and stored, the
// next button to the member's spot, and on to the member's next scene.
TEST_P(Members, RunTheirOwnValues) {
    const Member& m = GetParam();
    Load(m.type, m.message);
    EXPECT_TRUE(car().activeSelf());
    EXPECT_TRUE(car().child(0).child(2).activeSelf());
    EXPECT_FLOAT_EQ(core::Alpha(car().child(0).child(2)), 1);
    EXPECT_EQ(shownOf("CarBodyColors"), std::vector<int>{2});
    EXPECT_EQ(car().component<SpriteRenderer>().enabled(), !m.rendererOff);
    EXPECT_EQ(w->engine->find("LoadingOverlay") != nullptr, m.overlay);
    for (auto [parent, i] : m.shown)
        EXPECT_EQ(shownOf(parent), std::vector<int>{i}) << parent;
    // Load stores sticker 1, yet a member without earlier choices to show must leave the stickers
    // hidden at the start.
    if (m.shown.empty()) {
        EXPECT_TRUE(shownOf("Stickers").empty());
    }

    ASSERT_TRUE(w->until([&] { return arrived(); }, 5));
    EXPECT_NEAR(w->get("Cars").localPosition().x, -0.06f, 1e-4f);
    w->frames(2);
    if (m.board) {
        // The board waits for the child: the hint points at it and nothing else moves.
        EXPECT_TRUE(shown("Indicators", 0));
        EXPECT_TRUE(enabled("Board"));
        // A full second without the bar moving shows that it waits for the tap and not for a
        // timer.
        w->seconds(1);
        EXPECT_FLOAT_EQ(w->get(m.bar).localPosition().y, -6);
        w->tap("Board");
        ASSERT_TRUE(w->until([&] { return !enabled("Board"); }, 1));
        EXPECT_FALSE(w->get("Board").component<BoxCollider>().enabled());
    }
    w->frames(3);
    EXPECT_EQ(shown("Indicators", 0), !m.hintOffOnBar);
    w->frames(8); // 0.2 s into the bar's slide: its buttons are not pressable yet
    EXPECT_FALSE(buttonOn(m.bar, 0));
    w->seconds(1.5);
    EXPECT_NEAR(w->get(m.bar).localPosition().y, m.barY, 1e-3f);
    GameObject& bar = w->get(m.bar);
    EXPECT_TRUE(bar.child(0).component<core::TouchButton>().enabled());
    EXPECT_TRUE(bar.child(1).component<core::TouchButton>().enabled());
    EXPECT_EQ(bar.child(2).component<core::TouchButton>().enabled(), !m.lastOff);
    EXPECT_TRUE(nextAt(8.5f, core::kNextY));

    // Button 2 sends ObjectNumber 2, which shows child 1 and stores 1.
    w->tap(bar.child(1).position()); // button 2
    ASSERT_TRUE(w->until([&] { return shown(m.parent, 1); }, 1));
    std::vector<int> expected{1};
    if (std::string(m.parent) == "Tyres") expected.push_back(3); // the car's own tyres stay
    EXPECT_EQ(shownOf(m.parent), expected);
    if (m.field) {
        EXPECT_EQ(core::GameManager::Instance().*m.field, 1);
    }
    ASSERT_TRUE(w->until([&] { return settledAt(core::kNextX, core::kNextY); }, 3));
    // An outY of 0 means the bar stays, so StickersObj is expected at -2.49 still, while
    // TopLightObj's bar must have moved down to -4.43.
    EXPECT_NEAR(bar.localPosition().y, m.outY ? m.outY : m.barY, 1e-3f);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();

    w->tap("NextBtn");
    EXPECT_TRUE(w->until([&] { return w->engine->sceneName() == m.scene; }, 1));
}

INSTANTIATE_TEST_SUITE_P(Accessories, Members, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(AccessoryTest, ChoosingAgainReplacesTheChoiceAndBringsTheNextButtonAgain) {
    Load("StickersObj", "StickersClick");
    choose("StickersClick", 2);
    ASSERT_TRUE(w->until([&] { return settledAt(core::kNextX, core::kNextY); }, 3));
    // Puts the button back out of sight by hand; otherwise the last check would pass on the first
    // choice's arrival.
    w->get("NextBtn").setLocalPosition({8.5f, core::kNextY, 0});
    size_t plays = w->engine->sound().history.size();
    choose("StickersClick", 3);
    w->frames(1);
    EXPECT_EQ(shownOf("Stickers"), std::vector<int>{2});
    EXPECT_EQ(core::GameManager::Instance().Sticker, 2);
    EXPECT_GT(w->engine->sound().history.size(), plays);
    EXPECT_TRUE(w->until([&] { return settledAt(core::kNextX, core::kNextY); }, 3));
}

// A number without a child ends the choice right after the reset: nothing shown or stored, and
// no next button; a stage whose choice is never made never shows it either.
TEST_F(AccessoryTest, ChoiceWithoutAChildEndsAfterTheReset) {
    Load("StickersObj", "StickersClick");
    choose("StickersClick", 1);
    w->frames(1);
    ASSERT_EQ(shownOf("Stickers"), std::vector<int>{0});
    ASSERT_TRUE(w->until([&] { return settledAt(core::kNextX, core::kNextY); }, 3));
    w->get("NextBtn").setLocalPosition({8.5f, core::kNextY, 0});
    choose("StickersClick", 4);
    w->seconds(2);
    EXPECT_TRUE(shownOf("Stickers").empty());
    // The 0 comes from the first choice, button 1; number 4 would have stored 3.
    EXPECT_EQ(core::GameManager::Instance().Sticker, 0);
    EXPECT_TRUE(nextAt(8.5f, core::kNextY));
    EXPECT_EQ(w->errors.size(), 1u);

    Load("TyresObj", "StickersClick");
    w->seconds(20);
    EXPECT_TRUE(nextAt(8.5f, core::kNextY));
    EXPECT_EQ(core::GameManager::Instance().Tyre, 0);
}

// A front light brings the back-light bar and no next button; a back light brings it.
TEST_F(AccessoryTest, LightsChooseFrontThenBack) {
    Load("FrontsLightObj", "FrontLightClick", "BackLightClick");
    EXPECT_EQ(shownOf("CarBodyColors"), std::vector<int>{2});
    EXPECT_TRUE(car().component<SpriteRenderer>().enabled());
    EXPECT_TRUE(shownOf("FrontsLight").empty()); // earlier lights are not shown here
    ASSERT_TRUE(w->until([&] { return arrived(); }, 5));
    w->frames(2);
    w->tap("Board");
    w->seconds(2);
    EXPECT_NEAR(w->get("FrontBar").localPosition().y, -2.49f, 1e-3f);
    EXPECT_FALSE(buttonOn("BackBar", 0));

    // The third front button: its ObjectNumber 3 must replace the stored 1 with 2.
    w->tap(w->get("FrontBar").child(2).position());
    w->seconds(2);
    EXPECT_EQ(shownOf("FrontsLight"), std::vector<int>{2});
    EXPECT_EQ(core::GameManager::Instance().FrontL, 2);
    EXPECT_NEAR(w->get("FrontBar").localPosition().y, -4.43f, 1e-3f);
    EXPECT_NEAR(w->get("BackBar").localPosition().y, -2.49f, 1e-3f);
    EXPECT_TRUE(buttonOn("BackBar", 2));
    EXPECT_TRUE(buttonOn("FrontBar", 0)); // still enabled, out of sight
    EXPECT_TRUE(nextAt(8.5f, core::kNextY));

    w->tap(w->get("BackBar").child(0).position());
    ASSERT_TRUE(w->until([&] { return settledAt(core::kNextX, core::kNextY); }, 3));
    EXPECT_EQ(shownOf("BackLights"), std::vector<int>{0});
    EXPECT_EQ(core::GameManager::Instance().BackL, 0);
    EXPECT_NEAR(w->get("BackBar").localPosition().y, -4.43f, 1e-3f);
    EXPECT_TRUE(w->errors.empty()) << w->errors.front();
}

// The real scenes: a choice bar come to rest (its y from the member table) lies on screen with
// all its buttons on it, and one that runs under the car leaves the car's wheels in sight.
struct RealBar {
    const char* file;
    const char* bar;
    float y;
    bool underTheCar;
};
void PrintTo(const RealBar& b, std::ostream* os) {
    *os << b.file << " " << b.bar;
}
class ChoiceBars : public ::testing::TestWithParam<RealBar> {};

TEST_P(ChoiceBars, LieOnScreenWithTheirButtonsAndClearOfTheWheels) {
    const RealBar& b = GetParam();
    core::GameManager::Instance() = core::GameManager{};
    core::adsInstance() = nullptr;
    stagetest::StageWorld w;
    w.addSceneFile("Accessory", b.file);
    w.start("Accessory");
    w.frame();
    GameObject& bar = w.get(b.bar);
    Vec3 at = bar.localPosition();
    // The bar is put at its resting height by hand, so this checks the layout of the scene file
    // and not the slide. The box must be measured after the move.
    bar.setLocalPosition({at.x, b.y, at.z});
    const stagetest::Box box = stagetest::SpriteBox(bar);
    const float hair = 0.01f;
    // The visible area runs from -6.4 to 6.4 across and from -3.6 to 3.6 up, with a hair of 0.01
    // for rounding.
    EXPECT_GE(box.bottom, -3.6f - hair);
    EXPECT_LE(box.top, 3.6f + hair);
    EXPECT_GE(box.left, -6.4f - hair);
    EXPECT_LE(box.right, 6.4f + hair);
    for (size_t i = 0; i < bar.childCount(); ++i) {
        const stagetest::Box button = stagetest::SpriteBox(bar.child(int(i)));
        EXPECT_GE(button.bottom, box.bottom) << bar.child(int(i)).name();
        EXPECT_LE(button.top, box.top) << bar.child(int(i)).name();
    }
    if (b.underTheCar) {
        const stagetest::Box wheel = stagetest::SpriteBox(w.get("Stock").child(0));
        EXPECT_LE(box.top, wheel.bottom + hair);
    }
}

// The heights repeat those in kMembers and in the lights test; when a bar's resting place changes,
// change both.
INSTANTIATE_TEST_SUITE_P(RealScenes, ChoiceBars,
                         ::testing::Values(RealBar{"stickers.json", "StickersBar", -2.49f, true},
                                           RealBar{"tyres_shop.json", "TyresBar", -0.49f, false},
                                           RealBar{"top_light.json", "TopBar", -2.49f, true},
                                           RealBar{"bumpers.json", "BumperBar", -2.41f, true},
                                           RealBar{"lights.json", "FrontBar", -2.49f, true},
                                           RealBar{"lights.json", "BackBar", -2.49f, true}));

} // namespace
