/*
 * Collects SDL events as they come and turns them into engine input once a frame. handle() queues
 * pointer changes as edges, tracks fingers in a list and keeps key states as flags; apply() then
 * uses these up, letting through at most one press or release per frame. A press that lands on a
 * joystick gives it the pointer until release, and the arrow keys share the horizontal axis with
 * it. setGeometry() has to be current before handle(), because positions are converted as they are
 * queued.
 */
#include "engine/sdl/input_feed.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>

namespace eng::sdl {

Vec2 windowToScreen(Vec2 p, Vec2 window, Vec2 drawable) {
    // An empty window counts as scale 1 rather than dividing by zero. With a 1280x720 window on
    // 2560x1440 pixels, the top left position (0, 0) becomes (1, 1439).
    float sx = window.x > 0 ? drawable.x / window.x : 1,
          sy = window.y > 0 ? drawable.y / window.y : 1;
    return {(p.x + 0.5f) * sx, drawable.y - (p.y + 0.5f) * sy};
}

Vec2 touchToScreen(Vec2 n, Vec2 drawable) {
    return {n.x * drawable.x, (1 - n.y) * drawable.y};
}

void InputFeed::setGeometry(Vec2 windowSize, Vec2 drawableSize) {
    windowSize_ = windowSize;
    drawable_ = drawableSize;
}

bool InputFeed::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events of their own; their mouse copies would press twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        edges_.push_back(
            {e.type == SDL_MOUSEBUTTONDOWN ? Edge::Down : Edge::Up,
             windowToScreen({float(e.button.x), float(e.button.y)}, windowSize_, drawable_)});
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        edges_.push_back({Edge::Move, windowToScreen({float(e.motion.x), float(e.motion.y)},
                                                     windowSize_, drawable_)});
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        fingerEvent(e.tfinger, e.type);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            if (down && !e.key.repeat) back_ = true;
            return true;
        case SDL_SCANCODE_F11:
            // Flips rather than sets, so two presses before the flag is read cancel out.
            if (down && !e.key.repeat) toggleFullScreen_ = !toggleFullScreen_;
            return true;
        case SDL_SCANCODE_LEFT:
            left_ = down;
            return true;
        case SDL_SCANCODE_RIGHT:
            right_ = down;
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

void InputFeed::fingerEvent(const SDL_TouchFingerEvent& f, Uint32 type) {
    Vec2 at = touchToScreen({f.x, f.y}, drawable_);
    if (type == SDL_FINGERDOWN) {
        // The lowest number not in use: with 0 and 2 down, a new finger gets 1. A lifted finger
        // keeps its number until it leaves the list.
        int index = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [&](const Finger& g) { return g.index == index; }))
            ++index;
        fingers_.push_back({f.fingerId, index, at, at});
        // Fingers already down do not take over when the primary one lifts; the next finger to
        // land does.
        if (!hasPrimaryFinger_) {
            hasPrimaryFinger_ = true, primaryFinger_ = f.fingerId;
            edges_.push_back({Edge::Down, at});
        }
        return;
    }
    for (Finger& g : fingers_)
        if (g.id == f.fingerId && !g.lifted) {
            g.position = at;
            if (type == SDL_FINGERUP) g.lifted = true;
        }
    if (hasPrimaryFinger_ && f.fingerId == primaryFinger_) {
        edges_.push_back({type == SDL_FINGERUP ? Edge::Up : Edge::Move, at});
        if (type == SDL_FINGERUP) hasPrimaryFinger_ = false;
    }
}

std::vector<Touch> InputFeed::touchesForFrame() {
    std::vector<Touch> list;
    for (Finger& g : fingers_) {
        TouchPhase phase = !g.begun                    ? TouchPhase::Began
                           : g.lifted                  ? TouchPhase::Ended
                           : g.position == g.delivered ? TouchPhase::Stationary
                                                       : TouchPhase::Moved;
        // A finger that came and went between frames still begins now and ends next frame.
        list.push_back({g.index, g.lifted && !g.begun ? g.delivered : g.position, phase});
        // For a tap that is already over, delivered stays where the finger landed: this frame
        // reports Began there, the next Ended at the place it lifted.
        if (phase == TouchPhase::Began)
            g.delivered = g.lifted ? g.delivered : g.position;
        else
            g.delivered = g.position;
        g.begun = true;
    }
    // Only fingers whose end was just reported go; one that lifted before its first frame stays
    // for another.
    std::erase_if(fingers_, [&](const Finger& g) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Touch& t) { return t.fingerId == g.index; });
        return it != list.end() && it->phase == TouchPhase::Ended;
    });
    return list;
}

