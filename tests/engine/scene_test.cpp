// Scenes as data: the fixture scenes, prefab overrides, load errors and scene changes.
#include "engine/scene_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "tests/engine/test_world.h"

#ifndef CARCARE_TEST_DIR
// This fallback applies when the build does not define the macro. It is a relative path, so the
// fixtures are then found only if the tests run from the directory that holds "tests".
#define CARCARE_TEST_DIR "tests"
#endif

namespace {

using eng::GameObject;
using enginetest::journalCount;
using enginetest::Recorder;
using enginetest::World;

const std::string kFixtures = std::string(CARCARE_TEST_DIR) + "/fixtures/engine";

// GoogleTest builds a new fixture object for each TEST_F, so every test here has its own World and
// library and begins with Garage already started. A test may therefore load, destroy or keep
// objects without resetting anything for the next one.
class Scenes : public ::testing::Test {
  protected:
    World w;
    std::shared_ptr<eng::SceneLibrary> lib =
        eng::SceneLibrary::fromDirectory(kFixtures + "/scenes");
    // The library is handed over before the start because startScene takes just a name and needs
    // the library to find the scene behind it.
    void SetUp() override {
        w.e().setScenes(lib);
        w.e().startScene("Garage");
    }
    // Walks the tree one name at a time: "Car/Wheel" looks for "Car" among the roots, then for
    // "Wheel" among that object's children. With siblings of the same name the first one wins. A
    // missing step throws with the whole path, so the test fails there instead of going on with a
    // wrong object. The path must hold at least one name, since the result is dereferenced after
    // the loop.
    GameObject& at(const std::string& path) {
        GameObject* o = nullptr;
        std::stringstream ss(path);
        for (std::string part; std::getline(ss, part, '/');) {
            const auto& list = o ? o->children() : w.e().roots();
            auto it =
                std::find_if(list.begin(), list.end(), [&](auto& c) { return c->name() == part; });
            if (it == list.end()) throw eng::LookupError("no " + path);
            o = it->get();
        }
        return *o;
    }
    // Gives the names of the direct children in their stored order, so comparing the result with a
    // list checks order and completeness together.
    std::vector<std::string> childNames(const GameObject& o) {
        std::vector<std::string> names;
        for (auto& c : o.children())
            names.push_back(c->name());
        return names;
    }
};

// The position in the list is the index of the scene: Garage is 0 and Wash is 1. Later tests rely
// on this when they load scene 1, or scene 7, which does not exist.
TEST_F(Scenes, TheBuildListComesInOrder) {
    EXPECT_EQ(lib->buildList(), (std::vector<std::string>{"Garage", "Wash"}));
    EXPECT_EQ(lib->nameAt(1), "Wash");
    EXPECT_EQ(lib->indexOf("Garage"), 0);
    EXPECT_EQ(w.e().sceneName(), "Garage");
}

TEST_F(Scenes, APrefabInstanceMergesComponentsByTypeAndChildrenByName) {
    GameObject& car = at("Car");
    EXPECT_EQ(car.tag, "Vehicle");
    EXPECT_FLOAT_EQ(car.position().x, 3);
    auto& rec = car.component<Recorder>();
    EXPECT_EQ(rec.number, 5);    // overridden
    EXPECT_EQ(rec.label, "car"); // kept from the prefab
    EXPECT_EQ(rec.numbers, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(car.component<eng::BoxCollider>().size.x, 2);
    // Counted over all components, because component<Recorder>() hands back one Recorder and would
    // not show a second. Had the override been added beside the prefab's component instead of
    // merged, the count would be 2.
    int recorders = 0;
    for (auto& c : car.components())
        recorders += c->typeName() == "Recorder";
    EXPECT_EQ(recorders, 1);

    // The order counts as well as the names: a merged child must not move, and a child must not
    // show up twice, once from the prefab and once from the override.
    EXPECT_EQ(childNames(car), (std::vector<std::string>{"Wheel", "Roof", "Sticker"}));
    EXPECT_FLOAT_EQ(at("Car/Wheel").localPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(at("Car/Wheel").localPosition().y, -0.5f);
    auto& wheel = at("Car/Wheel").component<Recorder>(); // merged one level down as well
    EXPECT_EQ(wheel.label, "wheel");
    EXPECT_EQ(wheel.number, 9);
    EXPECT_EQ(at("Car/Wheel").components().size(), 1u);
    EXPECT_FLOAT_EQ(at("Car/Roof").localPosition().y, 1);
}

TEST_F(Scenes, ReferencesByPathAreResolvedAndInactiveObjectsStayAsleep) {
    auto& board = at("Board").component<Recorder>();
    // Addresses are compared, so the reference must lead to the very wheel in the tree and not to
    // another object with equal values.
    EXPECT_EQ(board.target.get(), &at("Car/Wheel"));
    EXPECT_EQ(board.camera.get(), at("Main Camera").findComponent<eng::Camera>());
    EXPECT_EQ(w.e().mainCamera(), board.camera.get());
    // Hidden can be reached by its path, so it was built, yet its Recorder has written no
    // "created" entry, while the one on its active parent Board has written exactly one.
    EXPECT_FALSE(at("Board/Hidden").activeInHierarchy());
    EXPECT_EQ(journalCount("Hidden.created"), 0);
    EXPECT_EQ(journalCount("Board.created"), 1);
}

// Asks once by name and once by index, both outside the two-scene list. Each request must reach
// onLoadRequested and leave one error of its own, while Garage keeps running.
TEST_F(Scenes, LoadingASceneNotInTheBuildListLogsItsNameAndStays) {
    std::vector<std::string> requested;
    w.e().onLoadRequested = [&](const std::string& n) { requested.push_back(n); };
    w.e().loadScene("Carwash");
    w.e().loadScene(7);
    // loadScene takes effect as frames run, so the checks wait two frames; checked at once, they
    // would pass even if the change were still to come.
    w.frames(2);
    EXPECT_EQ(w.e().sceneName(), "Garage");
    EXPECT_NE(w.e().find("Board"), nullptr);
    // An ASSERT, because the next lines index into the list and must not run if it is shorter.
    ASSERT_EQ(w.errors.size(), 2u) << w.allErrors();
    EXPECT_NE(w.errors[0].find("Carwash"), std::string::npos) << w.errors[0];
    EXPECT_NE(w.errors[1].find("7"), std::string::npos) << w.errors[1];
    EXPECT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[0], "Carwash");
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsSurviveAndTheOthersGo) {
    // Wash refers to Keeper, so it cannot be built while Keeper is not kept.
    w.e().loadScene("Wash");
    // The load is tried during this frame and refused. The error has to name both the object that
    // could not be found and the scene file that refers to it, and Garage stays in place.
    w.frames(1);
    EXPECT_EQ(w.e().sceneName(), "Garage");
    ASSERT_EQ(w.errorsWith("Keeper"), 1) << w.allErrors();
    EXPECT_EQ(w.errorsWith("wash.json"), 1) << w.allErrors();
    EXPECT_EQ(journalCount("Bay.created"), 0);

    // Handles are taken instead of plain references because two of the three objects are destroyed
    // by the load. A handle can still be tested afterwards and gives false once its object is
    // gone, where a reference would dangle.
    eng::Handle<GameObject> keeper = at("Keeper"), car = at("Car"), wheel = at("Car/Wheel");
    keeper->keepAcrossLoads();
    // Started before the load on purpose: its last journal entry, checked at the end of the test,
    // can only come if the sequence is carried over with its object.
    w.e().sendMessage(*keeper, "Run", eng::MessageArg::none(), "test"); // a sequence that goes on
    w.e().loadScene(1);
    w.frames(1);
    EXPECT_EQ(w.e().sceneName(), "Wash");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(car);
    EXPECT_FALSE(wheel);
    EXPECT_EQ(journalCount("Car.onDestroy"), 1);
    EXPECT_EQ(journalCount("Keeper.onDestroy"), 0);
    // Wash's reference to Keeper is resolved to the object that came from Garage, which is why the
    // same load failed before keepAcrossLoads was called.
    EXPECT_EQ(at("Bay").component<Recorder>().target.get(), keeper.get());
    // The two roots are the kept Keeper and Bay from the new scene.
    EXPECT_EQ(w.e().roots().size(), 2u);
    EXPECT_EQ(w.e().find("Car"), nullptr);
    // What the destroyed objects had registered must go with them: the car's box collider leaves
    // the physics world, and the main camera becomes null instead of pointing at Garage's camera.
    EXPECT_EQ(w.e().physics().colliderCount(), 0u);
    EXPECT_EQ(w.e().mainCamera(), nullptr);
    // Enough frames for the sequence begun in Garage to finish. One "Run ends" entry shows that it
    // was neither stopped by the scene change nor started again.
    w.frames(30);
    EXPECT_EQ(journalCount("Keeper.Run ends"), 1);
}

TEST(SceneFiles, BadJsonNamesTheFile) {
    try {
        eng::SceneLibrary::fromDirectory(kFixtures + "/broken");
        ADD_FAILURE() << "a broken scene file was accepted";
    } catch (const eng::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

// Each row puts one mistake into a scene and loads it while a good scene is running. Two things
// are checked per row: the message names the file and every listed part, and the running scene is
// left exactly as it was.
TEST(SceneFiles, ABadSceneIsRefusedWithFileObjectPathAndFieldAndNothingOfItRuns) {
    struct Case {
        const char* what;
        std::string kid; // the JSON of Root's child "Kid", or of a whole root object
        std::vector<std::string> mentions;
    };
    // The text is pasted in as it stands, so it must be one complete JSON value; the row with 3
    // yields "children": [3]. Root itself is valid and carries a Recorder, so if any part of the
    // refused scene were started, the journal would show it.
    auto withKid = [](const std::string& kid) {
        return R"({"objects": [{"name": "Root", "components": [{"type": "Recorder"}], "children": [)" +
               kid + "]}]}";
    };
    // Rows list fragments and not whole messages, so wording may change as long as the place and
    // the cause stay named. List entries are counted from 0: in [1, "two"] the wrong one is entry
    // 1. The integer 4294967396 is 2^32 + 100, which cut down to 32 bits would pass as a harmless
    // 100.
    const Case kCases[] = {
        {"unknown type",
         R"({"name": "Kid", "components": [{"type": "Sponge"}]})",
         {"Root/Kid", "Sponge"}},
        {"unknown field",
         R"({"name": "Kid", "components": [{"type": "Recorder", "colour": 1}]})",
         {"Root/Kid", "Recorder", "colour"}},
        {"wrong field type",
         R"({"name": "Kid", "components": [{"type": "Recorder", "number": "five"}]})",
         {"Root/Kid", "Recorder.number", "integer"}},
        {"wrong entry in a list",
         R"({"name": "Kid", "components": [{"type": "Recorder", "numbers": [1, "two"]}]})",
         {"Root/Kid", "Recorder.numbers", "entry 1"}},
        {"unresolved reference",
         R"({"name": "Kid", "components": [{"type": "Recorder", "target": "Root/Nobody"}]})",
         {"Root/Kid", "Recorder.target", "Root/Nobody"}},
        {"reference without the component",
         R"({"name": "Kid", "components": [{"type": "Recorder", "camera": "Root"}]})",
         {"Root/Kid", "Recorder.camera", "\"Root\""}},
        {"unknown prefab", R"({"name": "Kid", "prefab": "ghost"})", {"Root/Kid", "ghost"}},
        {"unknown field in a prefab override",
         R"({"name": "Kid", "prefab": "wheel", "components": [{"type": "Recorder", "size": 2}]})",
         {"Root/Kid", "Recorder", "size"}},
        {"wrong position", R"({"name": "Kid", "position": "here"})", {"Root/Kid", "position"}},
        {"wrong active flag", R"({"name": "Kid", "active": 1})", {"Root/Kid", "active"}},
        {"unknown object key", R"({"name": "Kid", "colour": "red"})", {"Root/Kid", "colour"}},
        {"a name that is not text", R"({"name": 5})", {"Root", "name"}},
        {"an object that is not an object", R"(3)", {"Root"}},
        // Bounds: each a clear error naming the field, never a wrapped value or a stall.
        {"an integer past 32 bits",
         R"({"name": "Kid", "components": [{"type": "Recorder", "number": 4294967396}]})",
         {"Root/Kid", "Recorder.number", "32-bit"}},
        {"a number past a million",
         R"({"name": "Kid", "position": [1e308, 0]})",
         {"Root/Kid", "position", "1e6"}},
        {"an animator faster than any screen",
         R"({"name": "Kid", "components": [{"type": "SpriteRenderer"}, {"type": "SpriteAnimator", "frames": ["a"], "fps": 1e5}]})",
         {"Root/Kid", "SpriteAnimator", "fps"}},
        {"particles without end",
         R"({"name": "Kid", "components": [{"type": "ParticleEffect", "count": 2000000000}]})",
         {"Root/Kid", "ParticleEffect", "count"}},
        {"a text of ten thousand bytes",
         R"({"name": "Kid", "components": [{"type": "Recorder", "label": ")" +
             std::string(10000, 'x') + R"("}]})",
         {"Root/Kid", "Recorder.label", "4096"}},
        {"objects nested seventy deep",
         [] {
             // Built from the inside out: the innermost Kid is wrapped 70 times, giving 71 Kids
             // below Root and so 72 levels, past the bound of 64. The JSON nesting this makes
             // stays within the 200 levels allowed for a file, or addScene would refuse it first.
             std::string deep = R"({"name": "Kid"})";
             for (int i = 0; i < 70; ++i)
                 deep = R"({"name": "Kid", "children": [)" + deep + "]}";
             return deep;
         }(),
         {"Root/Kid/Kid", "deeper than 64"}},
    };
    for (const Case& c : kCases) {
        World w;
        auto lib = std::make_shared<eng::SceneLibrary>();
        // A valid scene with one Recorder, started first, so that there is something running for
        // the refused load to damage.
        lib->addScene("Start",
                      R"({"objects": [{"name": "Alive", "components": [{"type": "Recorder"}]}]})",
                      "start.json");
        lib->addPrefab("wheel", R"({"name": "Wheel", "components": [{"type": "Recorder"}]})");
        // This prefab and the next are faulty only once expanded. They are added outside the try
        // block, so adding them must not throw, and no row of this table refers to them.
        lib->addPrefab("hub",
                       R"({"name": "Hub", "children": [{"name": "Spoke", "prefab": "ghost"}]})");
        lib->addPrefab("loop",
                       R"({"name": "Loop", "children": [{"name": "Again", "prefab": "loop"}]})");
        // Also outside the try block: the text of each row is well-formed JSON, and its mistake
        // must come to light when the scene is started, not when it is added.
        lib->addScene("Bad", withKid(c.kid), "bad.json");
        w.e().setScenes(lib);
        w.e().startScene("Start");
        // Starting Alive has written to the journal. Once that is cleared, any entry found after
        // the refusal means that the bad scene ran something or that Alive was disturbed.
        enginetest::journal.clear();
        try {
            w.e().startScene("Bad");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const eng::SceneError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("bad.json"), std::string::npos) << c.what << ": " << m;
            for (auto& part : c.mentions)
                EXPECT_NE(m.find(part), std::string::npos) << c.what << ": " << part << " in " << m;
        } catch (const std::exception& e) {
            // Catching other exceptions here keeps the loop going, so one row with the wrong kind
            // of error does not hide the results of the rows after it.
            ADD_FAILURE() << c.what << ": not a scene error: " << e.what();
        }
        EXPECT_EQ(w.e().sceneName(), "Start") << c.what;
        EXPECT_EQ(w.e().roots().size(), 1u) << c.what;
        EXPECT_NE(w.e().find("Alive"), nullptr) << c.what;
        EXPECT_EQ(w.e().find("Root"), nullptr) << c.what;
        // The text after << is evaluated only when the check fails, which is when the journal has
        // an entry, so front() is not called on an empty one.
        EXPECT_TRUE(enginetest::journal.empty()) << c.what << ": " << enginetest::journal.front();
    }
}

