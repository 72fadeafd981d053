/*
 * Plain float and byte values with no checks of their own. Rectangles are built from a point and a
 * size, and transforms act on points, so the pieces combine by value without shared state.
 */
#pragma once
// Small value types shared by the whole engine: points, sizes, rectangles and colours.
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  // Exact float comparison without tolerance, so results computed in different ways may differ.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr float getMinX() const { return origin.x; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  // All four edges count as inside, so a point on the shared edge of two adjacent rectangles is in
  // both. A negative width or height contains nothing.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Two rectangles are apart only if one ends strictly before the other begins on some axis.
  // Touching edges therefore intersect: x ranges 0..10 and 10..20 meet at 10.
  constexpr bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Not explicit, so a Color3B can be passed where a Color4B is expected and becomes opaque.
  constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B&) const = default;
};

}  // namespace engine

namespace engine {

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty (y up, as in node space).
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static constexpr AffineTransform identity() { return {}; }
  constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // (*this) after (inner): apply(inner.apply(p)).
  constexpr AffineTransform concat(const AffineTransform& inner) const {
    // Order matters. With a shift by (10, 0) as this and a doubling as inner, (1, 0) goes to (2,
    // 0) and then (12, 0); swapped, it would reach (22, 0).
    return {a * inner.a + c * inner.b,  b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,  b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  AffineTransform inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; callers get the identity and no other
    // sign of it.
    if (det == 0) return identity();
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after the linear part is inverted. Scales 2 and 4 with offset (6, 8)
    // give scales 0.5 and 0.25 with offset (-3, -2), which takes (8, 12) back to (1, 1).
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace engine
