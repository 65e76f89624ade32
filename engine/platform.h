#pragma once
// What the game asks of the device: orientation, screen, cursor, quitting, opening addresses.
// The headless platform only records; the window platform acts.
#include <string>
#include <vector>

#include "engine/log.h"

namespace eng {

enum class Orientation { LandscapeLeft, LandscapeRight, Portrait, AutoRotation };

class Platform {
  public:
    virtual ~Platform() = default;
    virtual void setFullScreen(bool on) { fullScreen_ = on; }
    bool fullScreen() const { return fullScreen_; }
    virtual void setCursorVisible(bool on) { cursorVisible_ = on; }
    bool cursorVisible() const { return cursorVisible_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    Orientation orientation() const { return orientation_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void cancelQuit() { quitRequested_ = false; } // the game goes on (the monkey starts again)
    // Opens an address in the system's browser or store. Headless only records and logs it.
    virtual void openUrl(const std::string& url) {
        opened_.push_back(url);
        if (log_) log_->info("open address " + url);
    }
    const std::vector<std::string>& openedUrls() const { return opened_; }
    void setLog(Log* log) { log_ = log; }

  private:
    Log* log_ = nullptr;
    bool fullScreen_ = true, cursorVisible_ = true, quitRequested_ = false;
    Orientation orientation_ = Orientation::LandscapeLeft;
    std::vector<std::string> opened_;
};

} // namespace eng