// Nesting is bounded at 200 levels of lists and objects, wherever the brackets stand; brackets
// and escaped quotes inside texts are no nesting.
TEST(SceneFiles, NestingIsBoundedAtTwoHundredLevelsOutsideTexts) {
    // The outer object counts as one level and the lists make up the rest: nested(3) gives one
    // object around [[]]. Passing 200 therefore writes 199 pairs of brackets.
    auto nested = [](int levels) {
        return R"({"objects": [], "deep": )" + std::string(size_t(levels - 1), '[') +
               std::string(size_t(levels - 1), ']') + "}";
    };
    // Gives the message of the refusal, or an empty text if the scene was accepted. Depth is
    // judged in addScene already; no World is needed.
    auto refusal = [](const std::string& text) -> std::string {
        eng::SceneLibrary lib;
        try {
            lib.addScene("S", text, "s.json");
        } catch (const eng::SceneError& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(refusal(nested(199)), "");
    EXPECT_EQ(refusal(nested(200)), "");
    EXPECT_EQ(refusal(nested(201)), "s.json: nests lists and objects deeper than 200 levels");
    // The 300 brackets would break the bound if they were counted. The escaped quote must not end
    // the text early, and the escaped backslash at its very end must not be taken as escaping the
    // closing quote that follows.
    const std::string brackets = std::string(300, '[') + R"(\" {{{ \\)";
    EXPECT_EQ(refusal(R"({"objects": [], "text": ")" + brackets + R"("})"), "");
    // The same text without its closing quote, so it runs to the end of the file. The answer must
    // be a JSON error and not one about depth, because the brackets still stand inside a text.
    EXPECT_NE(
        refusal(R"({"objects": [], "text": ")" + brackets + R"(})").find("s.json: not valid JSON"),
        std::string::npos);
}

// An override's components merge into the prefab's own ones only: two of a type the prefab
// lacks are both added, the second never merged into the first.
TEST(SceneFiles, AnOverrideAddsComponentsThePrefabLacksOneByOne) {
    World w;
    auto lib = std::make_shared<eng::SceneLibrary>();
    lib->addPrefab("plain", R"({"name": "Plain", "components": [{"type": "Scripted"}]})");
    // The object has no name of its own and takes the prefab's. It lists two components of a type
    // that "plain" lacks and two of a type that "plain" has once.
    lib->addScene("S", R"({"objects": [{"prefab": "plain", "components": [
        {"type": "Recorder", "number": 1}, {"type": "Recorder", "label": "b"},
        {"type": "Scripted"}, {"type": "Scripted"}]}]})");
    w.e().setScenes(lib);
    w.e().startScene("S");
    // Each pair holds number and label. Two separate Recorders give {1, ""} and {0, "b"}, each
    // with the default for the field it leaves out; if the second had merged into the first, there
    // would be a single {1, "b"}.
    std::vector<std::pair<int, std::string>> recorders;
    int scripted = 0;
    for (auto& c : w.e().roots().at(0)->components()) {
        if (auto* r = dynamic_cast<Recorder*>(c.get())) recorders.emplace_back(r->number, r->label);
        scripted += c->typeName() == "Scripted";
    }
    EXPECT_EQ(recorders, (std::vector<std::pair<int, std::string>>{{1, ""}, {0, "b"}}));
    EXPECT_EQ(scripted, 2); // one merged into the prefab's, one added
}

