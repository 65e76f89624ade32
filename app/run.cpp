#include "app/run.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "app/game.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/trace.h"
#include "app/web.h"
#include "core/game_manager.h"
#include "engine/engine.h"
#include "engine/hooks.h"
#include "engine/scene_loader.h"
#include "engine/sdl/window.h"

namespace app {

namespace {

constexpr double kMaxFrameSeconds = 0.1;
constexpr double kScriptedSeconds = 600, kPlainSeconds = 30;

// One picture per scene start, taken after the scene's first frame so that start() has run.
class SceneShots {
  public:
    SceneShots(const Options& o, eng::sdl::Snapshotter& pictures, std::ostream& err)
        : dir_(o.snapshotDir), pictures_(pictures), err_(err) {}

    void started(const std::string& name, long frame) {
        ++count_;
        pending_ = name;
        startedAt_ = frame;
    }
    void afterFrame(eng::Engine& engine) {
        if (!pending_ || engine.frame() <= startedAt_ || broken_) return;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%03d-", count_);
        std::string file = (dir_ / (prefix + fileSafe(*pending_) + ".png")).string();
        pending_.reset();
        std::error_code ec;
        std::filesystem::create_directories(dir_, ec);
        std::string error;
        eng::Vec2 screen = engine.screenSize();
        if (!pictures_.write(engine, file, error, int(screen.x), int(screen.y),
                             [this, file](const std::string& e) { broken(file, e); }))
            broken(file, error);
        pictures_.report();
    }

  private:
    void broken(const std::string& file, const std::string& error) {
        if (broken_) return;
        err_ << "carcare: no scene snapshots: " << file << ": " << error << "\n";
        broken_ = true; // one line is enough; the run goes on
    }
    static std::string fileSafe(std::string s) {
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
        return s;
    }
    std::filesystem::path dir_;
    eng::sdl::Snapshotter& pictures_;
    std::ostream& err_;
    std::optional<std::string> pending_;
    long startedAt_ = 0;
    int count_ = 0;
    bool broken_ = false;
};

// Error lines: echoed as they come, or (for the monkey) counted for a summary at the end.
class ErrorReport {
  public:
    ErrorReport(std::ostream& err, bool summarise) : err_(err), summarise_(summarise) {}
    void attach(eng::Engine& engine) {
        engine.log().addListener([this](eng::Log::Level level, const std::string& line) {
            if (level != eng::Log::Level::Error) return;
            ++total_;
            if (!summarise_) {
                err_ << "error: " << line << "\n";
            } else if (counts_[line]++ == 0) {
                order_.push_back(line);
            }
        });
    }
    void summary(std::ostream& out) const {
        out << total_ << " error" << (total_ == 1 ? "" : "s") << " logged\n";
        constexpr size_t kShown = 20;
        for (size_t i = 0; i < order_.size() && i < kShown; ++i)
            out << "  " << counts_.at(order_[i]) << "x " << order_[i] << "\n";
        if (order_.size() > kShown)
            out << "  ... and " << order_.size() - kShown << " more kinds\n";
    }

  private:
    std::ostream& err_;
    bool summarise_;
    long total_ = 0;
    std::map<std::string, long> counts_;
    std::vector<std::string> order_;
};

} // namespace

int runGame(const std::vector<std::string>& args, const eng::ComponentRegistry& registry,
            std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = parseOptions(args);
    } catch (const OptionsError& e) {
        err << "carcare: " << e.what() << " (see carcare --help)\n";
        return 2;
    }
    if (o.help) {
        out << usage();
        return 0;
    }

    std::vector<script::Command> commands;
    if (!o.script.empty()) {
        try {
            commands = script::parseFile(o.script);
            ScriptRunner::check(commands, o.script);
        } catch (const script::ParseError& e) {
            err << "carcare: bad script: " << e.what() << "\n";
            return 2;
        }
    }

    std::ofstream traceFile;
    if (!o.trace.empty()) {
        traceFile.open(o.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            err << "carcare: --trace: cannot write " << o.trace << "\n";
            return 2;
        }
    }

    // A run starts from a fresh game state, as a new process would (tests run several).
    core::GameManager::Instance() = core::GameManager{};

