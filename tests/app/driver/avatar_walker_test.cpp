/*
 * Walks a real player through a small scene with AvatarWalker, frame by frame, and checks where it
 * ends up and that it lets go of the gesture control. The fixture builds the control, the avatar,
 * the wall and a walking grid that matches the wall; WalkTo then alternates a walker step with an
 * engine frame until arrival or timeout.
 */
#include "app/driver/avatar_walker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/ui/rect_transform.h"
#include "world/gesture_controller.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

// A 20 x 20 field with a wall across the middle, open at its east end.
class WalkerTest : public ::testing::Test {
 protected:
  WalkerTest() : scene(engine.Scenes().CreateRunningScene("Game")) {
    tw::GameObject* base = scene.CreateObject("Gesture");
    base->AddComponent<tw::RectTransform>()->SetSizeDelta({200, 200});
    tw::GameObject* core = scene.CreateObject("Core", base);
    core->AddComponent<tw::RectTransform>();
    core->AddComponent<GestureController>();
    tw::GameObject* avatar = scene.CreateObject("Player");
    avatar->GetTransform().SetPosition({-6, 0, -6});
    avatar->AddComponent<tw::CapsuleCollider>(0.3f, 1.2f, tw::Vector3{0, 0.6f, 0});
    avatar->AddComponent<tw::CharacterMover>();
    player = avatar->AddComponent<Player>();
    tw::GameObject* wall = scene.CreateObject("Wall");
    // The box is 16 wide around x = -2, so it spans -10 to 6 and leaves the way round at the east
    // end.
    wall->GetTransform().SetPosition({-2, 0, 0});
    wall->AddComponent<tw::BoxCollider>(tw::Vector3{16, 2, 0.6f}, tw::Vector3{0, 1, 0});
    scene.CreateObject("Flag")->GetTransform().SetPosition({-6, 0, 6});
    engine.Frame();
    tw::GridGraph graph({-10, 0, -10}, 0.5f, 40, 40);
    // The blocked strip is wider than the wall, reaching 0.9 from the middle where the wall
    // reaches 0.3, and to x = 6.5 instead of 6. This keeps paths clear of the wall by more than
    // the avatar's radius of 0.3.
    graph.Scan([](tw::Vector3 p) { return tw::CellProbe{!(p.x < 6.5f && std::fabs(p.z) < 0.9f), 0}; });
    engine.System<tw::NavSystem>().SetGraph(std::move(graph));
  }

  bool WalkTo(tw::Vector3 goal, double seconds) {
    // Counts 60 frames to a second, so 20 seconds allow 1200 steps before the walk counts as
    // failed.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (walker.StepTowards(goal)) return true;
      engine.Frame();
    }
    return false;
  }

  // Must stay declared before scene, whose initializer uses it.
  tw::Engine engine;
  tw::Scene& scene;
  Player* player = nullptr;
  AvatarWalker walker;
};

TEST_F(WalkerTest, WalksRoundAWallToANamedObject) {
  tw::GameObject* flag = AvatarWalker::FindNamed(scene, "Flag");
  ASSERT_NE(flag, nullptr);
  ASSERT_TRUE(WalkTo(flag->GetTransform().Position(), 20));
  const tw::Vector3 at = player->GetTransform().Position();
  EXPECT_LT(std::hypot(at.x + 6, at.z - 6), AvatarWalker::kArriveRadius + 0.01f);
  EXPECT_EQ(GestureController::Instance()->downType, DownType::Up) << "lets go on arrival";
}

TEST_F(WalkerTest, AGoalInsideAnObstacleEndsAsNearAsTheLandAllows) {
  ASSERT_TRUE(WalkTo({-6, 0, -0.3f}, 20));  // nearer the wall's south face
  const tw::Vector3 at = player->GetTransform().Position();
  // Measured from the wall's middle line at z = 0, not from the goal. The blocked strip ends at
  // -0.9, so the limit leaves 0.7 beyond it.
  EXPECT_LT(std::hypot(at.x + 6, at.z), 1.6f);
  EXPECT_LT(at.z, 0) << "stays on its own side of the wall";
}

TEST_F(WalkerTest, FindsByPathAndByNameAndAnswersNullForNothing) {
  tw::GameObject* pond = scene.CreateObject("Pond_3", scene.CreateObject("Pools"));
  EXPECT_EQ(AvatarWalker::FindNamed(scene, "Pools/Pond_3"), pond);
  EXPECT_EQ(AvatarWalker::FindNamed(scene, "Pond_3"), pond);
  EXPECT_EQ(AvatarWalker::FindNamed(scene, "Pond_4"), nullptr);
  tw::GameObject* section = scene.CreateObject("Pool_0", scene.CreateObject("Content", pond));
  EXPECT_EQ(AvatarWalker::FindNamed(scene, "Pond_3/Content/Pool_0"), section) << "a path below a named object";
  // The path matches down to Content but its last part does not exist, so the answer is null and
  // not the nearest parent.
  EXPECT_EQ(AvatarWalker::FindNamed(scene, "Pond_3/Content/Pool_9"), nullptr);
}

}  // namespace
}  // namespace tidewater::app
