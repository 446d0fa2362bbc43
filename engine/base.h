/*
 * Provides the points, sizes, rectangles, colours and affine transforms that are passed by value,
 * with their arithmetic and comparisons. A Rect is built from a Vec2 and a Size, and an
 * AffineTransform maps points directly and rectangles through their corners. Nothing here owns
 * resources or checks its input, so callers keep sizes non-negative and divisors non-zero.
 */
#pragma once
// Plain value types shared by the whole stand-in platform.
#include <cmath>
#include <cstdint>

namespace stage {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares the floats exactly, without a tolerance, so values reached by different calculations
  // may differ. Size and Rect compare the same way.
  constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(Size o) const { return !(*this == o); }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The origin is the corner with the smallest x and y as long as the size is not negative. With a
// negative width getMaxX() falls below getMinX() and containsPoint() accepts no point.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr float getMinX() const { return origin.x; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }
  // Edges count as inside.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Tests that neither rectangle lies wholly beyond the other on an axis. Touching edges count: x
  // ranges 0..10 and 10..20 intersect if the y ranges also meet.
  constexpr bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  constexpr bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(Color3B o) const { return !(*this == o); }
  // Only declared here, since a class cannot hold complete constants of its own type inside its
  // definition; the values are in base.cpp.
  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Not explicit, so a Color3B can be passed where a Color4B is wanted and becomes opaque.
  constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(Color4B o) const { return !(*this == o); }
  static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

// Float channels that default to opaque white at 1, where the byte colours use 255. There is no
// conversion between the two kinds.
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
  // The defaults form the identity, which identity() and concat() rely on when they start from an
  // empty value.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after other: first other, then this.
  AffineTransform concat(const AffineTransform& o) const {
    // Order matters. If this scales by 2 and o shifts x by 3, tx becomes 2 * 3 = 6, so x = 1 maps
    // to 8, the same as shifting to 4 and then doubling. The other way round gives 5.
    AffineTransform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The shift of o passes through this transform's linear part before this one's own shift is
    // added.
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
  }
  AffineTransform inverse() const;
  Rect applyToRect(const Rect& r) const;  // bounding box of the transformed rectangle
  static AffineTransform identity() { return {}; }
};

constexpr float kPi = 3.14159265358979323846f;
// Multiplies before dividing; 180 degrees gives kPi.
inline float degreesToRadians(float d) { return d * kPi / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / kPi; }

}  // namespace stage
