/*
 * Plays a parsed script against a running engine, one frame at a time. After attach(), the hook
 * before each frame calls tick(), which runs commands until one has to wait for later frames, then
 * hands the finger's place and state to the engine's input. Commands that span frames keep their
 * progress in active_, and gestures turn into a path function of elapsed time that gesture()
 * samples. Checks go through evaluate(), which looks objects up afresh and words both the expected
 * and the seen state. The first failure is kept and ends the run, so check() has to approve the
 * commands before they are played.
 */
#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "core/game_manager.h"
#include "core/touch_button.h"
#include "engine/camera.h"
#include "engine/hooks.h"
#include "engine/joystick.h"
#include "engine/physics.h"
#include "engine/sdl/window.h"
#include "engine/sprite.h"

namespace app {

using eng::GameObject;
using eng::Vec3;
using script::Command;
using script::CommandKind;
using script::ObjectRef;

namespace {

// Slack for summed frame times: a wait whose frames add up to a hair under its length still ends
// on that frame and not one later.
constexpr double kEps = 1e-9;
// Rubbing: a quick side-to-side sweep inside a slower up-and-down one covers the whole area.
constexpr double kRubSweepSeconds = 0.4;
// The up-and-down period follows the rub's length within these limits. A 2 s rub goes down and
// back up once in 2 s, a 10 s rub repeats a 3 s period, and a 0.5 s rub gets half of a 1 s period,
// which still takes it from top to bottom.
constexpr double kRubRowsMinSeconds = 1.0, kRubRowsMaxSeconds = 3.0;
// Turning grabs this far from the collider's centre, as a share of its half-width.
constexpr float kTurnGrabShare = 0.7f;

// Maps the names a script may use to members of the game manager. SetGame and ExpectGame read it
// with at(), which throws on an unknown name, so a new script field has to be added here and
// check() has to run first.
const std::map<std::string, std::int32_t core::GameManager::*>& gameFields() {
    using G = core::GameManager;
    static const std::map<std::string, std::int32_t G::*> fields = {
        {"carNmbr", &G::carNmbr}, {"Color", &G::Color},     {"Sticker", &G::Sticker},
        {"Tyre", &G::Tyre},       {"TopL", &G::TopL},       {"FrontL", &G::FrontL},
        {"BackL", &G::BackL},     {"SoapVal", &G::SoapVal}, {"BrushVal", &G::BrushVal},
    };
    return fields;
}

// Formats a number for messages with at most three decimals: 1.5 gives "1.5", 2 gives "2", and
// -0.0001 prints as "-0.000" and ends up as "0".
std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    // The decimal point stops this loop, so 100 loses only the zeros of its fraction and becomes
    // "100." before the point goes too.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string point(Vec3 p) {
    return "(" + num(p.x) + ", " + num(p.y) + ")";
}

// Clamping t makes a path rest at b once its time is over. Hold depends on this to stay on its
// target, and a late frame cannot overshoot.
Vec3 lerp(Vec3 a, Vec3 b, double t) {
    float k = float(std::clamp(t, 0.0, 1.0));
    return a + (b - a) * k;
}

// 0 -> 1 -> 0 over each whole period.
double triangle(double t) {
    // For example t = 0.25 gives 1 - |1 - 0.5| = 0.5, t = 0.5 gives 1 and t = 0.75 gives 0.5
    // again.
    return 1 - std::fabs(1 - 2 * (t - std::floor(t)));
}

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

core::TouchButton* buttonOf(const GameObject& o) {
    return o.findComponent<core::TouchButton>();
}

} // namespace

// The log listener captures this, so the runner must stay at one address until its destructor
// takes the listener away.
ScriptRunner::ScriptRunner(eng::Engine& engine, std::vector<Command> commands,
                           RunnerOptions options)
    : engine_(engine), commands_(std::move(commands)), options_(std::move(options)) {
    // Noting names walks over the scene's objects each frame, so it is switched on only for
    // scripts that ask whether something is inactive, where an object that has gone must be told
    // from one that never was.
    for (const Command& c : commands_)
        tracksNames_ |=
            c.kind == CommandKind::UntilInactive || c.kind == CommandKind::ExpectInactive;
    logListener_ =
        engine_.log().addListener([this](eng::Log::Level level, const std::string& line) {
            // Lines are kept from construction on, so a log check also sees what was logged before
            // its command was reached.
            log_.push_back({level == eng::Log::Level::Error, line});
        });
}

// The listener goes first because it writes into log_, which is about to be destroyed.
ScriptRunner::~ScriptRunner() {
    engine_.log().removeListener(logListener_);
    if (options_.pictures) options_.pictures->report(true); // no failure told to a runner gone
}

