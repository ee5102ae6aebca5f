/*
 * Builds world, view and projection matrices, multiplies them, applies them to points and
 * directions, and inverts them. The builders write the array directly in column order, so each
 * group of four values in a list is one column, not one row. Determinant and Inverse share one set
 * of 2x2 minors. Methods return new matrices and leave their operands alone.
 */
#include "platform/math/matrix4.h"

#include <cmath>

#include "platform/log/assert.h"

namespace tw {

Matrix4 Matrix4::Translate(Vector3 offset) {
  Matrix4 r;
  r.m[12] = offset.x;
  r.m[13] = offset.y;
  r.m[14] = offset.z;
  return r;
}

Matrix4 Matrix4::Scale(Vector3 scale) {
  Matrix4 r;
  r.m[0] = scale.x;
  r.m[5] = scale.y;
  r.m[10] = scale.z;
  return r;
}

Matrix4 Matrix4::Rotate(Quaternion q) { return TRS(Vector3::Zero(), q, Vector3::One()); }

// Writes the product T * R * S directly: each rotation column is multiplied by one scale component
// and the position fills the last column. The quaternion must have unit length, since it is not
// normalised here. A 90 degree turn about y has y = w = 0.7071, so yy = wy = 0.5 and the first
// column becomes (0, 0, -1): +x turns to -z.
Matrix4 Matrix4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  Matrix4 r;
  r.m = {(1 - 2 * (yy + zz)) * s.x,
         2 * (xy + wz) * s.x,
         2 * (xz - wy) * s.x,
         0,
         2 * (xy - wz) * s.y,
         (1 - 2 * (xx + zz)) * s.y,
         2 * (yz + wx) * s.y,
         0,
         2 * (xz + wy) * s.z,
         2 * (yz - wx) * s.z,
         (1 - 2 * (xx + yy)) * s.z,
         0,
         p.x,
         p.y,
         p.z,
         1};
  return r;
}

Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float n, float f) {
  TW_ASSERT(aspect > 0, "perspective needs a positive aspect");
  TW_ASSERT(n > 0 && f > n, "perspective needs 0 < near < far");
  // Cotangent of half the field of view: 90 degrees gives 1, so a point as high as it is far away
  // lands on the top edge.
  const float t = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
  Matrix4 r;
  // The -1 makes the resulting w equal to -z, which the later divide uses to shrink distant
  // points. With n = 1 and f = 3 the depth terms are -2 and -3: z = -1 gives -1 / 1 = -1, and z =
  // -3 gives 3 / 3 = 1.
  r.m = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
  return r;
}

Matrix4 Matrix4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  TW_ASSERT(rt != l && t != b && f != n, "orthographic box must not be flat");
  Matrix4 r;
  // Each axis is scaled to a length of 2 and then shifted. For l = 0 and rt = 4 the terms are 0.5
  // and -1, so x = 0 maps to -1 and x = 4 to 1.
  r.m = {2 / (rt - l),
         0,
         0,
         0,
         0,
         2 / (t - b),
         0,
         0,
         0,
         0,
         -2 / (f - n),
         0,
         -(rt + l) / (rt - l),
         -(t + b) / (t - b),
         -(f + n) / (f - n),
         1};
  return r;
}

Matrix4 Matrix4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
  Vector3 back = (eye - target).Normalized();
  // Normalized answers zero when eye and target coincide; the view then looks along world +z.
  if (back.SqrMagnitude() < 1e-12f) back = Vector3::Back();
  Vector3 right = Vector3::Cross(up, back).Normalized();
  // A zero cross product means `up` is zero or parallel to the view direction. World up replaces
  // it, or world forward when the view itself is nearly vertical.
  if (right.SqrMagnitude() < 1e-12f) {
    right = Vector3::Cross(std::fabs(back.y) < 0.99f ? Vector3::Up() : Vector3::Forward(), back).Normalized();
  }
  const Vector3 u = Vector3::Cross(back, right);
  Matrix4 r;
  // The axes are stored as rows, which is the transpose and so the inverse of the camera's
  // rotation. The last column moves the eye to the origin, measured along those axes.
  r.m = {right.x,
         u.x,
         back.x,
         0,
         right.y,
         u.y,
         back.y,
         0,
         right.z,
         u.z,
         back.z,
         0,
         -Vector3::Dot(right, eye),
         -Vector3::Dot(u, eye),
         -Vector3::Dot(back, eye),
         1};
  return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, c);
      r(row, c) = sum;
    }
  }
  return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // A point whose w is almost zero has no finite projection; it answers the zero vector instead of
  // infinities.
  const float inv = std::fabs(w) > 1e-12f ? 1.0f / w : 0.0f;
  return {x * inv, y * inv, z * inv};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::Transposed() const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) r(row, c) = (*this)(c, row);
  }
  return r;
}

