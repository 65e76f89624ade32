#pragma once
// The browser build's side of the app: the page's size, its frame loop and its storage.
#ifdef __EMSCRIPTEN__
#include <functional>

namespace eng {
class Engine;
}

namespace app::web {

// The window opens at the page's size (the canvas fills the page; the game letterboxes).
void pageSize(int& width, int& height);
// The page's file system keeps the store in IndexedDB; every write is synced there at once.
void keepStore(eng::Engine& engine);
// Runs frame() on each animation frame until it returns false. Never returns: the objects on
// the caller's stack stay alive for the loop.
[[noreturn]] void runFrames(std::function<bool()> frame);

} // namespace app::web
#endif
