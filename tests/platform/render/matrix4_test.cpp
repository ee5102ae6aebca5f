/*
 * These tests check the 4x4 matrix against results that can be worked out by hand or taken from
 * the transform hierarchy. They cover building world, view and projection matrices, multiplying
 * them, and inverting them. The conventions they fix are that the right-hand factor of a product
 * acts first, that view space looks along negative z, and that projected depth runs from -1 at the
 * near plane to 1 at the far plane.
 */
#include "platform/math/matrix4.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/world_matrix.h"

namespace tw {
namespace {

// The tolerance is absolute and applies to each component. A failure is reported at a line in this
// helper, not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Matrix4, TrsPlacesPointsAsTheTransformHierarchyDoes) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* parent = scene.CreateObject("Parent");
  parent->GetTransform().SetPosition({3, -1, 2});
  parent->GetTransform().SetEulerAngles({10, 70, -25});
  // The parent's scale must be uniform here. An uneven one above a rotated child would skew it,
  // and a single position, rotation and scale could no longer describe the result.
  parent->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* child = scene.CreateObject("Child", parent);
  child->GetTransform().SetLocalPosition({0.5f, 1, -2});
  child->GetTransform().SetLocalEulerAngles({-30, 15, 5});
  child->GetTransform().SetLocalScale({1, 0.5f, 3});
  const Transform& t = child->GetTransform();
  const Matrix4 world = Matrix4::TRS(t.Position(), t.Rotation(), t.LossyScale());
  const Matrix4 chained = LocalToWorldMatrix(t);
  for (Vector3 local : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0.3f, -2, 4}, Vector3{-1, 1, 1}}) {
    ExpectNear(world.MultiplyPoint3x4(local), t.TransformPoint(local), 1e-3f);
    ExpectNear(chained.MultiplyPoint3x4(local), t.TransformPoint(local), 1e-3f);
  }
}

TEST(Matrix4, TheChainedWorldMatrixStaysExactUnderSkewingParents) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* parent = scene.CreateObject("Parent");
  // Stretching x above a child turned by 45 degrees gives a skew, which is why this test uses only
  // the chained matrix.
  parent->GetTransform().SetLocalScale({4, 1, 1});
  GameObject* child = scene.CreateObject("Child", parent);
  child->GetTransform().SetLocalEulerAngles({0, 45, 0});
  GameObject* leaf = scene.CreateObject("Leaf", child);
  leaf->GetTransform().SetLocalPosition({0, 0, 1});
  // The leaf's offset is turned first, then stretched along x by the parent.
  const float h = std::sqrt(0.5f);
  // The offset (0, 0, 1) turns into (h, 0, h), about (0.71, 0, 0.71), and the stretch makes it
  // about (2.83, 0, 0.71). The child's matrix must place the same local point there too.
  ExpectNear(LocalToWorldMatrix(leaf->GetTransform()).GetPosition(), {4 * h, 0, h});
  ExpectNear(LocalToWorldMatrix(child->GetTransform()).MultiplyPoint3x4({0, 0, 1}), {4 * h, 0, h});
}

TEST(Matrix4, InverseUndoesEveryKindOfMatrix) {
  const Matrix4 cases[] = {
      Matrix4::TRS({1, 2, 3}, Quaternion::Euler(20, 40, 60), {1, 2, 0.5f}),
      Matrix4::Perspective(50, 0.5625f, 0.3f, 500),
      Matrix4::LookAt({4, 10, -8}, {0, 0, 1}),
      Matrix4::Orthographic(-3, 5, -2, 7, 0.1f, 30),
      Matrix4::Translate({-7, 0.25f, 9}) * Matrix4::Scale({3, 3, -1}),
  };
  for (const Matrix4& m : cases) {
    // The flag starts with the opposite of the expected answer, so the check fails if the inverse
    // leaves it unwritten.
    bool ok = false;
    const Matrix4 product = m * m.Inverse(&ok);
    EXPECT_TRUE(ok);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) EXPECT_NEAR(product(row, column), row == column ? 1 : 0, 1e-4f);
    }
  }
  bool ok = true;
  // A zero scale flattens space and cannot be undone; the caller then gets the identity and a
  // false flag.
  EXPECT_EQ(Matrix4::Scale({1, 0, 1}).Inverse(&ok), Matrix4::Identity());
  EXPECT_FALSE(ok);
  EXPECT_NEAR(Matrix4::Scale({2, 3, 4}).Determinant(), 24, 1e-5f);
}

TEST(Matrix4, ProductAppliesTheRightHandSideFirst) {
  const Matrix4 move = Matrix4::Translate({10, 0, 0});
  const Matrix4 turn = Matrix4::Rotate(Quaternion::Euler(0, 90, 0));
  // Turning +z about up by 90 degrees gives +x; moving after that adds 10.
  ExpectNear((move * turn).MultiplyPoint3x4({0, 0, 1}), {11, 0, 0});
  // Moving first gives (10, 0, 1); the turn then sends x to -z and z to x, which gives (1, 0,
  // -10).
  ExpectNear((turn * move).MultiplyPoint3x4({0, 0, 1}), {1, 0, -10});
  // A direction is turned but not moved, so the 10 does not appear.
  ExpectNear((move * turn).MultiplyVector({0, 0, 1}), {1, 0, 0});
}

TEST(Matrix4, PerspectiveMapsNearAndFarToTheDepthRangeEnds) {
  const Matrix4 p = Matrix4::Perspective(60, 1.5f, 0.5f, 100);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.5f}).z, -1, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1, 1e-3f);
  // The top edge of the field of view at depth d is d * tan(30 degrees).
  const float d = 10;
  EXPECT_NEAR(p.MultiplyPoint({0, d * std::tan(30 * Mathf::Deg2Rad), -d}).y, 1, 1e-4f);
  // The half-width is the half-height times the aspect: about 5.77 times 1.5, or 8.66, at depth
  // 10.
  EXPECT_NEAR(p.MultiplyPoint({1.5f * d * std::tan(30 * Mathf::Deg2Rad), 0, -d}).x, 1, 1e-4f);
}

TEST(Matrix4, LookAtPutsTheTargetStraightAheadAndUpUp) {
  const Vector3 eye{3, 8, -6}, target{-1, 0, 2};
  const Matrix4 view = Matrix4::LookAt(eye, target);
  const Vector3 seen = view.MultiplyPoint3x4(target);
  // The eye and target differ by (4, 8, -8), a distance of 12, so the target must appear at (0, 0,
  // -12).
  ExpectNear(seen, {0, 0, -Vector3::Distance(eye, target)});
  EXPECT_GT(view.MultiplyPoint3x4(target + Vector3::Up()).y, 0);
  ExpectNear(view.MultiplyPoint3x4(eye), Vector3::Zero());
}

}  // namespace
}  // namespace tw