// Throws at the first command that names an unknown game field, before anything is played. The
// message lists the known names in the map's sorted order.
void ScriptRunner::check(const std::vector<Command>& commands, const std::string& file) {
    for (const Command& c : commands) {
        bool names = c.kind == CommandKind::ExpectGame || c.kind == CommandKind::SetGame;
        if (!names || gameFields().count(c.key)) continue;
        std::string known;
        for (auto& [name, _] : gameFields())
            known += (known.empty() ? "" : ", ") + name;
        // A command that carries its own file name in `from` is reported under that file, the
        // others under the file passed in.
        throw script::ParseError(c.from.empty() ? file : c.from, c.line,
                                 "unknown game field '" + c.key + "'; expected one of " + known);
    }
}

// The hook captures this, so the runner has to outlive the frames the engine still runs.
void ScriptRunner::attach() {
    eng::chainHook(engine_.beforeFrame, [this] { tick(); });
}

// Commands that finish at once share a frame: three expects followed by a wait are all checked in
// one tick, and the wait starts counting in that same tick. Names are noted before the commands
// run, so an object present in this frame already counts as seen.
void ScriptRunner::tick() {
    if (options_.pictures) options_.pictures->report(); // a picture that could not be written
    if (tracksNames_) noteNames();
    while (!finished_ && index_ < commands_.size()) {
        Step s = step(commands_[index_]);
        // Tested before the step's result, because a failing command may return Done as well.
        // Leaving here keeps index_ on the command that failed.
        if (failed()) break;
        if (s == Step::Busy) break;
        ++index_;
        // A fresh Active puts the next command in Phase::Begin and drops the old path, start time
        // and log position.
        active_ = Active{};
    }
    if (failed() || index_ == commands_.size()) finished_ = true;
    // Lifts a finger that a `press` left down when the script ends or fails before its `release`.
    if (finished_) held_ = pressed_ = false;
    // pointer_ is a world position and is converted anew each frame, so a gesture keeps to its
    // world path while the camera moves.
    engine_.input().setPointer(held_, engine_.worldToScreen(pointer_));
}

// Ends the run from outside. With commands still to play this counts as a failure of the one under
// way, unless passOnLastCommand is set and the last one has been reached: of five commands, index_
// 4 passes and index_ 3 fails. Once the run is finished it changes nothing.
void ScriptRunner::stop(const std::string& why, bool passOnLastCommand) {
    if (finished_) return;
    finished_ = true;
    held_ = pressed_ = false;
    if (commands_.empty() || (passOnLastCommand && index_ + 1 >= commands_.size())) return;
    // The min keeps the index inside the list, since index_ equals the size once the commands are
    // used up.
    const Command& c = commands_[std::min(index_, commands_.size() - 1)];
    fail(c, "the script to run to its end", why);
}

// Keeps the first failure and drops later ones, as those are often its consequences. It does not
// stop anything itself: tick() sees failed() and ends the run.
void ScriptRunner::fail(const Command& c, const std::string& expected, const std::string& seen) {
    if (failed()) return;
    failure_ = (c.from.empty() ? options_.scriptFile : c.from) + ":" + std::to_string(c.line) +
               ": " + c.source + "\n  expected: " + expected + "\n  seen:     " + seen + "\n";
}

// Evaluates a check without recording a failure: an empty string means that it holds, otherwise
// the text says what differs.
std::string ScriptRunner::probe(const Command& check) {
    Check r = evaluate(check);
    // Evaluating a log check moves this position for its own text, so it goes back to 0 and a log
    // command under way searches from the first line again.
    active_.logScanned = 0;
    return r.ok ? std::string() : "expected " + r.expected + "; seen " + r.seen;
}

// An inactive object has a place too, since find() falls back to inactive ones. Only a missing
// object gives nullopt.
std::optional<eng::Vec2> ScriptRunner::locate(const ObjectRef& ref) const {
    GameObject* o = find(ref);
    if (!o) return std::nullopt;
    return engine_.worldToScreen(o->position());
}

// ------------------------------------------------------------------------------- commands

