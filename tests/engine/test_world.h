/*
 * Gives engine tests a ready engine and ways to see what it did. World registers the components,
 * creates the engine and sorts its log lines into errors and infos; a test then adds objects,
 * steps time with frames() and looks at the results. Recorder turns callbacks and messages into
 * journal lines, and Scripted runs code supplied by the test. The journal is one variable for the
 * whole program, emptied when a World is built, so two Worlds alive at once would write to the
 * same one.
 */
#pragma once
// A small world for engine tests: a registry with the engine's components and a few test-only
// ones, an engine, the log it wrote, and a journal of what the test components saw.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/builtin.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/sequence.h"

namespace enginetest {

// "Object.event" lines in the order they happened; cleared by each World.
inline std::vector<std::string> journal;

// Compares whole lines: "R.Count 1" does not count as "R.Count 12".
inline int journalCount(std::string_view line) {
    int n = 0;
    for (auto& l : journal)
        n += l == line;
    return n;
}

// Notes its lifecycle, pointer and messages in the journal and counts contacts.
class Recorder : public eng::Component {
  public:
    std::string label;
    int number = 0;
    eng::Handle<eng::GameObject> target;
    eng::Handle<eng::Camera> camera;
    std::vector<int> numbers;
    // Off by default so that a line per frame does not swamp the journal; the updates counter runs
    // either way.
    bool noteUpdates = false;

    int updates = 0, downs = 0, drags = 0, ups = 0;
    int enters = 0, stays = 0, exits = 0, enters2D = 0, stays2D = 0, exits2D = 0;
    // Filled by onTriggerStay alone, one entry a call.
    std::vector<double> stepTimes; // deltaTime seen in contact callbacks

    // Uses the object's name at the time of the call, so objects with the same name cannot be told
    // apart in the journal.
    void note(const std::string& what) { journal.push_back(gameObject().name() + "." + what); }

    void created() override { note("created"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        if (noteUpdates) note("update");
    }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onPointerDown() override { ++downs, note("down"); }
    void onPointerDrag() override { ++drags, note("drag"); }
    void onPointerUp() override { ++ups, note("up"); }
    void onTriggerEnter(eng::BoxCollider& o) override { contact(enters, "enter", o); }
    void onTriggerStay(eng::BoxCollider&) override {
        ++stays, stepTimes.push_back(eng::deltaTime());
    }
    void onTriggerExit(eng::BoxCollider& o) override { contact(exits, "exit", o); }
    void onTriggerEnter2D(eng::BoxCollider& o) override { contact(enters2D, "enter2D", o); }
    void onTriggerStay2D(eng::BoxCollider&) override { ++stays2D; }
    void onTriggerExit2D(eng::BoxCollider& o) override { contact(exits2D, "exit2D", o); }

    // Messages.
    void Ping() { note("Ping"); }
    void Count(int n) { note("Count " + std::to_string(n)); }
    void Take(eng::GameObject& o) { note("Take " + o.name()); }
    // The two notes lie on either side of half a second of game time, about 30 frames of
    // World::kFrame.
    eng::Sequence Run() {
        note("Run begins");
        co_await eng::wait(0.5);
        note("Run ends");
    }

  private:
    // Shared by the enter and exit callbacks, each passing its own counter. A Recorder on Door
    // that meets Ball notes "Door.enter Ball".
    void contact(int& counter, const char* what, eng::BoxCollider& other) {
        ++counter;
        note(std::string(what) + " " + other.gameObject().name());
    }
};

// Runs the test's own code in its hooks; an empty hook does nothing.
class Scripted : public eng::Component {
  public:
    // Each hook is handed the component, so it can reach the object through gameObject(). They are
    // tested before the call because calling an empty std::function throws.
    std::function<void(Scripted&)> onStart, onUpdate;
    void start() override {
        if (onStart) onStart(*this);
    }
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
};

// The strings given to message() are the names tests use later, as in invoke("Ping", ...) or a
// tween's onComplete; invoking a name that is not registered throws LookupError.
inline void registerTestComponents(eng::ComponentRegistry& r) {
    r.add<Recorder>("Recorder")
        .field("label", &Recorder::label)
        .field("number", &Recorder::number)
        .field("target", &Recorder::target)
        .field("camera", &Recorder::camera)
        .field("numbers", &Recorder::numbers)
        .message("Ping", &Recorder::Ping)
        .message("Count", &Recorder::Count)
        .message("Take", &Recorder::Take)
        .message("Run", &Recorder::Run);
    r.add<Scripted>("Scripted");
}

class World {
  public:
    static constexpr double kFrame = 1.0 / 60;

    explicit World(const std::function<void(eng::ComponentRegistry&)>& extra = {},
                   eng::EngineConfig config = {}) {
        eng::registerEngineComponents(registry);
        registerTestComponents(registry);
        if (extra) extra(registry);
        journal.clear();
        engine = std::make_unique<eng::Engine>(registry, config);
        // The listener holds this, so a World must stay where it was built. Every level other than
        // Error goes to infos.
        engine->log().addListener([this](eng::Log::Level level, const std::string& line) {
            (level == eng::Log::Level::Error ? errors : infos).push_back(line);
        });
    }

    // Members are destroyed in reverse order of declaration, so this has to stay above engine.
    eng::ComponentRegistry registry; // outlives the engine
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> errors, infos;

    eng::Engine& e() { return *engine; }
    eng::GameObject& add(std::string name, eng::GameObject* parent = nullptr) {
        return engine->createObject(std::move(name), parent);
    }
    // Passes the same step as game time and as real time; a test that needs them to differ calls
    // runFrame itself.
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(dt, dt);
    }
    // A camera at z = -10 looking along +z, showing 10 units of height.
    eng::Camera& camera(eng::Vec3 at = {0, 0, -10}) {
        eng::GameObject& o = add("Main Camera");
        o.tag = "MainCamera";
        o.setPosition(at);
        auto& c = o.addComponent<eng::Camera>();
        // Half the visible height: 5 up and 5 down make the 10 units.
        c.orthographicSize = 5;
        return c;
    }
    // Counts lines that contain the text, not the number of times it occurs in them.
    int errorsWith(std::string_view text) const {
        int n = 0;
        for (auto& l : errors)
            n += l.find(text) != std::string::npos;
        return n;
    }
    std::string allErrors() const {
        std::string s;
        for (auto& l : errors)
            s += l + "\n";
        return s;
    }
};

} // namespace enginetest
