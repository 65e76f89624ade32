#pragma once
// The browser build's side of the app: the page's size, its frame loop and its storage.
#ifdef __EMSCRIPTEN__
#include <functional>

namespace eng {
class Engine;
}

namespace app::web {

// This libc's umask starts at 0777, which would write the store unreadable to the game's next
// visit: the desktop's usual 022 instead. Before the first file is made.
void setFileMask();
// The window opens at the page's size (the canvas fills the page; the game letterboxes).
void pageSize(int& width, int& height);
// The page's file system keeps the store in IndexedDB; every write is synced there at once.
void keepStore(eng::Engine& engine);
// The page may ask the game what it shows (window.carcare in index.html; the browser test
// waits on these): carcare_state() the scene, game time and frame as JSON; carcare_expect(CHECK)
// a script's `expect CHECK`, empty when it holds; carcare_where(NAME) an object's screen point;
// carcare_log() the game's last 200 log lines. carcare_wait(1) holds the game's clock and
// sound (the page's "turn me" cover is up), carcare_wait(0) lets them go unless an advert is up.
void answerQueries(eng::Engine& engine);
// Runs frame() on each animation frame until it returns false. Never returns: the objects on
// the caller's stack stay alive for the loop.
[[noreturn]] void runFrames(std::function<bool()> frame);

} // namespace app::web
#endif