ScriptRunner::Step ScriptRunner::step(const Command& c) {
    const double now =
        engine_.realTime(); // frames' own time: it runs on while an advert stops the game's
    Active& a = active_;
    switch (c.kind) {
    case CommandKind::Wait:
        // The clock starts in the frame that reaches the command, so a wait of 0 s is over in that
        // same frame.
        if (a.phase == Phase::Begin) a.t0 = now, a.phase = Phase::Move;
        return now - a.t0 + kEps >= c.seconds ? Step::Done : Step::Busy;

    case CommandKind::UntilScene:
    case CommandKind::UntilActive:
    case CommandKind::UntilInactive:
    case CommandKind::UntilEnabled:
    case CommandKind::UntilLog: {
        if (a.phase == Phase::Begin) {
            a.t0 = now;
            a.phase = Phase::Move;
        }
        // The condition is tested before the deadline, so one that becomes true in the very last
        // frame still passes. A missing object is not an error here until the time is up.
        Check check = evaluate(c);
        if (check.ok) return Step::Done;
        double within = c.within.value_or(options_.defaultWithin);
        if (now - a.t0 + kEps >= within)
            fail(c, check.expected + " within " + num(within) + " s", check.seen);
        return Step::Busy;
    }

    case CommandKind::Tap:
    case CommandKind::Drag:
    case CommandKind::Hold:
    case CommandKind::Rub:
    case CommandKind::Turn:
    case CommandKind::Press:
    case CommandKind::Move:
    case CommandKind::Release:
        return gesture(c);

    case CommandKind::KeyBack:
        // The press takes one frame of its own: Busy ends this tick so that the game gets a frame
        // with the key before the next command starts.
        if (a.phase != Phase::Begin) return Step::Done;
        engine_.input().pressBack();
        a.phase = Phase::Done;
        return Step::Busy;

    case CommandKind::AxisHorizontal:
        if (a.phase == Phase::Begin) {
            a.t0 = now;
            a.phase = Phase::Move;
            // The value is a tilt: the scene's joystick turns it into its axis range.
            engine_.input().setAxis("Horizontal",
                                    eng::axisAtTilt(engine_, "Horizontal", float(c.value)));
        }
        // The axis keeps its value until the time is over and then returns to 0, so the tilt does
        // not leak into the next command.
        if (now - a.t0 + kEps < c.seconds) return Step::Busy;
        engine_.input().setAxis("Horizontal", 0);
        return Step::Done;

    case CommandKind::Snapshot:
        snapshot(c);
        return Step::Done;

    case CommandKind::SetGame:
        core::GameManager::Instance().*gameFields().at(c.key) = std::int32_t(c.integer);
        // at() relies on check() having accepted the name.
        return Step::Done;

    // The expect commands are evaluated once, in the frame that reaches them, and fail at once if
    // they do not hold.
    default: {
        Check check = evaluate(c);
        if (!check.ok) fail(c, check.expected, check.seen);
        return Step::Done;
    }
    }
}

// Steps one touch through its phases, a frame or more for each, so that the game sees the finger
// go down, move and lift in separate frames. A tap is down in frame 1 and up in frame 2; in frame
// 3 it reports Done and the next command starts within that tick.
ScriptRunner::Step ScriptRunner::gesture(const Command& c) {
    Active& a = active_;
    const double now =
        engine_.realTime(); // frames' own time: it runs on while an advert stops the game's
    switch (a.phase) {
    case Phase::Begin: {
        // A finger put down by `press` stays down until `release`; only `move` may use it.
        const bool pressed = pressed_;
        const bool wantsHeld = c.kind == CommandKind::Move || c.kind == CommandKind::Release;
        if (pressed != wantsHeld) {
            fail(c, wantsHeld ? "a finger held down by an earlier 'press'" : "no finger held down",
                 wantsHeld ? "no finger is down"
                           : "the finger of an earlier 'press' is still down "
                             "('release' lifts it)");
            return Step::Done;
        }
        if (c.kind == CommandKind::Release) {
            // pointer_ stays where it was, so the finger lifts at its last position.
            held_ = pressed_ = false;
            a.phase = Phase::Done;
            return Step::Busy;
        }
        if (c.kind == CommandKind::Move) {
            Vec3 from = pointer_, to;
            if (!targetPoint(c, to)) return Step::Done;
            // A target given as a point has z 0, so the finger keeps its own depth instead.
            to.z = from.z;
            a.duration = c.seconds;
            // With a length of 0 the division is skipped and path(0) is already the target, so the
            // finger jumps there in this frame.
            a.path = [from, to, d = c.seconds](double t) {
                return lerp(from, to, d > 0 ? t / d : 1);
            };
        } else if (!beginGesture(c)) {
            return Step::Done;
        }
        held_ = true;
        // The finger lands on the start of the path and its time begins now, so the first frame of
        // a gesture shows the touch itself before any travel.
        pointer_ = a.path(0);
        a.t0 = now;
        if (c.kind == CommandKind::Press) {
            // active_ is reset after this command, so pressed_ is what tells later commands that
            // the finger is still down.
            pressed_ = true;
            a.phase = Phase::Done;
            return Step::Busy;
        }
        // beginGesture() clears `moves` for a tap, which goes straight on to lifting the finger.
        a.phase = a.moves ? Phase::Move : Phase::Release;
        return Step::Busy;
    }
    case Phase::Move: {
        double t = now - a.t0;
        // Capping the time makes the last sample the exact end of the path: a 1 s drag sampled at
        // 1.02 s uses path(1). The finger lifts in the next frame at the earliest, so the game
        // gets a frame with it at the end point.
        pointer_ = a.path(std::min(t, a.duration));
        if (t + kEps >= a.duration)
            a.phase = c.kind == CommandKind::Move ? Phase::Done : Phase::Release;
        return Step::Busy;
    }
    case Phase::Release:
        held_ = false;
        a.phase = Phase::Done;
        return Step::Busy;
    case Phase::Done:
        break;
    }
    return Step::Done;
}

