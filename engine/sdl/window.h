#pragma once
// The window backend: an SDL2 window that shows the running engine's scene, feeds it input,
// plays its sounds; and the offscreen renderer behind snapshots (no display needed).
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace eng::sdl {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullScreen = false;
    std::string assetDir; // assets/: SVG images and sounds.json
    std::string title = "Car Care";
    // A video driver with no window system behind it (offscreen, dummy) shows nothing, so open()
    // refuses it as "no display"; tests that drive the window there allow it.
    bool allowInvisibleDriver = false;
};

class Window {
  public:
    explicit Window(WindowOptions options);
    ~Window();
    // Opens the window and starts opening the audio device; false with `error` set when there
    // is no display (the caller then runs headless). The renderer is made at the first
    // present(), while that picture's images are rasterised; if none can be made, the error is
    // logged and pumpEvents() ends the game as if the window were closed. The window is shown
    // at the first present() too, with its first picture (hidden until then; not in the
    // browser, whose canvas is there from the start).
    bool open(std::string& error);
    // Sets what the drivers read from the environment; open() does it too, but a caller that
    // starts other threads first calls it before them (setenv is not thread-safe).
    static void prepareEnvironment();
    // Takes back what prepareEnvironment() set for the window's start alone, so that programs
    // the game opens see the player's environment. attach() does it; a caller whose window did
    // not open calls it once its other threads are done.
    static void restoreEnvironment();
    // Installs the window's platform (full screen, cursor, opening addresses) and sound device
    // into the engine. Call once after open().
    void attach(Engine& engine);
    // Reads pending events into the engine's input. False when the player closed the window.
    bool pumpEvents(Engine& engine);
    // Draws the engine's scene and waits for the display (vsync). Returns the real seconds
    // since the previous present, for the next frame's time (the caller clamps it).
    double present(Engine& engine);
    // SDL's name for what draws the window ("opengl", "software"); empty before the first
    // present() has made it.
    std::string rendererName() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The offscreen renderers behind snapshots, kept for a whole run so that their images are
// rasterised once, not once per picture. Every picture is what a fresh renderer would draw of
// the scene at the moment it was asked for. The caller's thread only copies what the scene
// shows; worker threads draw it and write the file.
class Snapshotter {
  public:
    using Failed = std::function<void(const std::string& error)>;
    explicit Snapshotter(std::string assetDir);
    ~Snapshotter(); // waits for every file
    Snapshotter(const Snapshotter&) = delete;
    Snapshotter& operator=(const Snapshotter&) = delete;
    // Takes the engine's current scene at width x height, without a display, and opens the
    // file; false with `error` set when that fails. The picture is drawn and written later: if
    // that fails, report() calls onFailure; what could not be drawn (an image) is logged to
    // the engine's log at report(), so the engine outlives its pictures' report.
    bool write(Engine& engine, const std::string& pngPath, std::string& error, int width = 1280,
               int height = 720, Failed onFailure = {});
    // Calls onFailure, on this thread and in the order they were asked for, for the writes
    // that failed since the last report; with `wait`, after every file is written. False (with
    // the first one's error) when a write with no onFailure failed.
    bool report(bool wait = false, std::string* error = nullptr);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One picture with a renderer of its own (see Snapshotter for many).
bool snapshot(Engine& engine, const std::string& assetDir, const std::string& pngPath,
              std::string& error, int width = 1280, int height = 720);

} // namespace eng::sdl
