#pragma once
// Plays an automation script against the running engine, a step per frame from the engine's
// beforeFrame: it injects the pointer, the back key and the horizontal axis, and checks what
// the script expects. Game code cannot tell a script from a child.
//
// Timing: a command starts on the frame after the previous one used its last frame. A tap
// presses on one frame and releases on the next; drag, hold, rub and turn press, move while
// held (the last held frame at the end point) and release on the frame after. `press` puts the
// finger down and leaves it there while later commands run; `move` moves it (its last frame at
// the end point) and `release` lifts it. Waits and `until` count game time from the frame they
// start on and see the state the last frame left.
// `axis horizontal VALUE` is a tilt in [-1, 1], as the arrow keys give it: a scene with a
// joystick reads it in that joystick's range (engine/joystick.h).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/script.h"
#include "engine/engine.h"

namespace eng::sdl {
class Snapshotter;
}
namespace core {
class TouchButton;
}

namespace app {

struct RunnerOptions {
    std::string scriptFile; // for failure messages
    std::filesystem::path snapshotDir = "out";
    std::string assetsDir;                     // the snapshot renderer's images
    eng::sdl::Snapshotter* pictures = nullptr; // the run's snapshot renderer; else one of its own
    double defaultWithin = 10;                 // `until` without `within`
};

class ScriptRunner {
  public:
    // Starts counting log lines at once, so lines logged while the first scene starts count.
    ScriptRunner(eng::Engine& engine, std::vector<script::Command> commands, RunnerOptions options);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // What the parser cannot know: the names of game fields. Throws script::ParseError.
    static void check(const std::vector<script::Command>& commands, const std::string& file);

    // Installs tick() as the engine's beforeFrame.
    void attach();
    // Runs commands until one needs the coming frame, then sets that frame's input.
    void tick();

    bool finished() const { return finished_; }
    bool failed() const { return !failure_.empty(); }
    // "FILE:LINE: command", then what was expected and what was seen.
    const std::string& failure() const { return failure_; }
    // The run ended from outside. The game quitting during the last command is a pass; any
    // other early end fails at the command that was running.
    void stop(const std::string& why, bool passOnLastCommand);

    // One `expect` check against the state the last frame left, outside any script (the
    // browser page asks these): empty when it holds, else what was expected and what was seen.
    std::string probe(const script::Command& check);
    // Where a script name's object is on the screen (pixels, origin bottom left).
    std::optional<eng::Vec2> locate(const script::ObjectRef& ref) const;

  private:
    struct Check {
        bool ok = false;
        std::string expected, seen;
    };
    enum class Phase { Begin, Move, Release, Done };
    // The command in progress. A gesture presses at path(0), moves along path while held,
    // then releases; a tap has no move phase.
    struct Active {
        Phase phase = Phase::Begin;
        double t0 = 0;
        double duration = 0;
        bool moves = true;
        std::function<eng::Vec3(double)> path;
        size_t logScanned = 0; // stops at the first match
    };
    enum class Step { Done, Busy };

    Step step(const script::Command& c);
    Step gesture(const script::Command& c);
    bool beginGesture(const script::Command& c);
    Check evaluate(const script::Command& c);
    void fail(const script::Command& c, const std::string& expected, const std::string& seen);
    void snapshot(const script::Command& c);

    // Objects by script name. Active objects come first; inactive ones are the fallback.
    eng::GameObject* find(const script::ObjectRef& ref) const;
    std::string describeMissing(const script::ObjectRef& ref) const;
    // The object to grab: found, active and in the camera's view; fails the script if not.
    eng::GameObject* grabbable(const script::Command& c);
    bool inView(eng::Vec3 world, std::string& why) const;
    bool targetPoint(const script::Command& c, eng::Vec3& out);
    bool rubBounds(const script::Command& c, eng::Vec3& lo, eng::Vec3& hi);
    bool logContains(const std::string& text, size_t& from) const;
    // A missing object counts as inactive when every name in its path (or its button) has been
    // seen in this run: it was destroyed. A name never seen is a mistake in the script.
    void noteNames();
    bool seenBefore(const script::ObjectRef& ref) const;

    eng::Engine& engine_;
    std::vector<script::Command> commands_;
    RunnerOptions options_;
    std::unique_ptr<eng::sdl::Snapshotter> own_; // when the run gave none
    int logListener_ = 0;
    struct Line {
        bool error;
        std::string text;
    };
    std::vector<Line> log_;
    bool tracksNames_ = false;
    std::unordered_set<std::string> seenNames_, seenButtons_;
    // What noteNames() saw at each place of the last walk, so that an unchanged object costs
    // a comparison, not a set insert and a search of its components.
    struct Noted {
        const eng::GameObject* object = nullptr;
        std::string name;
        std::vector<long> components; // serials, negative when removed
        core::TouchButton* button = nullptr;
        std::string down, up; // its messages when last noted
        int number = 0;
    };
    std::vector<Noted> noted_;
    size_t index_ = 0;
    Active active_;
    bool held_ = false;
    bool pressed_ = false; // held by `press` until `release`
    eng::Vec3 pointer_;
    bool finished_ = false;
    std::string failure_;
};

} // namespace app