// Checks the object and builds the path for one gesture. For the kinds handled here, false comes
// with a failure already recorded. The paths capture copies of positions, so the gesture keeps its
// course even if the object follows the finger or is destroyed on the way.
bool ScriptRunner::beginGesture(const Command& c) {
    GameObject* o = grabbable(c);
    if (!o) return false;
    Active& a = active_;
    const Vec3 start = o->position();
    switch (c.kind) {
    case CommandKind::Tap:
    case CommandKind::Press:
        a.moves = false;
        a.path = [start](double) { return start; };
        return true;

    case CommandKind::Drag:
    case CommandKind::Hold: {
        Vec3 to;
        if (!targetPoint(c, to)) return false;
        to.z = start.z;
        bool hold = c.kind == CommandKind::Hold;
        double move = hold ? script::kHoldMoveSeconds : c.seconds;
        // A drag spends all its time travelling. A hold travels for kHoldMoveSeconds and then
        // rests for c.seconds, with lerp's clamp keeping it on the target.
        a.duration = hold ? move + c.seconds : move;
        a.path = [start, to, move](double t) { return lerp(start, to, move > 0 ? t / move : 1); };
        return true;
    }

    case CommandKind::Rub: {
        Vec3 lo, hi;
        if (!rubBounds(c, lo, hi)) return false;
        const double rows = std::clamp(c.seconds, kRubRowsMinSeconds, kRubRowsMaxSeconds);
        // Starts at lo.x and hi.y, as triangle(0) is 0. After 0.2 s the finger is at hi.x, after
        // 0.4 s back at lo.x, and it reaches lo.y after half of `rows`.
        auto zigzag = [lo, hi, rows, z = start.z](double t) {
            return Vec3{lo.x + (hi.x - lo.x) * float(triangle(t / kRubSweepSeconds)),
                        hi.y - (hi.y - lo.y) * float(triangle(t / rows)), z};
        };
        // The finger is put down on the object and has to carry it to the area first. That time is
        // added, so the rubbing itself still lasts c.seconds.
        const double approach = script::kHoldMoveSeconds;
        a.duration = approach + c.seconds;
        a.path = [start, zigzag, approach](double t) {
            // Both branches meet at zigzag(0), so the finger does not jump when the rubbing
            // starts.
            return t < approach ? lerp(start, zigzag(0), t / approach) : zigzag(t - approach);
        };
        return true;
    }

    case CommandKind::Turn: {
        auto* box = o->findComponent<eng::BoxCollider>();
        if (!box) {
            fail(c, c.object.text + " with a BoxCollider to grab it by",
                 c.object.text + " has none");
            return false;
        }
        const Vec3 centre = o->position();
        // On a centred collider 2 units wide this is 0.7 to the side: inside the box, yet far
        // enough out to turn it. The world matrix then applies the object's own rotation and
        // scale.
        Vec3 local = box->center + Vec3{box->size.x * 0.5f * kTurnGrabShare, 0, 0};
        Vec3 grab = o->worldMatrix().apply(local);
        // The circle runs about the object's position, not the collider's centre. With hardly any
        // radius there would be no angle to start from, so that case is refused.
        double radius = std::hypot(grab.x - centre.x, grab.y - centre.y);
        if (radius < 1e-4) {
            fail(c, "a grab point off the centre of " + c.object.text,
                 "its BoxCollider has no width");
            return false;
        }
        std::string why;
        // grabbable() looked only at the object's position, and the finger goes down somewhere
        // else.
        if (!inView(grab, why)) {
            fail(c, "the grab point of " + c.object.text + " inside the camera's view", why);
            return false;
        }
        // Starting from the grab point's own angle makes path(0) the grab point itself. Clockwise
        // angles fall: 1.5 turns clockwise sweep by -3 pi, so half way through the finger is at a0
        // - 1.5 pi.
        const double a0 = std::atan2(grab.y - centre.y, grab.x - centre.x);
        const double sweep =
            (c.direction == script::Direction::Clockwise ? -1 : 1) * 2 * std::numbers::pi * c.turns;
        const double seconds = c.seconds;
        a.duration = seconds;
        a.path = [=](double t) {
            double angle = a0 + sweep * (seconds > 0 ? t / seconds : 1);
            return Vec3{centre.x + float(radius * std::cos(angle)),
                        centre.y + float(radius * std::sin(angle)), grab.z};
        };
        return true;
    }

    default:
        return false;
    }
}

// ------------------------------------------------------------------------------- checks

