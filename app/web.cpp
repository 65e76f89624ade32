#ifdef __EMSCRIPTEN__
#include "app/web.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>

#include "engine/engine.h"
#include "engine/hooks.h"

namespace app::web {

namespace {

std::function<bool()> gFrame;
bool gFirst = true;

void tick() {
    bool more = false;
    try {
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

void pageSize(int& width, int& height) {
    width = EM_ASM_INT({ return window.innerWidth; });
    height = EM_ASM_INT({ return window.innerHeight; });
    if (width < 16 || height < 16) width = 1280, height = 720;
}

void keepStore(eng::Engine& engine) {
    eng::chainHook(engine.store().onWrite, [](const std::string&, int) {
        EM_ASM({
            if (Module.syncStore) Module.syncStore();
        });
    });
}

void runFrames(std::function<bool()> frame) {
    gFrame = std::move(frame);
    emscripten_set_main_loop(tick, 0, 1);
    std::terminate(); // not reached: the call above leaves to the browser
}

} // namespace app::web
#endif
