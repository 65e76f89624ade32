#pragma once
// The window's platform: full screen and the cursor act on the SDL window; addresses open in
// the desktop's browser through xdg-open, started directly (never through a shell), so an
// address cannot run commands whatever characters it holds.
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/platform.h"

struct SDL_Window;

namespace eng {
class Log;
}

namespace eng::sdl {

// The window the platform acts on; the window clears it when it closes before the engine.
struct WindowLink {
    SDL_Window* window = nullptr;
};

class SdlPlatform : public Platform {
  public:
    // `log` must outlive the platform (the engine's log does: the engine owns both).
    SdlPlatform(std::shared_ptr<WindowLink> link, Log& log, bool fullScreen,
                std::string opener = "xdg-open");
    void setFullScreen(bool on) override;
    void setCursorVisible(bool on) override;
    void openUrl(const std::string& url) override;
    // Collects finished openers and logs those that failed. The window calls it every frame.
    void poll();
    size_t pendingOpeners() const { return children_.size(); }

  private:
    struct Child {
        pid_t pid;
        std::string url;
    };
    std::shared_ptr<WindowLink> link_;
    Log& log_;
    std::string opener_;
    std::vector<Child> children_;
};

} // namespace eng::sdl