ScriptRunner::Check ScriptRunner::evaluate(const Command& c) {
    // Only describes the state and records no failure, so waiting commands can call it each frame
    // and probe() can use it too. The early returns for a missing object rely on `ok` starting out
    // false.
    Check r;
    const std::string& name = c.object.text;
    switch (c.kind) {
    case CommandKind::UntilScene:
    case CommandKind::ExpectScene:
        r.ok = engine_.sceneName() == c.scene;
        r.expected = "scene " + inQuotes(c.scene);
        r.seen = "scene " + inQuotes(engine_.sceneName());
        return r;

    case CommandKind::UntilActive:
    case CommandKind::ExpectActive: {
        GameObject* o = find(c.object);
        r.ok = o && o->activeInHierarchy();
        r.expected = name + " active";
        r.seen = !o ? describeMissing(c.object) : name + (r.ok ? " active" : " inactive");
        return r;
    }

    case CommandKind::UntilInactive:
    case CommandKind::ExpectInactive: {
        // An object that can no longer be found counts as inactive if it was seen earlier. A name
        // that was never seen does not pass, which catches misspelt ones.
        GameObject* o = find(c.object);
        r.expected = name + " inactive";
        if (o) {
            r.ok = !o->activeInHierarchy();
            r.seen = name + (r.ok ? " inactive" : " active");
        } else if (seenBefore(c.object)) {
            r.ok = true;
        } else {
            r.seen = describeMissing(c.object);
        }
        return r;
    }

    case CommandKind::UntilEnabled:
    case CommandKind::ExpectEnabled:
    case CommandKind::ExpectDisabled: {
        bool wantEnabled = c.kind != CommandKind::ExpectDisabled;
        r.expected = name + (wantEnabled ? " enabled" : " disabled");
        GameObject* o = find(c.object);
        core::TouchButton* b = o ? buttonOf(*o) : nullptr;
        if (!o) {
            r.seen = describeMissing(c.object);
        } else if (!b) {
            r.seen = name + " has no TouchButton";
        } else {
            // A button on an inactive object counts as disabled whatever its own flag says. A
            // missing object or one without a TouchButton satisfies neither wish.
            bool enabled = o->activeInHierarchy() && b->enabled();
            r.ok = enabled == wantEnabled;
            r.seen = !o->activeInHierarchy() ? name + " inactive"
                     : b->enabled()          ? name + " enabled"
                                             : name + "'s TouchButton disabled";
        }
        return r;
    }

    case CommandKind::UntilLog:
    case CommandKind::ExpectLog:
    case CommandKind::ExpectNoLog: {
        // Moves logScanned along, so a waiting command does not reread lines it has passed. On a
        // match the position stays on the matching line, which the message below quotes.
        bool found = logContains(c.text, active_.logScanned);
        bool want = c.kind != CommandKind::ExpectNoLog;
        r.ok = found == want;
        r.expected =
            (want ? "a log line containing " : "no log line containing ") + inQuotes(c.text);
        r.seen = found ? "log line " + inQuotes(log_[active_.logScanned].text)
                       : "none among " + std::to_string(log_.size()) + " lines";
        return r;
    }

    case CommandKind::ExpectStore: {
        eng::Store& store = engine_.store();
        r.expected = c.key + " = " + std::to_string(c.integer);
        // A key that is absent fails even when 0 is expected, so an unset value is not mistaken
        // for a stored one.
        if (!store.hasKey(c.key)) {
            r.seen = "no key " + c.key + " in the store";
        } else {
            int v = store.getInt(c.key);
            r.ok = v == c.integer;
            r.seen = c.key + " = " + std::to_string(v);
        }
        return r;
    }

    case CommandKind::ExpectGame: {
        std::int32_t v = core::GameManager::Instance().*gameFields().at(c.key);
        r.ok = v == c.integer;
        r.expected = "game " + c.key + " = " + std::to_string(c.integer);
        r.seen = "game " + c.key + " = " + std::to_string(v);
        return r;
    }

    case CommandKind::ExpectNoErrors: {
        r.expected = "no error logged";
        // Counts the error lines and remembers the first, which is usually the one worth reading.
        long errors = 0;
        const Line* first = nullptr;
        for (const Line& l : log_)
            if (l.error && errors++ == 0) first = &l;
        r.ok = errors == 0;
        if (first)
            r.seen = std::to_string(errors) + " error" + (errors > 1 ? "s" : "") +
                     ", the first: " + first->text;
        return r;
    }

    case CommandKind::ExpectAlpha: {
        r.expected = name + " alpha " + num(c.value) + " (tolerance " + num(c.tolerance) + ")";
        GameObject* o = find(c.object);
        if (!o) {
            r.seen = describeMissing(c.object);
            return r;
        }
        std::optional<float> alpha;
        // An object with both components is judged by its SpriteRenderer; the text label is only
        // the fallback.
        if (auto* s = o->findComponent<eng::SpriteRenderer>())
            alpha = s->color.a;
        else if (auto* t = o->findComponent<eng::TextLabel>())
            alpha = t->color.a;
        if (!alpha) {
            r.seen = name + " has no SpriteRenderer";
            return r;
        }
        // The extra 1e-6 absorbs float rounding: 0.1 stored as a float is about 0.1000000015,
        // which would miss 0.1 at a tolerance of 0.
        r.ok = std::fabs(*alpha - c.value) <= c.tolerance + 1e-6;
        r.seen = name + " alpha " + num(*alpha);
        return r;
    }

    case CommandKind::ExpectColor: {
        auto rgb = [](double r, double g, double b) {
            return num(r) + "," + num(g) + "," + num(b);
        };
        r.expected = name + " colour " + rgb(c.rgb[0], c.rgb[1], c.rgb[2]) + " (tolerance " +
                     num(c.tolerance) + ")";
        GameObject* o = find(c.object);
        if (!o) {
            r.seen = describeMissing(c.object);
            return r;
        }
        std::optional<eng::Color> color;
        if (auto* s = o->findComponent<eng::SpriteRenderer>())
            color = s->color;
        else if (auto* t = o->findComponent<eng::TextLabel>())
            color = t->color;
        if (!color) {
            r.seen = name + " has no SpriteRenderer";
            return r;
        }
        // Each channel has to be within the tolerance by itself. Alpha is left out, as it has its
        // own check.
        r.ok = std::fabs(color->r - c.rgb[0]) <= c.tolerance + 1e-6 &&
               std::fabs(color->g - c.rgb[1]) <= c.tolerance + 1e-6 &&
               std::fabs(color->b - c.rgb[2]) <= c.tolerance + 1e-6;
        r.seen = name + " colour " + rgb(color->r, color->g, color->b);
        return r;
    }

    case CommandKind::ExpectPosition: {
        r.expected = name + " at (" + num(c.point.x) + ", " + num(c.point.y) + ") (tolerance " +
                     num(c.tolerance) + ")";
        GameObject* o = find(c.object);
        if (!o) {
            r.seen = describeMissing(c.object);
            return r;
        }
        Vec3 p = o->position();
        // World position, with x and y compared separately and z ignored.
        r.ok = std::fabs(p.x - c.point.x) <= c.tolerance + 1e-6 &&
               std::fabs(p.y - c.point.y) <= c.tolerance + 1e-6;
        r.seen = name + " at " + point(p);
        return r;
    }

    case CommandKind::ExpectScale:
    case CommandKind::ExpectRotation: {
        bool scale = c.kind == CommandKind::ExpectScale;
        std::string what = scale ? " scale " : " rotation ";
        r.expected = name + what + num(c.value) + " (tolerance " + num(c.tolerance) + ")";
        GameObject* o = find(c.object);
        if (!o) {
            r.seen = describeMissing(c.object);
            return r;
        }
        Vec3 s = o->localScale();
        // Local values, not world ones. A scale has to match on both x and y, while a rotation is
        // the z angle compared as a plain number, without wrapping round a full turn.
        double seen = scale ? s.x : o->localEuler().z;
        r.ok = std::fabs(seen - c.value) <= c.tolerance + 1e-6 &&
               (!scale || std::fabs(s.y - c.value) <= c.tolerance + 1e-6);
        r.seen = name + what + (scale && s.x != s.y ? num(s.x) + "," + num(s.y) : num(seen));
        return r;
    }

    default:
        r.ok = true;
        return r;
    }
}

