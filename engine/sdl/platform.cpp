/*
 * Applies full screen and cursor changes to the SDL window and opens addresses through a separate
 * program, or a new tab in the browser build. openUrl() starts the program without waiting and
 * remembers the process; poll() has to be called regularly to collect it and log how it failed.
 * The window calls do nothing once the link's window is cleared, though the base class still hears
 * of the change.
 */
#include "engine/sdl/platform.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace eng::sdl {

SdlPlatform::SdlPlatform(std::shared_ptr<WindowLink> link, Log& log, bool fullScreen,
                         std::string opener)
    : link_(std::move(link)), log_(log), opener_(std::move(opener)) {
    // The base version is named outright, so the state is recorded without a call to SDL.
    Platform::setFullScreen(fullScreen); // what the window already is
}

void SdlPlatform::setFullScreen(bool on) {
    Platform::setFullScreen(on);
    if (link_ && link_->window)
        if (SDL_SetWindowFullscreen(link_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            log_.error(std::string("full screen could not be switched: ") + SDL_GetError());
}

void SdlPlatform::setCursorVisible(bool on) {
    Platform::setCursorVisible(on);
    if (link_ && link_->window) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void SdlPlatform::openUrl(const std::string& url) {
    Platform::openUrl(url);
#ifdef __EMSCRIPTEN__
    // In the browser an address opens in a new tab, never through a shell.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
    std::string program = opener_;
    // The argument list needs writable strings, so the constant ones are copied; it must end with
    // a null pointer.
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp() returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        log_.error("could not open " + url + ": " + program + ": " + std::strerror(rc));
        return;
    }
    children_.push_back({pid, url});
#endif
}

void SdlPlatform::poll() {
#ifndef __EMSCRIPTEN__
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        // WNOHANG gives 0 at once while the program still runs, so the frame is not held up.
        pid_t r = waitpid(children_[i].pid, &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        if (r == children_[i].pid) {
            // 127 is the status a spawned child exits with when its program could not be run.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
                log_.error("could not open " + children_[i].url + ": " + opener_ +
                           " was not found");
            else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                log_.error("could not open " + children_[i].url + ": " + opener_ +
                           " failed (status " +
                           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
        }
        // The next child moves into this place, so the index stays. One that waitpid() cannot
        // report on is dropped too, without a log line.
        children_.erase(children_.begin() + long(i));
    }
#endif
}

} // namespace eng::sdl
