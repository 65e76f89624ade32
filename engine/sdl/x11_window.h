#pragma once
// On X: the game's window made by the game itself, so that it can show its first picture
// before OpenGL's library has loaded (SDL makes a window for OpenGL only once it has). SDL then
// takes it over (SDL_CreateWindowFrom) and OpenGL draws in it: one window, mapped once.
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Window;

namespace eng::sdl {

class EarlyXWindow {
public:
    // The window on `sibling`'s display and screen, at x, y, sized as `picture` (XRGB8888),
    // with what SDL gives its own windows for the window manager, input and the close button;
    // `picture` is its background until dropPicture(). Null (nothing made) where the display
    // is not X or the screen's visual does not hold the picture's pixels as they are.
    static std::unique_ptr<EarlyXWindow> make(SDL_Window* sibling, const std::string& title,
                                              int x, int y, SDL_Surface* picture);
    ~EarlyXWindow(); // destroys the window: SDL leaves the windows it did not make
    EarlyXWindow(const EarlyXWindow&) = delete;
    EarlyXWindow& operator=(const EarlyXWindow&) = delete;
    unsigned long id() const { return window_; }
    void show();
    // Once the window has a picture of its own: where it is exposed later (a resize), the
    // first picture would show again.
    void dropPicture();

private:
    EarlyXWindow(void* display, unsigned long window, unsigned long pixmap)
        : display_(display), window_(window), pixmap_(pixmap) {}
    // (The browser build, without X, has a stand-in that uses none of them.)
    [[maybe_unused]] void* display_;
    unsigned long window_;
    [[maybe_unused]] unsigned long pixmap_;
};

} // namespace eng::sdl