// The start-up check builds nothing that stays and says what a load would say, word for word:
// these are the texts players' bug reports and the tests of the game quote.
TEST(SceneFiles, TheStartCheckAndALoadRefuseABadSceneInTheSameWords) {
    struct Case {
        std::string kid;  // Root's child, as in the table above
        std::string said; // after "bad.json: "
    };
    // Whole messages are compared here, so any change of wording shows. An object without a usable
    // name appears as "?", and one made from a prefab has the prefab's name in brackets behind its
    // own. The list of known fields is part of two texts, so a new field on Recorder changes both
    // rows. Of the two odd paths, "Root//Kid" finds nothing, while "Root/Kid/" does find Kid and
    // fails on the missing camera.
    const Case kCases[] = {
        {R"({"name": "Kid", "components": [{"type": "Sponge"}]})",
         R"(Root/Kid: unknown component type "Sponge")"},
        {R"({"name": "Kid", "components": [{"enabled": true}]})",
         R"(Root/Kid: a component needs a "type")"},
        {R"({"name": "Kid", "components": [7]})", R"(Root/Kid: a component needs a "type")"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "enabled": 1}]})",
         "Root/Kid: Recorder.enabled: expected true or false"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "colour": 1}]})",
         R"(Root/Kid: Recorder: unknown field "colour" (fields: camera, label, number, numbers, target))"},
        {R"({"name": "Kid", "components": [{"type": "Scripted", "colour": 1}]})",
         R"(Root/Kid: Scripted: unknown field "colour" (fields: none))"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "number": "five"}]})",
         "Root/Kid: Recorder.number: expected an integer"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "numbers": [1, "two"]}]})",
         "Root/Kid: Recorder.numbers: entry 1: expected an integer"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "target": 5}]})",
         "Root/Kid: Recorder.target: expected an object path (a string)"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "target": "Root/Nobody"}]})",
         R"(Root/Kid: Recorder.target: no object at path "Root/Nobody")"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "target": "Root//Kid"}]})",
         R"(Root/Kid: Recorder.target: no object at path "Root//Kid")"},
        {R"({"name": "Kid", "components": [{"type": "Recorder", "camera": "Root/Kid/"}]})",
         R"(Root/Kid: Recorder.camera: object "Root/Kid/" has no component of the needed type)"},
        {R"({"name": "Kid", "components": [{"type": "TextLabel", "align": "middle"}]})",
         R"(Root/Kid: TextLabel: align must be left, center or right, not "middle")"},
        {R"({"name": "Kid", "children": [{"name": "Deep", "components": [{"type": "TextLabel", "align": "up"}]}]})",
         R"(Root/Kid/Deep: TextLabel: align must be left, center or right, not "up")"},
        {R"({"name": "Kid", "prefab": "ghost"})", R"(Root/Kid: unknown prefab "ghost")"},
        {R"({"name": "Kid", "prefab": 3})", R"(Root/Kid: "prefab" must be a name)"},
        {R"({"name": "Kid", "prefab": "hub"})",
         R"(Root/Kid (prefab hub)/Spoke: unknown prefab "ghost")"},
        {R"({"name": "Kid", "children": [{"prefab": "loop"}]})",
         "Root/Kid/? (prefab loop)/Again: prefabs include each other in a loop (loop -> loop)"},
        {R"({"name": "Kid", "prefab": "wheel", "components": [{"type": "Recorder", "size": 2}]})",
         R"(Root/Kid (prefab wheel): Recorder: unknown field "size" (fields: camera, label, number, numbers, target))"},
        {R"({"name": "Kid", "prefab": "wheel", "tag": 4})",
         "Root/Kid (prefab wheel): tag: expected a string"},
        {R"({"name": "Kid", "position": "here"})", "Root/Kid: position: expected [x, y, z]"},
        {R"({"name": "Kid", "active": 1})", "Root/Kid: active: expected true or false"},
        {R"({"name": "Kid", "colour": "red"})", R"(Root/Kid: unknown key "colour")"},
        {R"({"name": "Kid", "components": {}})", R"(Root/Kid: "components" must be a list)"},
        {R"({"name": "Kid", "children": 1})", R"(Root/Kid: "children" must be a list)"},
        {R"({"name": 5})", R"(Root/?: "name" must be a string)"},
        {R"({"name": ""})", R"(Root/?: every object needs a "name")"},
        {R"({"tag": "x"})", R"(Root/?: every object needs a "name")"},
        {R"(3)", "Root/?: an object must be a JSON object"},
        {[] {
             // One child and 20000 more make 20001, which with Root and Kid comes to 20003
             // objects. The bound is passed among the children, so the path in the message ends in
             // "a".
             std::string kids = R"({"name": "a"})";
             for (int i = 0; i < 20000; ++i)
                 kids += R"(, {"name": "a"})";
             return R"({"name": "Kid", "children": [)" + kids + "]}";
         }(),
         "Root/Kid/a: the scene has more than 20000 objects once its prefabs are expanded"},
    };
    // Runs one row in a new World, through checkScene or through startScene, and gives the
    // message. An accepted scene gives an empty text, which matches no row because every expected
    // message starts with "bad.json: ".
    auto refusal = [](const std::string& kid, bool check) -> std::string {
        World w;
        auto lib = std::make_shared<eng::SceneLibrary>();
        lib->addScene("Start", R"({"objects": [{"name": "Alive"}]})", "start.json");
        lib->addPrefab("wheel", R"({"name": "Wheel", "components": [{"type": "Recorder"}]})");
        lib->addPrefab("hub",
                       R"({"name": "Hub", "children": [{"name": "Spoke", "prefab": "ghost"}]})");
        // Unlike in the table further up, hub and loop are used here: one fails inside a prefab's
        // child, the other by including itself.
        lib->addPrefab("loop",
                       R"({"name": "Loop", "children": [{"name": "Again", "prefab": "loop"}]})");
        lib->addScene(
            "Bad",
            R"({"objects": [{"name": "Root", "components": [{"type": "Recorder"}], "children": [)" +
                kid + "]}]}",
            "bad.json");
        w.e().setScenes(lib);
        w.e().startScene("Start");
        std::string said;
        try {
            check ? w.e().checkScene("Bad") : w.e().startScene("Bad");
        } catch (const eng::SceneError& e) {
            said = e.what();
        }
        // Holds for both ways: the one root left is Alive, so the check leaves no half-built
        // objects behind and neither does the refused load.
        EXPECT_EQ(w.e().roots().size(), 1u) << kid;
        EXPECT_EQ(w.e().find("Root"), nullptr) << kid;
        return said;
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(refusal(c.kid, true), "bad.json: " + c.said) << c.kid;
        EXPECT_EQ(refusal(c.kid, false), "bad.json: " + c.said) << c.kid;
    }
}