    // Everything the engine's hooks reach, and the window whose devices it holds, outlives it:
    // objects destroyed with the engine may still log.
    Trace trace(traceFile);
    ErrorReport errors(err, o.monkey > 0);
    eng::sdl::Snapshotter pictures(o.assetsDir); // makes its renderer at the first picture
    SceneShots shots(o, pictures, err);
    std::unique_ptr<eng::sdl::Window> window;

    eng::EngineConfig config;
    config.seed = o.seed.value_or(1);
    config.screen = {float(o.screenWidth), float(o.screenHeight)};
    eng::Engine engine(registry, config);
    if (traceFile.is_open()) trace.attach(engine);
    errors.attach(engine);

    std::unique_ptr<ScriptRunner> runner;
    if (!o.script.empty()) {
        RunnerOptions ro;
        ro.scriptFile = o.script;
        ro.snapshotDir = o.snapshotDir;
        ro.assetsDir = o.assetsDir;
        ro.pictures = &pictures;
        runner = std::make_unique<ScriptRunner>(engine, std::move(commands), ro);
    }

    GamePaths paths{o.scenesDir, o.assetsDir,
                    o.dataDir.empty() ? eng::Store::defaultDirectory()
                                      : std::filesystem::path(o.dataDir)};
    std::error_code ec;
    if (!std::filesystem::is_directory(paths.assets, ec)) {
        err << "carcare: --assets: no folder at '" << paths.assets.string() << "'\n";
        return 2;
    }
#ifdef __EMSCRIPTEN__
    web::setFileMask();
#endif
    // The window and its renderer (SDL's video calls stay on this thread) are made while the
    // scene files are read and checked on a helper: the two are most of a cold start. A bad
    // scene still stops the game with its message, the window then closed.
    std::exception_ptr setUpFailed;
    auto setUp = [&] {
        try {
            setUpGame(engine, paths);
            if (traceFile.is_open()) trace.attachStore(engine.store());
            checkScenes(engine);
        } catch (...) {
            setUpFailed = std::current_exception();
        }
    };
    std::string noDisplay;
#ifdef __EMSCRIPTEN__
    setUp(); // no threads in the browser
#else
    std::jthread setUpThread; // joined on every way out
    if (o.headless) {
        setUp();
    } else {
        eng::sdl::Window::prepareEnvironment(); // before a second thread can read it
        setUpThread = std::jthread(setUp);
    }
#endif
    if (!o.headless) {
        eng::sdl::WindowOptions wo;
        wo.assetDir = o.assetsDir;
#ifdef __EMSCRIPTEN__
        web::pageSize(wo.width, wo.height);
        wo.allowInvisibleDriver = true; // SDL knows no window system here, but the canvas shows
#endif
        window = std::make_unique<eng::sdl::Window>(wo);
        if (!window->open(noDisplay)) {
            if (noDisplay.rfind("no display", 0) != 0) noDisplay = "no display (" + noDisplay + ")";
            window.reset();
        }
    }
#ifndef __EMSCRIPTEN__
    if (setUpThread.joinable()) setUpThread.join();
    if (!window) eng::sdl::Window::restoreEnvironment(); // no thread reads it any more
#endif
    if (setUpFailed) {
        try {
            std::rethrow_exception(setUpFailed);
        } catch (const eng::SceneError& e) {
            err << "carcare: bad scene file: " << e.what() << "\n";
        } catch (const std::exception& e) {
            err << "carcare: " << e.what() << "\n";
        }
        return 2;
    }

    const eng::SceneLibrary& scenes = *engine.scenes();
    std::string first = o.scene.empty() ? scenes.nameAt(0) : o.scene;
    if (first.empty()) {
        err << "carcare: bad scene file: " << (paths.scenes / "build.json").string()
            << ": the build list is empty\n";
        return 2;
    }
    if (!scenes.has(first)) {
        std::string known;
        for (const std::string& n : scenes.buildList())
            known += (known.empty() ? "" : ", ") + n;
        err << "carcare: --scene: no scene named '" << first << "' in the build list (" << known
            << ")\n";
        return 2;
    }

