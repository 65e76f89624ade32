#pragma once
// SDL events into the engine's input, one frame at a time. Knows no window, so tests feed it
// made-up events.
//
// The mouse and the first finger down are the primary pointer. While multi-touch is on, every
// finger also reaches the game as a touch (and the first still moves the pointer, as phones
// emulate a mouse). A press and a release that fall between two frames are both delivered: the
// press on this frame, the release on the next, so a quick tap is never lost.
#include <SDL2/SDL_events.h>

#include <deque>
#include <vector>

#include "engine/engine.h"
#include "engine/joystick.h"

namespace eng::sdl {

// A window position (origin top left, window units) as engine screen pixels (origin bottom
// left, drawable pixels; the two differ on high-density displays). Pixel centres are used.
Vec2 windowToScreen(Vec2 window, Vec2 windowSize, Vec2 drawableSize);
// A touch at normalised window coordinates (0..1 from the top left) as screen pixels.
Vec2 touchToScreen(Vec2 normalised, Vec2 drawableSize);

class InputFeed {
  public:
    void setGeometry(Vec2 windowSize, Vec2 drawableSize);
    // Takes one event; false when it is not input this feed uses.
    bool handle(const SDL_Event& e);
    // Gives the engine this frame's input: pointer, touches, back key, axes, joystick.
    void apply(Engine& engine);
    // Lets go of everything held (the window lost focus, so the releases will never come).
    void releaseAll();
    // F11 since the last call.
    bool takeFullScreenToggle();

  private:
    struct Edge {
        enum Kind { Move, Down, Up } kind;
        Vec2 position;
    };
    struct Finger {
        SDL_FingerID id;
        int index; // small number the game sees, reused after the finger lifts
        Vec2 position, delivered;
        bool begun = false, lifted = false;
    };
    void fingerEvent(const SDL_TouchFingerEvent& f, Uint32 type);
    std::vector<Touch> touchesForFrame();
    VirtualJoystick* joystickAt(Engine& engine, Vec2 screen);

    Vec2 windowSize_{1280, 720}, drawable_{1280, 720};
    std::deque<Edge> edges_;
    bool held_ = false;
    Vec2 position_;
    bool hasPrimaryFinger_ = false;
    SDL_FingerID primaryFinger_ = 0;
    std::vector<Finger> fingers_;
    bool back_ = false, toggleFullScreen_ = false;
    bool left_ = false, right_ = false;
    float keyAxis_ = 0;
    Handle<VirtualJoystick> joystick_;
};

} // namespace eng::sdl