// Leaves `from` on the matching line, or at the end of the log if there is none: with three lines
// and no match it becomes 3, and the next call starts with the fourth line. The position is valid
// for one text only, because the lines skipped may contain another.
bool ScriptRunner::logContains(const std::string& text, size_t& from) const {
    for (; from < log_.size(); ++from)
        if (log_[from].text.find(text) != std::string::npos) return true;
    return false;
}

void ScriptRunner::snapshot(const Command& c) {
    std::filesystem::path file = options_.snapshotDir / c.file;
    std::error_code ec;
    // The error code only keeps this call from throwing; its value is not looked at.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    eng::Vec2 screen = engine_.screenSize();
    // With no writer supplied, one is made for the first picture and kept for the later ones. own_
    // holds it, and options_.pictures points to it so that tick() and the destructor also reach
    // it.
    if (!options_.pictures) {
        own_ = std::make_unique<eng::sdl::Snapshotter>(options_.assetsDir);
        options_.pictures = own_.get();
    }
    std::string expected = "a picture written to " + file.string();
    // This may be called from a later report(), when the script has moved on. It then still blames
    // this command, because c refers into commands_, which therefore must not change during the
    // run. `expected` is copied since it is local.
    auto failed = [this, &c, expected](const std::string& e) { fail(c, expected, e); };
    if (!options_.pictures->write(engine_, file.string(), error, int(screen.x), int(screen.y),
                                  failed))
        failed(error);
}

// ------------------------------------------------------------------------------- lookups