namespace {
// Cofactor expansion: the 2x2 sub-determinants of the top and bottom row pairs are shared.
struct Minors {
  // The s values come from rows 0 and 1, the c values from rows 2 and 3. Suffixes 0 to 5 stand for
  // the column pairs 01, 02, 03, 12, 13, 23, so suffixes that add up to 5 cover all four columns.
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
};
Minors ComputeMinors(const std::array<float, 16>& a) {
  auto e = [&](int row, int col) { return a[static_cast<std::size_t>(col * 4 + row)]; };
  Minors k{};
  k.s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
  k.s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
  k.s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
  k.s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
  k.s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
  k.s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
  k.c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
  k.c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
  k.c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
  k.c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
  k.c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
  k.c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
  return k;
}
}  // namespace

float Matrix4::Determinant() const {
  const Minors k = ComputeMinors(m);
  return k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
}

Matrix4 Matrix4::Inverse(bool* ok) const {
  const Minors k = ComputeMinors(m);
  const float det = k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
  // The limit is absolute, so tiny scales count as singular too: a uniform scale of 1e-7 has a
  // determinant of 1e-21 and answers the identity.
  if (ok) *ok = std::fabs(det) > 1e-20f;
  if (std::fabs(det) <= 1e-20f) return Identity();
  const float inv = 1.0f / det;
  auto e = [&](int row, int col) { return (*this)(row, col); };
  Matrix4 r;
  // Each entry is a signed 3x3 cofactor, transposed and divided by the determinant. The top two
  // result rows and the rest all reuse the minors, so a sign or suffix changed in one place breaks
  // only some inverses.
  r(0, 0) = (e(1, 1) * k.c5 - e(1, 2) * k.c4 + e(1, 3) * k.c3) * inv;
  r(0, 1) = (-e(0, 1) * k.c5 + e(0, 2) * k.c4 - e(0, 3) * k.c3) * inv;
  r(0, 2) = (e(3, 1) * k.s5 - e(3, 2) * k.s4 + e(3, 3) * k.s3) * inv;
  r(0, 3) = (-e(2, 1) * k.s5 + e(2, 2) * k.s4 - e(2, 3) * k.s3) * inv;
  r(1, 0) = (-e(1, 0) * k.c5 + e(1, 2) * k.c2 - e(1, 3) * k.c1) * inv;
  r(1, 1) = (e(0, 0) * k.c5 - e(0, 2) * k.c2 + e(0, 3) * k.c1) * inv;
  r(1, 2) = (-e(3, 0) * k.s5 + e(3, 2) * k.s2 - e(3, 3) * k.s1) * inv;
  r(1, 3) = (e(2, 0) * k.s5 - e(2, 2) * k.s2 + e(2, 3) * k.s1) * inv;
  r(2, 0) = (e(1, 0) * k.c4 - e(1, 1) * k.c2 + e(1, 3) * k.c0) * inv;
  r(2, 1) = (-e(0, 0) * k.c4 + e(0, 1) * k.c2 - e(0, 3) * k.c0) * inv;
  r(2, 2) = (e(3, 0) * k.s4 - e(3, 1) * k.s2 + e(3, 3) * k.s0) * inv;
  r(2, 3) = (-e(2, 0) * k.s4 + e(2, 1) * k.s2 - e(2, 3) * k.s0) * inv;
  r(3, 0) = (-e(1, 0) * k.c3 + e(1, 1) * k.c1 - e(1, 2) * k.c0) * inv;
  r(3, 1) = (e(0, 0) * k.c3 - e(0, 1) * k.c1 + e(0, 2) * k.c0) * inv;
  r(3, 2) = (-e(3, 0) * k.s3 + e(3, 1) * k.s1 - e(3, 2) * k.s0) * inv;
  r(3, 3) = (e(2, 0) * k.s3 - e(2, 1) * k.s1 + e(2, 2) * k.s0) * inv;
  return r;
}

}  // namespace tw