// Prefabs: a long chain that is no loop loads, a loop is named as one, and a fan-out that would
// build millions of objects is refused at once.
TEST(SceneFiles, PrefabChainsLoopsAndFanOutsAreToldApart) {
    // Adds prefabs p0 to p(levels - 1), each with the next as its only child. The last has no
    // child, or p0 again if a loop is wanted: three levels with a loop give p0 -> p1 -> p2 -> p0.
    // The scene S holds a single p0.
    auto chain = [](eng::SceneLibrary& lib, int levels, bool loop) {
        for (int i = 0; i < levels; ++i) {
            std::string next = i + 1 < levels ? R"(, "children": [{"prefab": "p)" +
                                                    std::to_string(i + 1) + R"("}])"
                               : loop ? R"(, "children": [{"prefab": "p0"}])"
                                      : "";
            lib.addPrefab("p" + std::to_string(i),
                          R"({"name": "L)" + std::to_string(i) + '"' + next + "}");
        }
        lib.addScene("S", R"({"objects": [{"prefab": "p0"}]})", "s.json");
    };
    auto load = [](const std::shared_ptr<eng::SceneLibrary>& lib) -> std::string {
        World w;
        w.e().setScenes(lib);
        try {
            w.e().startScene("S");
        } catch (const eng::SceneError& e) {
            return e.what();
        }
        return "";
    };
    auto straight = std::make_shared<eng::SceneLibrary>();
    // Seventeen different prefabs inside each other repeat no name, so depth alone must not be
    // mistaken for a loop.
    chain(*straight, 17, false);
    EXPECT_EQ(load(straight), "");
    auto looped = std::make_shared<eng::SceneLibrary>();
    chain(*looped, 3, true);
    // The message spells out the whole way round, beginning and ending with the prefab that came
    // up twice.
    EXPECT_NE(load(looped).find("loop (p0 -> p1 -> p2 -> p0)"), std::string::npos) << load(looped);

    auto fan = std::make_shared<eng::SceneLibrary>(); // 10 children a level, 7 levels: 10^7 objects
    // f0 to f6 each hold ten of the next prefab, and f7 is the leaf. Fully expanded that is 1 + 10
    // + 100 and so on up to 10^7, or 11111111 objects, from eight small prefabs; no single file
    // looks large, so the bound has to count objects during expansion.
    for (int i = 0; i < 7; ++i) {
        std::string kids;
        for (int k = 0; k < 10; ++k)
            kids +=
                std::string(k ? ", " : "") + R"({"prefab": "f)" + std::to_string(i + 1) + R"("})";
        fan->addPrefab("f" + std::to_string(i), R"({"name": "F", "children": [)" + kids + "]}");
    }
    fan->addPrefab("f7", R"({"name": "Leaf"})");
    fan->addScene("S", R"({"objects": [{"prefab": "f0"}]})", "s.json");
    const std::string m = load(fan);
    EXPECT_NE(m.find("s.json"), std::string::npos) << m;
    EXPECT_NE(m.find("more than 20000 objects"), std::string::npos) << m;
}