GameObject* ScriptRunner::find(const ObjectRef& ref) const {
    // Returns the first active match, else the first inactive one, else null, so callers have to
    // test for activity themselves.
    GameObject* active = nullptr;
    GameObject* inactive = nullptr;
    if (ref.kind == ObjectRef::Kind::Button) {
        engine_.forEachObject([&](GameObject& o) {
            // The walk cannot be stopped from inside, so the remaining objects are skipped once an
            // active match is known.
            if (active || o.destroyed()) return;
            core::TouchButton* b = buttonOf(o);
            if (!b || !b->sends(ref.message) || (ref.number && b->ObjectNumber != *ref.number))
                return;
            if (o.activeInHierarchy())
                active = &o;
            else if (!inactive)
                inactive = &o;
        });
        return active ? active : inactive;
    }
    // Follows the path below an object that already matched segment 0. It settles on one child per
    // level and does not go back to try a sibling; a step that finds nothing makes o null and ends
    // the loop.
    auto descend = [&ref](GameObject* o) -> GameObject* {
        for (size_t i = 1; o && i < ref.path.size(); ++i) {
            const script::PathSegment& seg = ref.path[i];
            if (seg.childIndex) {
                // An index past the last child gives null instead of reading outside the list.
                o = *seg.childIndex < o->childCount() ? o->children()[*seg.childIndex].get()
                                                      : nullptr;
                continue;
            }
            // Among children of the same name the first active one wins, else the first: with an
            // inactive B before an active B, the active one is taken.
            GameObject* first = nullptr;
            GameObject* firstActive = nullptr;
            for (auto& child : o->children()) {
                if (child->name() != seg.name || child->destroyed()) continue;
                if (!first) first = child.get();
                if (child->activeInHierarchy()) {
                    firstActive = child.get();
                    break;
                }
            }
            o = firstActive ? firstActive : first;
        }
        return o;
    };
    // Scene order, active objects first: the same first pick as the engine's find.
    std::vector<GameObject*> candidates, fallback;
    engine_.forEachObject([&](GameObject& o) {
        if (o.name() == ref.path[0].name && !o.destroyed())
            (o.activeInHierarchy() ? candidates : fallback).push_back(&o);
    });
    candidates.insert(candidates.end(), fallback.begin(), fallback.end());
    // An object with the right name may lack the rest of the path, so the next one of that name
    // gets its turn.
    for (GameObject* c : candidates)
        if (GameObject* o = descend(c)) return o;
    return nullptr;
}

// Records the names and button messages that have ever been present, for seenBefore(). noted_
// remembers what stood at each place of the walk last time, so an unchanged object costs a few
// comparisons and no set insertions. Objects that shift to another place are simply noted again.
void ScriptRunner::noteNames() {
    size_t at = 0;
    engine_.forEachObject([this, &at](GameObject& o) {
        if (at == noted_.size()) noted_.emplace_back();
        Noted& n = noted_[at++];
        // The address alone proves little, as a new object may reuse that of a destroyed one;
        // hence the name and the component serials are compared as well.
        bool same = n.object == &o;
        if (!same || n.name != o.name()) {
            seenNames_.insert(o.name());
            n.name = o.name();
        }
        n.object = &o;
        // Serials are never reused, so the same list is the same components.
        const auto& cs = o.components();
        same = same && n.components.size() == cs.size();
        // A removed component counts under its negated serial, so 7 turning into -7 shows as a
        // change even while the component is still in the list.
        for (size_t i = 0; same && i < cs.size(); ++i)
            same = n.components[i] == (cs[i]->removed() ? -cs[i]->serial() : cs[i]->serial());
        if (!same) {
            n.components.clear();
            for (auto& c : cs)
                n.components.push_back(c->removed() ? -c->serial() : c->serial());
            // The button is looked up again only when the component list differs, which also
            // renews the pointer after its component has been removed.
            n.button = buttonOf(o);
        }
        core::TouchButton* b = n.button;
        if (!b) return;
        // Its messages may change while it lives.
        if (same && b->TouchDown == n.down && b->TouchUp == n.up && b->ObjectNumber == n.number)
            return;
        n.down = b->TouchDown, n.up = b->TouchUp, n.number = b->ObjectNumber;
        for (const std::string* m : {&b->TouchDown, &b->TouchUp}) {
            if (m->empty()) continue;
            seenButtons_.insert(*m);
            // Stored with and without the number, as in "Go" and "Go#3", so that a reference of
            // either form can be looked up directly.
            seenButtons_.insert(*m + "#" + std::to_string(b->ObjectNumber));
        }
    });
}

bool ScriptRunner::seenBefore(const ObjectRef& ref) const {
    if (ref.kind == ObjectRef::Kind::Button)
        return seenButtons_.count(ref.message +
                                  (ref.number ? "#" + std::to_string(*ref.number) : ""));
    // Asks only whether each name was seen somewhere, not whether the objects were nested in this
    // way. Segments given by index have no name to look up and are passed over.
    for (const script::PathSegment& seg : ref.path)
        if (!seg.childIndex && !seenNames_.count(seg.name)) return false;
    return true;
}