    if (window) {
        window->attach(engine);
        if (!o.seed) // a child should not meet the same "random" game every time
            engine.random().reseed(
                std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
    } else if (!o.headless) {
        out << "carcare: " << noDisplay << "; running headless instead\n";
    }

    eng::chainHook(engine.onSceneStarted, [&](const std::string& name) {
        if (o.printScenes) out << "scene " << name << std::endl;
        if (o.snapshotDirGiven) shots.started(name, engine.frame());
    });

    std::unique_ptr<Monkey> monkey;
    if (runner) runner->attach();
    if (o.monkey > 0) {
        monkey = std::make_unique<Monkey>(engine, o.monkey, config.seed);
        monkey->attach();
    }

    const double maxSeconds = o.maxSeconds.value_or(window ? std::numeric_limits<double>::infinity()
                                                    : (runner || monkey) ? kScriptedSeconds
                                                                         : kPlainSeconds);
    // --start-at: the start scene lives one frame (its components' start runs), then the
    // scene asked for replaces it, keeping what the start scene keeps across loads.
    if (!o.startAt.empty()) {
        if (!scenes.has(o.startAt)) {
            out << "carcare: --start-at: no scene named '" << o.startAt
                << "' in the build list; starting at " << first << "\n";
        } else if (o.startAt != first) {
            auto entered = std::make_shared<bool>(false);
            eng::chainHook(engine.beforeFrame, [&engine, entered, name = o.startAt] {
                if (*entered) return;
                *entered = true;
                engine.loadScene(name);
            });
        }
    }
    try {
        engine.startScene(first);
    } catch (const std::exception& e) {
        err << "carcare: bad scene file: " << e.what() << "\n";
        return 2;
    }

    double dt = 1.0 / o.fps;
    std::string endedBy; // why a run ended early
    // One frame of the loop; false once the run is over.
    auto frame = [&]() -> bool {
        if ((runner && runner->finished()) || (monkey && monkey->finished())) return false;
        if (engine.platform().quitRequested()) {
            if (runner) runner->stop("the game quit", true);
            if (!monkey) return false;
            // A child opens the game again: the monkey plays on from the scene it began in.
            engine.platform().cancelQuit();
            monkey->restarted();
            engine.loadScene(first);
        }
        if (engine.realTime() + 1e-9 >= maxSeconds) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", maxSeconds);
            endedBy = std::string("the run stopped at --max-seconds ") + buf;
            if (runner) runner->stop(endedBy, false);
            return false;
        }
        if (window && !window->pumpEvents(engine)) {
            endedBy = "the window was closed";
            if (runner) runner->stop(endedBy, false);
            return false;
        }
        engine.runFrame(dt, dt);
        shots.afterFrame(engine);
        if (window) dt = std::min(window->present(engine), kMaxFrameSeconds);
        return true;
    };
#ifdef __EMSCRIPTEN__
    if (window) {
        web::keepStore(engine);
        web::answerQueries(engine);
        web::runFrames(frame); // the browser's animation frame runs the loop; never returns
    }
#endif
    try {
        while (frame()) {
        }
    } catch (const std::exception& e) {
        err << "carcare: fatal: frame " << engine.frame() << ": " << e.what() << "\n";
        return 1;
    }
    errno = 0;
    traceFile.flush();
    const int traceErrno = errno;
    pictures.report(true); // every file written, and its failure told
    // A trace that did not reach its file (a full disk) is no trace: the run fails.
    const bool traceLost = traceFile.is_open() && !traceFile;
    if (traceLost)
        err << "carcare: --trace " << o.trace << ": the trace could not be written ("
            << (!trace.lost().empty() ? trace.lost()
                : traceErrno          ? std::strerror(traceErrno)
                                      : "write error")
            << ")\n";

    if (monkey) {
        out << "monkey: " << monkey->actionsDone() << " of " << o.monkey << " actions in "
            << engine.frame() << " frames (";
        monkey->describe(out);
        out << "); ";
        errors.summary(out);
        if (!monkey->finished()) {
            err << "carcare: the monkey made " << monkey->actionsDone() << " of " << o.monkey
                << " actions: " << endedBy << "\n";
            return 1;
        }
    }
    if (runner && runner->failed()) {
        err << runner->failure();
        return 1;
    }
    return traceLost ? 1 : 0;
}

int runGame(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The browser's loop leaves runGame by a JavaScript exception; a call on the way out that
    // has locals to clean up would hand the game's stack back while the loop still uses it.
    static std::vector<std::string> args;
    args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
#else
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
    return runGame(args, gameRegistry(), std::cout, std::cerr);
}

} // namespace app