VirtualJoystick* InputFeed::joystickAt(Engine& engine, Vec2 screen) {
    Vec3 world = engine.screenToWorld(screen);
    VirtualJoystick* found = nullptr;
    engine.forEachObject([&](GameObject& o) {
        if (found || !o.activeInHierarchy()) return;
        if (auto* j = o.findComponent<VirtualJoystick>(); j && j->isLive() && j->contains(world))
            found = j;
    });
    return found;
}

void InputFeed::apply(Engine& engine) {
    Input& in = engine.input();
    bool wasHeld = held_;
    bool changed = false;
    while (!edges_.empty()) {
        const Edge e = edges_.front();
        // An edge that matches the held state only moves the pointer. For Down, Move, Up, the
        // first frame takes Down and Move and stops at Up, which stays queued for the next.
        if (e.kind != Edge::Move && (e.kind == Edge::Down) != held_) {
            if (changed) break; // a second change waits for the next frame
            held_ = e.kind == Edge::Down;
            changed = true;
        }
        position_ = e.position;
        edges_.pop_front();
    }

    if (in.multiTouchEnabled && !fingers_.empty()) {
        in.setTouches(touchesForFrame());
    } else {
        fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                      [](const Finger& g) { return g.lifted; }),
                       fingers_.end());
        // Marked as begun so that turning multi-touch on while a finger is down does not report a
        // new touch for it.
        for (Finger& g : fingers_)
            g.begun = true, g.delivered = g.position;
    }

    // Both arrows together give 0.
    float keys = float(right_) - float(left_);
    VirtualJoystick* j = joystick_.get();
    if (j && !j->isLive()) {
        j->release();
        j = nullptr;
        joystick_.reset();
    }
    // Only a fresh press can take a joystick; sliding onto one with the pointer already down does
    // not.
    if (!j && held_ && !wasHeld) {
        j = joystickAt(engine, position_);
        if (j) joystick_ = j;
    }
    if (j) {
        // The pointer belongs to the joystick until it lets go; the scene never sees it.
        if (held_) {
            j->dragTo(engine.screenToWorld(position_));
            in.setAxis(j->axis, j->value());
        } else {
            j->release();
            joystick_.reset();
            // Arrow keys still down take the horizontal axis back at full range; another axis
            // returns to 0.
            in.setAxis(j->axis, j->axis == "Horizontal" ? keys * j->range : 0.0f);
        }
        in.setPointer(false, position_);
    } else {
        in.setPointer(held_, position_);
    }
    // Written only when the keys change, so idle keys do not overwrite the axis each frame. While
    // a joystick has the pointer the change is just remembered, and the release above reads the
    // keys afresh.
    if (keys != keyAxis_) {
        keyAxis_ = keys;
        if (!j) in.setAxis("Horizontal", axisAtTilt(engine, "Horizontal", keys));
    }
    if (back_) in.pressBack();
    back_ = false;
}

void InputFeed::releaseAll() {
    // The release queues behind edges still waiting, so a press not yet applied is delivered
    // before it.
    if (held_ || std::any_of(edges_.begin(), edges_.end(),
                             [](const Edge& e) { return e.kind == Edge::Down; }))
        edges_.push_back({Edge::Up, position_});
    hasPrimaryFinger_ = false;
    for (Finger& g : fingers_)
        g.lifted = true;
    left_ = right_ = false;
}

bool InputFeed::takeFullScreenToggle() {
    bool t = toggleFullScreen_;
    toggleFullScreen_ = false;
    return t;
}

} // namespace eng::sdl
