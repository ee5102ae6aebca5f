/*
 * Plain value types with componentwise arithmetic, used by the matrix, quaternion, ray and grid
 * code. Operators return new values, and only the compound assignments and the mutable index
 * change an object. Lerp clamps its factor and hands over to LerpUnclamped, while Normalized
 * answers zero for vectors too short to have a direction, a result that callers test for.
 */
#pragma once
// Small value types for positions, directions, sizes and colours.

#include <cmath>
#include <optional>
#include <string_view>

#include "platform/math/mathf.h"

namespace tw {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Does not check for zero; Normalized tests the length before it divides.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares components exactly, so values that differ only by rounding are unequal.
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared; the limit must then be squared as well.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  /// The unit vector of this direction, or zero for a (near-)zero vector.
  Vector2 Normalized() const {
    const float m = Magnitude();
    return m > 1e-6f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // A factor outside [0, 1] extrapolates: from 0 to 10 with t = 1.5 gives 15.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// A position, direction or scale with +y up and +z forward. Matrix4's view space differs, as it
// looks down -z.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  // 0 is x, 1 is y and every other index reads z, so callers must keep i within 0 to 2.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // Lengths up to 1e-6 give exactly zero. Matrix4::LookAt and Quaternion::LookRotation depend on
  // this to notice coinciding points and parallel axes.
  Vector3 Normalized() const {
    const float m = Magnitude();
    return m > 1e-6f ? *this / m : Zero();
  }
  // One NaN or infinite component is enough to answer false.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, and zero when they are parallel. Order matters: Right x Up is
  // Forward, while Up x Right is Back.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Lands exactly on the target instead of overshooting: steps of 4 from 0 towards 10 give 4, 8,
  // 10. The second test keeps a zero distance from being divided by when maxDelta is negative.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 d = target - current;
    const float m = d.Magnitude();
    return (m <= maxDelta || m < 1e-6f) ? target : current + d / m * maxDelta;
  }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

/// Linear RGBA with components in [0, 1].
struct Color {
  // The default is opaque white.
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Bytes are divided by 255, so 255 becomes 1 and 51 becomes 0.2. Values outside 0 to 255 are not
  // clamped.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  /// "#RGB", "#RRGGBB" or "#RRGGBBAA" (hex digits of either case) as a colour; nothing for any
  /// other text. The one hex form of colours in designer data, sprites and rich-text tags.
  static constexpr std::optional<Color> FromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
    // The last two digits start at 15, so text without an alpha part gets 15 * 16 + 15 = 255,
    // fully opaque.
    int digits[8] = {0, 0, 0, 0, 0, 0, 15, 15};
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        digits[i] = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digits[i] = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digits[i] = c - 'A' + 10;
      } else {
        return std::nullopt;
      }
    }
    // Multiplying by 17 repeats the digit: "#F80" gives 255, 136, 0, the same colour as "#FF8800".
    if (text.size() == 3) return FromBytes(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    // The first digit of each pair is the high one: "80" is 8 * 16 + 0 = 128.
    return FromBytes(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5],
                     digits[6] * 16 + digits[7]);
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  // Transparent black, so a blend towards it darkens the colour as well as fading it.
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;
  // Alpha is blended like the other channels and does not weight them; a factor outside [0, 1] can
  // leave the colour range.
  static constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

}  // namespace tw
