#ifdef __EMSCRIPTEN__
#include "app/web.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/hooks.h"

namespace app::web {

namespace {

std::function<bool()> gFrame;
bool gFirst = true;
eng::Engine* gEngine = nullptr;
std::unique_ptr<ScriptRunner> gProbe; // made at the first question: it keeps the log from then
std::string gAnswer;                  // what the last query returned, alive until the next
std::deque<std::string> gLog;         // the game's last log lines
constexpr std::size_t kLogLines = 200;
bool gCover = false; // the page's "turn me" cover is up: the game waits

void waitUnderCover() {
    if (!gEngine) return;
    if (gCover)
        gEngine->stopClock("turn");
    else
        gEngine->startClock("turn");
}

// CHECK as a script's `expect CHECK`; null after setting gAnswer to why it is not one.
const script::Command* parseCheck(const char* check) {
    static std::vector<script::Command> parsed;
    try {
        parsed = script::parse(std::string("expect ") + check, "query");
    } catch (const std::exception& e) {
        gAnswer = std::string("bad check: ") + e.what();
        return nullptr;
    }
    if (parsed.size() != 1) {
        gAnswer = "bad check: expected one line";
        return nullptr;
    }
    if (!gProbe)
        gProbe = std::make_unique<ScriptRunner>(*gEngine, std::vector<script::Command>{},
                                                RunnerOptions{});
    return &parsed[0];
}

void tick() {
    bool more = false;
    try {
        if (gFirst) waitUnderCover(); // a cover raised before the game began
        more = gFrame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carcare: fatal: %s\n", e.what());
    }
    if (gFirst) {
        gFirst = false;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
    if (!more) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.onGameEnd) Module.onGameEnd();
        });
    }
}

} // namespace

void setFileMask() {
    ::umask(022);
}

void pageSize(int& width, int& height) {
    width = EM_ASM_INT({ return window.innerWidth; });
    height = EM_ASM_INT({ return window.innerHeight; });
    if (width < 16 || height < 16) width = 1280, height = 720;
}

void keepStore(eng::Engine& engine) {
    // After the file is written (the engine writes once at the end of a frame), deletes too.
    eng::chainHook(engine.store().onSaved, [] {
        EM_ASM({
            if (Module.syncStore) Module.syncStore();
        });
    });
}

void answerQueries(eng::Engine& engine) {
    gEngine = &engine;
    engine.log().addListener([](eng::Log::Level, const std::string& line) {
        gLog.push_back(line);
        if (gLog.size() > kLogLines) gLog.pop_front();
    });
}

void runFrames(std::function<bool()> frame) {
    gFrame = std::move(frame);
    emscripten_set_main_loop(tick, 0, 1);
    std::terminate(); // not reached: the call above leaves to the browser
}

} // namespace app::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* carcare_state() {
    using namespace app::web;
    if (!gEngine) return "{}";
    gAnswer = nlohmann::json{{"scene", gEngine->sceneName()},
                             {"time", gEngine->time()},
                             {"frame", static_cast<long long>(gEngine->frame())}}
                  .dump();
    return gAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* carcare_expect(const char* check) {
    using namespace app::web;
    if (!gEngine) return "the game has not started";
    if (const app::script::Command* c = parseCheck(check)) gAnswer = gProbe->probe(*c);
    return gAnswer.c_str();
}

// The page's cover for a phone held upright: 1 up, 0 gone.
EMSCRIPTEN_KEEPALIVE void carcare_wait(int cover) {
    using namespace app::web;
    gCover = cover != 0;
    waitUnderCover();
}

EMSCRIPTEN_KEEPALIVE const char* carcare_log() {
    using namespace app::web;
    gAnswer.clear();
    for (const std::string& line : gLog)
        gAnswer += line + "\n";
    return gAnswer.c_str();
}

// "x,y" in screen pixels (origin bottom left), or empty when no such object is there.
EMSCRIPTEN_KEEPALIVE const char* carcare_where(const char* name) {
    using namespace app::web;
    if (!gEngine) return "";
    const app::script::Command* c = parseCheck((std::string("active ") + name).c_str());
    if (!c) return "";
    gAnswer.clear();
    if (std::optional<eng::Vec2> p = gProbe->locate(c->object)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f,%.1f", p->x, p->y);
        gAnswer = buf;
    }
    return gAnswer.c_str();
}

} // extern "C"
#endif
