/*
 * Drives a Player with a joystick knob and with keys, and checks where it walks and when it stands
 * still. The fixture puts both components into a running scene, and Steer sets the knob's offset
 * and press state directly, so no pointer events are needed. That state lasts until the test
 * changes it, just as a pressed key stays down until it is released. Distances are measured over
 * simulated time, which passes only when a test advances the engine.
 */
#include "world/player.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "world/gesture_controller.h"

namespace tidewater {
namespace {

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    tw::GameObject* base = scene.CreateObject("Gesture");
    base->AddComponent<tw::RectTransform>()->SetSizeDelta({200, 200});
    // The knob is a child of its base, so its local position is its offset from the base.
    tw::GameObject* core = scene.CreateObject("Core", base);
    core->AddComponent<tw::RectTransform>();
    knob = core->AddComponent<GestureController>();
    player = scene.CreateObject("Player")->AddComponent<Player>();
    // A first frame lets the knob and the player start before a test steers.
    engine.Frame();
  }
  // Holds the knob at an offset, as a dragging finger would.
  void Steer(float h, float v) {
    knob->GetTransform().SetLocalPosition({h, v, 0});
    knob->downType = DownType::Move;
  }
  tw::Vector3 Position() const { return player->GetTransform().Position(); }

  tw::Engine engine;
  tw::Scene& scene;
  GestureController* knob;
  Player* player;
};

TEST_F(PlayerTest, WalksWhereTheJoystickPointsAtSevenAndAHalfUnitsASecond) {
  Steer(60, 0);  // screen right is world +x
  engine.Advance(1.0);
  EXPECT_TRUE(player->IsMove());
  EXPECT_GT(Position().x, 5.0f) << "after turning towards +x";
  const float x = Position().x;
  // The speed is measured over this second stretch alone, because the first includes the turn and
  // covers less ground.
  engine.Advance(1.0);
  EXPECT_NEAR(Position().x - x, 7.5f, 0.3f);
  EXPECT_NEAR(Position().z, 0.0f, 1.2f) << "a short curve while it turns from its first heading";

  Steer(0, 90);  // screen up is world +z, whatever the deflection
  const float z = Position().z;
  engine.Advance(1.0);
  EXPECT_GT(Position().z - z, 5.0f);
}

TEST_F(PlayerTest, TheMovementLockHoldsWhileAnyHolderHoldsIt) {
  player->SetMovementLock("dialogue", true);
  player->SetMovementLock("landing", true);
  Steer(60, 0);
  engine.Advance(0.5);
  EXPECT_FALSE(player->IsMove());
  EXPECT_EQ(Position(), tw::Vector3::Zero());
  // Locks are kept by holder name, so ending one leaves the other in force; IsGame stays true
  // until the last is gone.
  player->SetMovementLock("dialogue", false);  // the dialogue ends while the landing goes on
  engine.Advance(0.5);
  EXPECT_TRUE(player->IsGame());
  EXPECT_EQ(Position(), tw::Vector3::Zero());
  player->SetMovementLock("landing", false);
  engine.Advance(0.5);
  EXPECT_FALSE(player->IsGame());
  EXPECT_GT(Position().x, 0.5f);
}

TEST_F(PlayerTest, AKnobHeldAtTheCentreChangesNothingAndReleasingStops) {
  Steer(60, 0);
  engine.Advance(0.3);
  // The knob is still held down here, only without an offset. That keeps the last IsMove value,
  // while Up clears it.
  Steer(0, 0);
  engine.Frame();  // the knob reports its offset once a frame
  const tw::Vector3 held = Position();
  engine.Advance(0.3);
  EXPECT_EQ(Position(), held);
  EXPECT_TRUE(player->IsMove()) << "keeps its value";
  knob->downType = DownType::Up;
  engine.Advance(0.1);
  EXPECT_FALSE(player->IsMove());
}

TEST_F(PlayerTest, KeysWalkTheAvatarAsTheJoystickDoesAndTheLockHoldsThemToo) {
  tw::Input::PressKey("d");
  engine.Advance(1.0);
  EXPECT_TRUE(player->IsMove());
  EXPECT_GT(Position().x, 5.0f) << "screen right is world +x";

  // The key stays pressed throughout, so it is the lock alone that stops the avatar.
  player->SetMovementLock("dialog", true);
  const tw::Vector3 held = Position();
  engine.Advance(0.5);
  EXPECT_EQ(Position(), held);
  EXPECT_FALSE(player->IsMove());
  player->SetMovementLock("dialog", false);

  tw::Input::ReleaseKey("d");
  engine.Advance(0.1);
  EXPECT_FALSE(player->IsMove()) << "letting go stops";
  const tw::Vector3 stopped = Position();
  engine.Advance(0.5);
  EXPECT_EQ(Position(), stopped);
}

}  // namespace
}  // namespace tidewater
