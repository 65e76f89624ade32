/*
 * Gives the plain value types for positions, rectangles and colours, and an affine transform that
 * moves points between spaces. An Affine is built from position, Euler angles and scale by trs,
 * chained with operator* and undone with inverse. Matrices multiply column vectors, so in a
 * product the right-hand transform acts first.
 */
#pragma once
// Small vector and transform types. The game is 2D with a z for draw depth, so
// transforms are full 3D but kept simple.
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Equality is exact on both components, with no tolerance, so values that went through
    // different arithmetic may compare unequal.
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    // Multiplies component by component, as for applying a scale; it is neither a dot nor a cross
    // product.
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend bool operator==(Vec3, Vec3) = default;
    float sqrLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(sqrLength()); }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(Rect, Rect) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

// Row-major 3x3 rotation/scale part plus translation.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    static Affine trs(Vec3 pos, Vec3 eulerDeg, Vec3 scale);
    Vec3 apply(Vec3 p) const;
    Vec3 applyVector(Vec3 v) const; // no translation
    Affine inverse() const;
    friend Affine operator*(const Affine& a, const Affine& b);
};

// Scale multiplies the columns of the rotation, so a point is scaled first, then rotated, then
// moved. With e.z = 90 and s = (2, 1, 1) the point (1, 0, 0) lands at about pos + (0, 2, 0).
inline Affine Affine::trs(Vec3 pos, Vec3 e, Vec3 s) {
    // Euler order: z first, then x, then y (R = Ry * Rx * Rz).
    float cx = std::cos(e.x * kDeg2Rad), sx = std::sin(e.x * kDeg2Rad);
    float cy = std::cos(e.y * kDeg2Rad), sy = std::sin(e.y * kDeg2Rad);
    float cz = std::cos(e.z * kDeg2Rad), sz = std::sin(e.z * kDeg2Rad);
    float r[3][3] = {
        {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
        {cx * sz, cx * cz, -sx},
        {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
    };
    Affine a;
    for (int i = 0; i < 3; ++i) {
        a.m[i][0] = r[i][0] * s.x;
        a.m[i][1] = r[i][1] * s.y;
        a.m[i][2] = r[i][2] * s.z;
    }
    a.t = pos;
    return a;
}

inline Vec3 Affine::applyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

inline Vec3 Affine::apply(Vec3 p) const {
    return applyVector(p) + t;
}

inline Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    // The origin of b has to go through the whole of a. If a scales by 2 and moves by (5, 0, 0),
    // and b.t is (1, 0, 0), the result is (7, 0, 0).
    r.t = a.apply(b.t);
    return r;
}

inline Affine Affine::inverse() const {
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    if (std::fabs(det) < 1e-20f) { // a zero scale: nothing sensible to invert
        // Undoes only the translation and leaves the matrix at identity, which keeps the division
        // by det below away from zero.
        r.t = t * -1.0f;
        return r;
    }
    float id = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    // From q = M p + t follows p = inv(M) q - inv(M) t, so the translation goes through the
    // inverse matrix, which must be complete by now.
    r.t = r.applyVector(t) * -1.0f;
    return r;
}

} // namespace eng
