/*
 * Turns the command line into an Options value, or throws an OptionsError with a message for the
 * user. parseOptions() sets the data folders from dataRoot(), then looks arguments up in two
 * tables, one of bare flags and one of options with a value, whose handlers check the text and
 * store the result. A repeated option overwrites the earlier one. Clashes between options are
 * looked for after the loop, so the order on the command line does not matter to them. Asking for
 * help only sets a flag, so a mistake elsewhere on the line is still an error.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#ifndef CARCARE_SOURCE_DIR
// Without a definition from the build, the data is looked for relative to the working directory.
#define CARCARE_SOURCE_DIR "."
#endif

namespace app {

namespace {

// Accepts the text only if all of it is the number: "60fps" stops early and is refused, as are a
// leading space or plus sign. A value too big for T comes back as an error in ec, not wrapped
// round.
template <class T> std::optional<T> whole(const std::string& s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Like whole(), but from_chars also reads "inf" and "nan" as numbers, which the isfinite test
// turns away.
std::optional<double> number(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Declared noreturn because callers use the parsed value straight after the check that leads here.
[[noreturn]] void bad(const std::string& option, const std::string& value,
                      const std::string& want) {
    throw OptionsError(option + ": expected " + want + ", got '" + value + "'");
}

// Both limits are allowed values. Text that is no number and a number out of range get the same
// message.
int wholeIn(const std::string& option, const std::string& value, int lo, int hi) {
    auto v = whole<int>(value);
    if (!v || *v < lo || *v > hi)
        bad(option, value,
            "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return *v;
}

// In Options an empty scene, startAt, script, trace or dataDir means the option was not given, so
// "--scene=" must be refused instead of passing for that.
std::string nonEmpty(const std::string& option, const std::string& value) {
    if (value.empty()) throw OptionsError(option + ": expected a value, got an empty one");
    return value;
}

// An installed game keeps its data in share/carcare beside its bin/ folder and must not
// depend on the tree it was built from; a build tree has no such folder and reads the source.
std::string dataRoot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link exists on Linux; where it cannot be read, ec is set and the source folder is used.
    // A program at /usr/bin/carcare goes up two levels to /usr and tries /usr/share/carcare.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path share = exe.parent_path().parent_path() / "share" / "carcare";
        // Asks for the build list itself, so a share folder without scenes does not count as an
        // installed game.
        if (fs::is_regular_file(share / "scenes" / "build.json", ec)) return share.string();
    }
    return CARCARE_SOURCE_DIR;
}

} // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    const std::string root = dataRoot();
    // Set before the arguments are read, so that --scenes and --assets can replace them one by
    // one.
    o.scenesDir = root + "/scenes";
    o.assetsDir = root + "/assets";

    using Flag = std::function<void()>;
    using Valued = std::function<void(const std::string& option, const std::string& value)>;
    const std::map<std::string, Flag> flags = {
        {"--help", [&] { o.help = true; }},
        {"-h", [&] { o.help = true; }},
        {"--headless", [&] { o.headless = true; }},
        {"--print-scenes", [&] { o.printScenes = true; }},
    };
    // Handlers get the option's name along with its value so that their errors can quote it. They
    // write to the local o by reference, so the tables must not outlive this call.
    const std::map<std::string, Valued> valued = {
        {"--scene", [&](auto& n, auto& v) { o.scene = nonEmpty(n, v); }},
        {"--start-at", [&](auto& n, auto& v) { o.startAt = nonEmpty(n, v); }},
        {"--script", [&](auto& n, auto& v) { o.script = nonEmpty(n, v); }},
        {"--trace", [&](auto& n, auto& v) { o.trace = nonEmpty(n, v); }},
        {"--data-dir", [&](auto& n, auto& v) { o.dataDir = nonEmpty(n, v); }},
        {"--scenes", [&](auto& n, auto& v) { o.scenesDir = nonEmpty(n, v); }},
        {"--assets", [&](auto& n, auto& v) { o.assetsDir = nonEmpty(n, v); }},
        {"--snapshot-dir",
         [&](auto& n, auto& v) {
             o.snapshotDir = nonEmpty(n, v);
             // snapshotDir has a default, so its text cannot show whether the option was used;
             // naming the default folder outright still sets this.
             o.snapshotDirGiven = true;
         }},
        {"--seed",
         [&](auto& n, auto& v) {
             // Read as unsigned, so "-1" is refused instead of turning into a huge seed.
             auto s = whole<std::uint64_t>(v);
             if (!s) bad(n, v, "a whole number, 0 or more");
             o.seed = *s;
         }},
        {"--fps", [&](auto& n, auto& v) { o.fps = wholeIn(n, v, 1, 1000); }},
        {"--screen",
         [&](auto& n, auto& v) {
             auto x = v.find('x');
             // With no x in the text, the width is the whole of it and the height is empty, which
             // whole() refuses. "1280x720x2" fails too, since "720x2" is no number. The 64-bit
             // values are held to 8192 before they are narrowed to int.
             auto w = whole<std::uint64_t>(v.substr(0, x)),
                  h = whole<std::uint64_t>(x == std::string::npos ? "" : v.substr(x + 1));
             if (!w || !h || *w < 16 || *h < 16 || *w > 8192 || *h > 8192)
                 bad(n, v, "WIDTHxHEIGHT in pixels, each 16 to 8192");
             o.screenWidth = int(*w), o.screenHeight = int(*h);
         }},
        {"--monkey", [&](auto& n, auto& v) { o.monkey = wholeIn(n, v, 1, 1000000); }},
        {"--max-seconds",
         [&](auto& n, auto& v) {
             auto s = number(v);
             if (!s || *s <= 0 || *s > 1e6)
                 bad(n, v, "a number of seconds above 0, at most 1000000");
             o.maxSeconds = *s;
         }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so "--trace=a=b" gives the value "a=b". Only
        // double-dash arguments are split: "-h=1" stays whole and ends up as an unknown option.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        if (auto f = flags.find(arg); f != flags.end()) {
            // An empty value counts as one here, so "--headless=" is refused as well.
            if (inlineValue) throw OptionsError(arg + ": takes no value");
            f->second();
        } else if (auto v = valued.find(arg); v != valued.end()) {
            if (!inlineValue) {
                if (i + 1 == args.size()) throw OptionsError(arg + ": needs a value");
                // The next argument is taken whatever it looks like, so "--seed -1" reaches the
                // seed's own check and message. Moving i on keeps the loop from reading the value
                // again as an option.
                inlineValue = args[++i];
            }
            v->second(arg, *inlineValue);
        } else if (arg.rfind("-", 0) == 0) {
            // Quotes args[i], not arg, so the user sees the text as typed, with any "=value" part
            // that was cut off.
            throw OptionsError("unknown option '" + args[i] + "'");
        } else {
            throw OptionsError("unexpected argument '" + args[i] + "'");
        }
    }
    // These tests rely on the defaults meaning "not given": the handlers refuse empty names, and
    // --monkey takes nothing below 1.
    if (!o.scene.empty() && !o.startAt.empty())
        throw OptionsError("--start-at: cannot be combined with --scene");
    if (o.monkey > 0 && !o.script.empty())
        throw OptionsError("--monkey: cannot be combined with --script");
    return o;
}

// Printed as it stands. The defaults and option names are written out by hand, so a change to the
// tables above, to Options or to the time limits in runGame() has to be repeated here.
std::string usage() {
    return R"(usage: carcare [options]

Opens the game in a window and starts at the first scene of the build list.

  --headless          no window and no sound device; fixed frame time, as fast as it can
  --scene NAME        start in that scene instead of the first one
  --start-at NAME     enter that scene after the start scene's first frame, so that what
                      the start scene keeps (the ads service) is there as in the chain; a
                      name not in the build list is said and the start scene plays on
  --script FILE       drive the game from an automation script; exit 0 when it passes
  --trace FILE        write one line per event: FRAME TIME KIND ...
                      (kinds: log, error, load, scene, message, store, ad, clock)
  --data-dir DIR      where the persistent store lives (default: the user's data directory)
  --seed N            random seed (default 1 headless, from the clock in a window)
  --fps N             headless frames per game second (default 60)
  --screen WxH        headless screen size in pixels (default 1280x720)
  --max-seconds S     stop after S seconds of frame time (it runs on while an advert stops
                      the game's clock)
                      (headless default: 600 with a script or monkey, 30 without)
  --snapshot-dir DIR  where script snapshots go (default out/); when given, every scene
                      start also leaves NNN-SceneName.png there
  --monkey N          N random actions (taps, drags, holds, the back key...); a quit
                      starts the game again; exit 0 when all N ran and nothing crashed
  --print-scenes      print "scene NAME" each time a scene starts
  --scenes DIR        scene files (default: share/carcare/scenes beside an installed
                      game, else the source tree's scenes/)
  --assets DIR        images and sounds.json (default: share/carcare/assets, else the
                      source tree's assets/)
  --help              this text

Without a display the window run says so and runs headless instead.
Exit codes: 0 success; 1 a script expectation failed or the game failed; 2 bad arguments,
a bad script or a bad scene file.
)";
}

} // namespace app
