/*
 * Works out which part of the screen the camera's picture fills and converts points between screen
 * and world. effectiveAspect picks the picture's shape, viewport fits that shape into the screen,
 * and halfHeight and halfWidth give its extent in world units; the conversions map one onto the
 * other around the game object's position. Nothing is cached, so pass the same screen size
 * throughout a calculation.
 */
#include "engine/camera.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Camera::created() {
    engine().addCamera(this);
}
void Camera::onDestroy() {
    engine().removeCamera(this);
}

float Camera::effectiveAspect(Vec2 screen) const {
    float own = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
    if (minAspect > 0 && maxAspect >= minAspect) return std::clamp(own, minAspect, maxAspect);
    return aspect > 0 ? aspect : own;
}

float Camera::halfHeight(Vec2 screen) const {
    float a = effectiveAspect(screen);
    // A picture narrower than the safe area grows taller to keep the full safe width: size 3.6,
    // aspect 0.5625 and a = 0.5 give 4.05, and 4.05 * 0.5 is again 3.6 * 0.5625.
    return aspect > a ? orthographicSize * aspect / a : orthographicSize;
}

Vec2 Camera::safeHalfSize(Vec2 screen) const {
    float hw = halfWidth(screen), hh = halfHeight(screen);
    if (minAspect <= 0 || maxAspect < minAspect || aspect <= 0) return {hw, hh};
    // A wider picture is cut back in width, a taller one in height.
    return {std::min(hw, orthographicSize * aspect), std::min(hh, orthographicSize)};
}

void Camera::placeInFront(GameObject& overlay, float depth) const {
    const Vec3 c = gameObject().position();
    // Copies the position once; call again after the camera moves.
    overlay.setPosition({c.x, c.y, c.z + depth});
}

bool Camera::inSafeArea(Vec2 p, Vec2 screen) const {
    if (!inViewport(p, screen)) return false;
    Vec3 w = screenToWorld(p, screen), c = gameObject().position();
    Vec2 half = safeHalfSize(screen);
    // A hair of slack: the safe area's edge may fall between pixels.
    constexpr float kSlack = 1e-3f;
    return std::fabs(w.x - c.x) <= half.x + kSlack && std::fabs(w.y - c.y) <= half.y + kSlack;
}

Rect Camera::viewport(Vec2 screen) const {
    float a = effectiveAspect(screen);
    float w = screen.x, h = screen.x / a;
    // Full width came out too tall, so fit the height: shape 0.5 on 1000 x 1000 gives 500 x 1000,
    // centred at x = 250.
    if (h > screen.y) h = screen.y, w = screen.y * a;
    return {(screen.x - w) / 2, (screen.y - h) / 2, w, h};
}

bool Camera::inViewport(Vec2 p, Vec2 screen) const {
    Rect v = viewport(screen);
    return p.x >= v.x && p.x <= v.x + v.w && p.y >= v.y && p.y <= v.y + v.h;
}

Vec3 Camera::screenToWorld(Vec2 p, Vec2 screen) const {
    Rect v = viewport(screen);
    // An empty viewport maps to the camera's centre instead of dividing by zero.
    float u = v.w > 0 ? (p.x - v.x) / v.w : 0.5f, t = v.h > 0 ? (p.y - v.y) / v.h : 0.5f;
    Vec3 c = gameObject().position();
    float hh = halfHeight(screen), hw = halfWidth(screen);
    return {c.x + (u * 2 - 1) * hw, c.y + (t * 2 - 1) * hh, 0};
}

Vec2 Camera::worldToScreen(Vec3 w, Vec2 screen) const {
    Rect v = viewport(screen);
    Vec3 c = gameObject().position();
    float hh = halfHeight(screen), hw = halfWidth(screen);
    // Inverse of screenToWorld; w.z plays no part.
    float u = ((w.x - c.x) / hw + 1) / 2, t = ((w.y - c.y) / hh + 1) / 2;
    return {v.x + u * v.w, v.y + t * v.h};
}

} // namespace eng