std::string ScriptRunner::describeMissing(const ObjectRef& ref) const {
    if (ref.kind == ObjectRef::Kind::Button)
        return "no object whose TouchButton sends " + ref.message +
               (ref.number ? " with number " + std::to_string(*ref.number) : "");
    // Tells a wrong first name from a wrong continuation, so the reader knows which end of the
    // path to correct.
    bool any = false;
    engine_.forEachObject([&](GameObject& o) { any |= o.name() == ref.path[0].name; });
    if (!any) return "no object named " + inQuotes(ref.path[0].name);
    return "no object at " + ref.text + " (there is a " + inQuotes(ref.path[0].name) +
           ", but not the rest of the path)";
}

// Tests against an upright rectangle about the camera, with a little slack at the edge: a camera
// at x 2 with half-width 5 covers -3 to 7. `why` is filled in only when the answer is false.
bool ScriptRunner::inView(Vec3 world, std::string& why) const {
    eng::Camera* cam = engine_.mainCamera();
    if (!cam) {
        why = "there is no camera";
        return false;
    }
    Vec3 c = cam->gameObject().position();
    float hw = cam->halfWidth(engine_.screenSize()), hh = cam->halfHeight(engine_.screenSize());
    if (std::fabs(world.x - c.x) <= hw + 1e-4f && std::fabs(world.y - c.y) <= hh + 1e-4f)
        return true;
    why = "at " + point(world) + ", outside the camera's view (x " + num(c.x - hw) + " to " +
          num(c.x + hw) + ", y " + num(c.y - hh) + " to " + num(c.y + hh) + ")";
    return false;
}

// Finds the object a finger is to go down on. It has to exist, be active and have its position in
// view; null means that the failure is already recorded.
GameObject* ScriptRunner::grabbable(const Command& c) {
    const std::string& name = c.object.text;
    GameObject* o = find(c.object);
    if (!o) {
        fail(c, name + " to press on", describeMissing(c.object));
        return nullptr;
    }
    if (!o->activeInHierarchy()) {
        fail(c, name + " active to press on", name + " inactive");
        return nullptr;
    }
    std::string why;
    if (!inView(o->position(), why)) {
        fail(c, name + " inside the camera's view", name + " " + why);
        return nullptr;
    }
    return o;
}

// Unlike the object that is grabbed, a target may be inactive or out of view. For a plain point z
// is 0, and the gestures use the finger's own depth in its place.
bool ScriptRunner::targetPoint(const Command& c, Vec3& out) {
    if (c.target.kind == script::Target::Kind::Point) {
        out = {float(c.target.point.x), float(c.target.point.y), 0};
        return true;
    }
    GameObject* o = find(c.target.object);
    if (!o) {
        fail(c, "target " + c.target.object.text + " (active or not)",
             describeMissing(c.target.object));
        return false;
    }
    out = o->position();
    return true;
}

bool ScriptRunner::rubBounds(const Command& c, Vec3& lo, Vec3& hi) {
    Vec3 centre;
    if (!targetPoint(c, centre)) return false;
    // A unit square about the target, used for a plain point and for an object that has nothing to
    // measure.
    lo = centre - Vec3{0.5f, 0.5f, 0};
    hi = centre + Vec3{0.5f, 0.5f, 0};
    if (c.target.kind == script::Target::Kind::Point) return true;

    bool any = false;
    auto add = [&](eng::Vec2 p) {
        // The first measured corner replaces the default square; later ones only widen the area.
        if (!any) lo = hi = {p.x, p.y, centre.z};
        any = true;
        lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
    };
    // Gathers sprites and colliders from the target and its whole subtree, inactive children
    // included. The lambda receives itself as an argument because it has no name of its own to
    // call.
    auto visit = [&](auto& self, GameObject& o) -> void {
        if (auto* s = o.findComponent<eng::SpriteRenderer>()) {
            eng::Vec2 size = s->drawnSize();
            eng::Affine m = o.worldMatrix();
            for (float u : {0.0f, 1.0f})
                for (float v : {0.0f, 1.0f}) {
                    // Corners relative to the pivot: a sprite of 2 by 1 with its pivot at 0.5, 0.5
                    // spans -1 to 1 and -0.5 to 0.5. Transforming all four keeps the area right
                    // for a rotated sprite.
                    Vec3 w = m.apply({(u - s->pivot.x) * size.x, (v - s->pivot.y) * size.y, 0});
                    add({w.x, w.y});
                }
        }
        if (auto* b = o.findComponent<eng::BoxCollider>())
            for (eng::Vec2 p : b->worldCorners())
                add(p);
        for (auto& child : o.children())
            self(self, *child);
    };
    // The result needs no null test, since targetPoint() has just found the same reference.
    visit(visit, *find(c.target.object));
    // An area without extent would leave the rub no way to go, so it gets half a unit on both
    // sides: a zero width at x 3 becomes 2.5 to 3.5.
    if (any && hi.x - lo.x < 1e-3f) lo.x -= 0.5f, hi.x += 0.5f;
    if (any && hi.y - lo.y < 1e-3f) lo.y -= 0.5f, hi.y += 0.5f;
    return true;
}

} // namespace app
