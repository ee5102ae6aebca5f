#include <cmath>

#include "platform/physics/character_mover.h"
#include "platform/physics/rigidbody.h"
#include "tests/platform/physics/physics_fixture.h"

namespace tw::physics_test {
namespace {

class SolidBodyTest : public PhysicsTest {
 protected:
  // The player: a capsule of radius 0.5 standing on y = 0, moved by a CharacterMover.
  CharacterMover* Walker(Vector3 feet) {
    GameObject* g = Object("Player", feet);
    g->AddComponent<CapsuleCollider>(0.5f, 2.0f, Vector3{0, 1, 0});
    return g->AddComponent<CharacterMover>();
  }
  // Walks like the player does: a fixed distance per physics step.
  void Walk(CharacterMover* mover, Vector3 perStep, int steps) {
    for (int i = 0; i < steps; ++i) mover->Move(perStep);
  }
  static Vector3 Feet(CharacterMover* mover) { return mover->GetTransform().Position(); }
};

TEST_F(SolidBodyTest, CapsuleWalkingIntoABoxStopsAtItsFace) {
  Box("Wall", {3, 1, 0}, {2, 4, 6});  // near face at x = 2
  CharacterMover* player = Walker({0, 0, 0});
  MoveResult last;
  for (int i = 0; i < 40; ++i) last = player->Move({0.15f, 0, 0});
  EXPECT_NEAR(Feet(player).x, 1.5f, 1e-3f);
  EXPECT_NEAR(Feet(player).y, 0.0f, 1e-6f);
  EXPECT_TRUE(last.hitSides);
  EXPECT_NEAR(last.motion.x, 0.0f, 1e-3f) << "pressing on the wall goes nowhere";
}

TEST_F(SolidBodyTest, WalkingDiagonallyIntoABoxSlidesAlongItsFace) {
  Box("Wall", {3, 1, 0}, {2, 4, 60});
  CharacterMover* player = Walker({1.4f, 0, 0});
  Walk(player, {0.1f, 0, 0.1f}, 30);
  EXPECT_NEAR(Feet(player).x, 1.5f, 1e-3f);
  EXPECT_NEAR(Feet(player).z, 3.0f, 1e-3f) << "the part along the face is kept whole";
}

TEST_F(SolidBodyTest, TurnedBoxStopsTheCapsuleAtItsSlantedFace) {
  // A wall 2 thick whose thin axis points along the diagonal (1, 0, 1): its near face is the
  // plane where the distance along the diagonal is 2.
  const Vector3 diagonal = Vector3{1, 0, 1}.Normalized();
  GameObject* wall = Object("Wall", diagonal * 3 + Vector3{0, 1, 0});
  wall->GetTransform().SetRotation(Quaternion::LookRotation(diagonal));
  auto* box = wall->AddComponent<BoxCollider>(Vector3{20, 4, 2});
  CharacterMover* player = Walker({0, 0, 0});
  Walk(player, {0.1f, 0, 0}, 60);  // straight along x, into the slant
  const Vector3 axisPoint = Feet(player) + Vector3{0, 1, 0};
  EXPECT_NEAR(Vector3::Distance(box->ClosestPoint(axisPoint), axisPoint), 0.5f, 2e-3f);
  EXPECT_NEAR(Vector3::Dot(Feet(player), diagonal), 1.5f, 2e-3f) << "one radius off the face";
  // After reaching the face (about 21 steps) the rest of the walk slides along it, half of each
  // step's length surviving the slant.
  EXPECT_NEAR(Feet(player).z, -0.05f * (60 - 1.5f * std::sqrt(2.0f) / 0.1f), 0.06f);
}

TEST_F(SolidBodyTest, OnlyOtherSolidsInTheMaskBlock) {
  Box("Zone", {2, 1, 0}, {1, 4, 4}, true);
  Box("Glass", {4, 1, 0}, {1, 4, 4})->GetGameObject().SetLayer(LayerMask::kWaterLayer);
  CharacterMover* player = Walker({0, 0, 0});
  // A solid of its own (a backpack below the player) moves with it and never blocks it.
  GameObject* pack = Object("Pack", {0.6f, 1, 0}, &player->GetGameObject());
  pack->AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
  Box("Wall", {8, 1, 0}, {2, 4, 4});
  player->SetCollisionMask(~LayerMask::Layer(LayerMask::kWaterLayer));
  Walk(player, {0.1f, 0, 0}, 100);
  // Through the trigger and the glass; stopped by the wall at x = 7 with the pack in front.
  EXPECT_NEAR(Feet(player).x, 7 - 0.8f, 1e-3f);
}

TEST_F(SolidBodyTest, LongMoveDoesNotPassThroughAThinWall) {
  Box("Fence", {2, 1, 0}, {0.1f, 4, 4});
  CharacterMover* player = Walker({0, 0, 0});
  player->Move({5, 0, 0});
  EXPECT_NEAR(Feet(player).x, 1.95f - 0.5f, 1e-3f);
}

TEST_F(SolidBodyTest, DisabledVolumeWalksFreelyAndZeroMovePushesOut) {
  Box("Wall", {3, 1, 0}, {2, 4, 6});
  CharacterMover* player = Walker({0, 0, 0});
  auto* capsule = player->GetGameObject().GetComponent<CapsuleCollider>();
  capsule->SetEnabled(false);
  player->Move({2.2f, 0, 0});  // the volume is off, as during a scripted landing
  EXPECT_NEAR(Feet(player).x, 2.2f, 1e-6f);
  capsule->SetEnabled(true);
  player->Move({0, 0, 0});
  EXPECT_NEAR(Feet(player).x, 1.5f, 1e-3f) << "pushed back out through the nearest face";
}

TEST_F(SolidBodyTest, GravityLandsABodyOnABoxAndHoldsItThere) {
  Box("Table", {0, -0.5f, 0}, {4, 1, 4});  // top at y = 0
  GameObject* ball = Object("Ball", {0, 5, 0});
  ball->AddComponent<SphereCollider>(0.5f);
  auto* body = ball->AddComponent<Rigidbody>();
  GameObject* crate = Object("Crate", {1.2f, 3, 0});
  crate->GetTransform().SetEulerAngles({0, 30, 0});
  crate->AddComponent<BoxCollider>(Vector3{0.6f, 0.6f, 0.6f});
  auto* crateBody = crate->AddComponent<Rigidbody>();

  engine.Advance(0.5);
  EXPECT_GT(ball->GetTransform().Position().y, 0.5f) << "still falling";
  EXPECT_LT(body->Velocity().y, -3.0f);
  engine.Advance(2.0);
  EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 1e-3f);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.3f, 1e-3f);
  EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);
  EXPECT_TRUE(body->IsGrounded());
  EXPECT_TRUE(crateBody->IsGrounded());
  EXPECT_NEAR(ball->GetTransform().Position().x, 0.0f, 1e-6f) << "a flat landing does not drift";
}

