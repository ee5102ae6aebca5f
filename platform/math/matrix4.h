#pragma once
// A 4x4 float matrix, column-major as GL reads it: m[column * 4 + row]. World transforms, camera
// views and projections. Points are columns: a matrix product A * B applies B first.

#include <array>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tw {

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Matrix4 Identity() { return {}; }
  /// Translation, then rotation, then scale applied to a point: T * R * S.
  static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static Matrix4 Translate(Vector3 offset);
  static Matrix4 Scale(Vector3 scale);
  static Matrix4 Rotate(Quaternion rotation);
  /// GL clip space (z in [-1, 1]) for a view space that looks down -z, vertical field of view in
  /// degrees. Asserts on a non-positive aspect or near >= far.
  static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  /// Orthographic GL clip space for the box [left, right] x [bottom, top] x [-near, -far].
  static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);
  /// A view matrix for an eye at `eye` looking at `target`: the world mapped to a right-handed view
  /// space with the eye at the origin looking down -z and `up` as close to +y as possible.
  static Matrix4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());

  constexpr float operator()(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
  constexpr float& operator()(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }

  Matrix4 operator*(const Matrix4& o) const;
  /// The full product with w = 1, divided by the resulting w (for projections).
  Vector3 MultiplyPoint(Vector3 p) const;
  /// The affine part only (w stays 1): cheaper for world and view matrices.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  /// Rotation and scale only, no translation.
  Vector3 MultiplyVector(Vector3 v) const;
  /// The general inverse; a singular matrix answers the identity (and `ok` false when given).
  Matrix4 Inverse(bool* ok = nullptr) const;
  Matrix4 Transposed() const;
  float Determinant() const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  /// Column `index` (0..3) as a vector of its first three rows.
  Vector3 Column3(int index) const {
    return {m[static_cast<std::size_t>(index * 4)], m[static_cast<std::size_t>(index * 4 + 1)],
            m[static_cast<std::size_t>(index * 4 + 2)]};
  }
  bool operator==(const Matrix4&) const = default;
};

}  // namespace tw