// Files that are no scene: each a scene error naming the file, read without blocking, that
// never repeats a file's bytes; the build list reaches nothing outside the scenes folder; the
// files of a start-up are bounded together.
TEST(SceneFiles, BadFilesAreSceneErrorsNamingTheFile) {
    namespace fs = std::filesystem;
    using Setup = std::function<void(const fs::path&)>;
    // A row may leave out the last two fields, thanks to their defaults. An empty scene means that
    // a.json is not written at all, which leaves the name free for setup to put something else
    // there.
    struct Case {
        const char* what;
        std::string build, scene; // build.json and a.json
        std::vector<std::string> mentions;
        Setup setup = {};                     // more files
        std::vector<std::string> absent = {}; // never in the message
    };
    const std::string kBuild = R"({"scenes": [{"name": "A", "file": "a.json"}]})";
    auto listing = [](const std::string& file) {
        return R"({"scenes": [{"name": "A", "file": ")" + file + R"("}]})";
    };
    // The text around the padding takes 26 bytes, so the file ends up 14 bytes below the bound for
    // one file and cannot be refused for its own size.
    const std::string kPadded = // a scene just inside the bound of one file
        R"({"objects": [], "pad": ")" + std::string(eng::SceneLibrary::kMaxFileBytes - 40, ' ') +
        "\"}";
    // Writes five files that are each acceptable alone, so only their sum can be at fault. This
    // needs five of them to exceed the common bound of 16777216 bytes; keep that in mind when
    // changing kMaxFileBytes.
    const auto bigScenes = [&](const fs::path& dir) {
        std::string list = R"({"scenes": [)";
        for (int i = 0; i < 5; ++i) {
            std::ofstream(dir / ("s" + std::to_string(i) + ".json")) << kPadded;
            list += std::string(i ? ", " : "") + R"({"name": "S)" + std::to_string(i) +
                    R"(", "file": "s)" + std::to_string(i) + R"(.json"})";
        }
        // Replaces the empty build.json that the loop below has written already, which works
        // because setup runs after it.
        std::ofstream(dir / "build.json") << list + "]}";
    };
    // Opening a FIFO that nobody writes to would block, and /dev/zero has no end, so both must be
    // refused by their kind before being read. For the paths, "sub/../../outside.json" starts
    // inside the folder but comes out as "../outside.json", so looking at the first step alone
    // would not do. The row with five large scenes names just "/scenes/s", leaving open which file
    // passes the bound.
    const Case kCases[] = {
        {"a number out of range",
         kBuild,
         R"({"objects": [{"name": "X", "position": [1e400, 0]}]})",
         {"a.json", "not valid JSON", "out of range"},
         {},
         {"1e400"}},
        {"a scene name that is no text",
         R"({"scenes": [{"name": 5, "file": "a.json"}]})",
         "{}",
         {"build.json", "\"name\" and a \"file\""}},
        {"a build list that is no object", "[1, 2]", "{}", {"build.json", "\"scenes\" list"}},
        {"lists nested past any scene",
         kBuild,
         std::string(300, '[') + std::string(300, ']'),
         {"a.json", "deeper than 200"}},
        {"a file past the size bound",
         kBuild,
         R"({"objects": [], "pad": ")" + std::string(eng::SceneLibrary::kMaxFileBytes, ' ') + "\"}",
         {"a.json", "larger than"}},
        {"a FIFO",
         kBuild,
         "",
         {"a.json", "not a regular file"},
         [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "a.json").c_str(), 0600), 0); }},
        {"a device",
         kBuild,
         "",
         {"a.json", "not a regular file"},
         [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "a.json"); }},
        {"a file that is no JSON",
         kBuild,
         "\"SECRET=hunter2\n",
         {"a.json", "line 2, column 0"},
         {},
         {"SECRET", "hunter2"}},
        {"an absolute file",
         listing("/etc/passwd"),
         "{}",
         {"build.json", "\"/etc/passwd\" must be a path inside the scenes folder"},
         {},
         {"root"}},
        {"a file that climbs out",
         listing("../outside.json"),
         "{}",
         {"build.json", "\"../outside.json\" must be a path inside"},
         [](const fs::path& d) { std::ofstream(d.parent_path() / "outside.json") << "SECRET"; },
         {"SECRET"}},
        {"a file that climbs out on the way",
         listing("sub/../../outside.json"),
         "{}",
         {"build.json", "must be a path inside"}},
        {"an empty file name", listing(""), "{}", {"build.json", "must be a path inside"}},
        {"scenes past the bound of all files",
         "",
         "{}",
         {"/scenes/s", "together are larger than 16777216 bytes"},
         bigScenes},
        {"prefabs past the bound of files",
         kBuild,
         R"({"objects": []})",
         {"more than 2000 scene and prefab files"},
         [](const fs::path& d) {
             fs::create_directories(d / "prefabs");
             // These 2000 prefabs alone meet the bound exactly; the scene a.json makes 2001 files
             // and goes past it.
             for (int i = 0; i < 2000; ++i)
                 std::ofstream(d / "prefabs" / ("p" + std::to_string(i) + ".json")) << "{}";
         }},
    };
    for (const Case& c : kCases) {
        // mkdtemp writes the final name into this array, so it must be writable and new for each
        // row.
        char tmpl[] = "/tmp/carcare-scenes-XXXXXX";
        // The scenes folder lies one level below the temporary one, so that a file placed at
        // "../outside.json" still falls inside top and is removed with it.
        fs::path top = mkdtemp(tmpl), dir = top / "scenes";
        fs::create_directories(dir);
        // Each stream is a temporary that closes at the end of its statement, so the contents are
        // on hand before setup or fromDirectory looks at them.
        std::ofstream(dir / "build.json") << c.build;
        if (!c.scene.empty()) std::ofstream(dir / "a.json") << c.scene;
        if (c.setup) c.setup(dir);
        try {
            eng::SceneLibrary::fromDirectory(dir);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const eng::SceneError& e) {
            const std::string m = e.what();
            for (auto& part : c.mentions)
                EXPECT_NE(m.find(part), std::string::npos) << c.what << ": " << m;
            // The reverse check: these pieces stand in the files themselves, so finding one in the
            // message would mean that file contents were repeated.
            for (auto& part : c.absent)
                EXPECT_EQ(m.find(part), std::string::npos) << c.what << ": " << m;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": not a scene error: " << e.what();
        }
        // Reached after a refusal, an acceptance or an unexpected exception alike, so no row
        // leaves its folder behind. A symbolic link is removed as a link; its target is not
        // touched.
        fs::remove_all(top);
    }
}

} // namespace