TEST_F(SolidBodyTest, KinematicBodyHangsUntilReleased) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* fruit = Object("Fruit", {0, 2, 0});
  fruit->AddComponent<SphereCollider>(0.2f);
  auto* body = fruit->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  engine.Advance(1.0);
  EXPECT_FLOAT_EQ(fruit->GetTransform().Position().y, 2.0f);
  body->SetIsKinematic(false);
  engine.Advance(1.0);
  EXPECT_NEAR(fruit->GetTransform().Position().y, 0.2f, 1e-3f);
  // A body without gravity keeps its velocity and stops at a wall.
  Box("Wall", {3, 1, 0}, {1, 2, 2});
  body->SetUseGravity(false);
  fruit->GetTransform().SetPosition({0, 1, 0});
  body->SetVelocity({4, 0, 0});
  engine.Advance(1.0);
  EXPECT_NEAR(fruit->GetTransform().Position().x, 2.5f - 0.2f, 1e-3f);
  EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
}

TEST_F(SolidBodyTest, FallingBodyEntersTriggersOnTheWay) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  Box("Basket", {0, 1, 0}, {2, 0.5f, 2}, true)->GetGameObject().AddComponent<ContactRecorder>();
  GameObject* fruit = Object("Fruit", {0, 3, 0});
  fruit->AddComponent<SphereCollider>(0.2f);
  fruit->AddComponent<Rigidbody>();
  engine.Advance(1.5);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Basket enter Fruit", "Basket exit Fruit"}));
}

}  // namespace
}  // namespace tw::physics_test
