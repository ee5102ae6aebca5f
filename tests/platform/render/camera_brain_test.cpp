/*
 * Drives a scene with one rendering camera and several virtual ones, and checks which of them the
 * brain makes live and what pose the camera then shows. Tests change priorities, activity or
 * targets, step the engine by a frame or a stretch of time, and compare the camera with a virtual
 * camera's pose or with an interpolation between two poses. Unless a test sets other blends, a
 * change of live camera takes half a second. The last two tests attach a follow rig, whose motion
 * must reach the rendering camera through the brain.
 */
#include "platform/camera/camera_brain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"

namespace tw {
namespace {

// Tests often run one such frame to let a change be noticed and then advance by the wanted time
// less kFrame, so that both together give the exact time.
constexpr float kFrame = 1.0f / 60.0f;

// The rendering camera with a brain, and virtual cameras placed by hand, looking at a point.
class CameraBrainTest : public ::testing::Test {
 protected:
  // The time scale is set by a static call, not on the fixture's engine, so a test that ends while
  // paused would otherwise stop the clock for the next one.
  void TearDown() override { Time::SetTimeScale(1); }

  // The position is set before LookAt, since the direction to the target depends on where the
  // object stands.
  VirtualCamera* MakeVirtual(const char* name, int priority, Vector3 position, Vector3 target, float fov = 60) {
    GameObject* o = scene.CreateObject(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().LookAt(target);
    auto* v = o->AddComponent<VirtualCamera>();
    v->SetCameraPriority(priority);
    v->SetFieldOfView(fov);
    return v;
  }
  // Packs what the rendering camera really has into the type that virtual cameras report, so the
  // two can be compared directly.
  CameraPose Shown() const {
    return {camera->GetTransform().Position(), camera->GetTransform().Rotation(), camera->FieldOfView()};
  }
  // The tolerance covers position and field of view only. Rotation is held to a fixed 0.05
  // degrees, so passing a smaller tolerance does not make that part stricter.
  static ::testing::AssertionResult Same(const CameraPose& a, const CameraPose& b, float tolerance = 1e-3f) {
    const float d = Vector3::Distance(a.position, b.position);
    const float angle = Quaternion::Angle(a.rotation, b.rotation);
    const float fov = std::fabs(a.fieldOfView - b.fieldOfView);
    if (d <= tolerance && angle <= 0.05f && fov <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "off by " << d << " units, " << angle << " degrees, " << fov
                                         << " degrees of view";
  }

  // The order of these members matters: each initialiser uses one above it, and the camera is on
  // its object before the brain is added.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* cameraObject = scene.CreateObject("Main Camera");
  Camera* camera = cameraObject->AddComponent<Camera>();
  CameraBrain* brain = cameraObject->AddComponent<CameraBrain>();
};

TEST_F(CameraBrainTest, AHigherPriorityTakesTheViewOverTheBlendTimeAndGivesItBackWhenLowered) {
  VirtualCamera* follow = MakeVirtual("Follow", 10, {0, 10, -10}, {0, 0, 0}, 60);
  VirtualCamera* warehouse = MakeVirtual("Warehouse", 9, {20, 5, 0}, {20, 0, 10}, 40);
  engine.Frame(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_FALSE(brain->IsBlending()) << "the first camera is cut to";
  EXPECT_TRUE(Same(Shown(), follow->Pose()));

  warehouse->SetCameraPriority(11);
  // Half of the default half-second blend. With views of 60 and 40 degrees the camera must show 50
  // at this point.
  engine.Advance(0.25);
  EXPECT_EQ(brain->ActiveVirtualCamera(), warehouse);
  EXPECT_TRUE(brain->IsBlending());
  // Halfway in time is halfway in pose under an ease in-out.
  const CameraPose half = CameraPose::Interpolate(follow->Pose(), warehouse->Pose(), 0.5f);
  EXPECT_TRUE(Same(Shown(), half));
  EXPECT_NEAR(camera->FieldOfView(), 50, 1e-3f);
  // Halfway also means turned equally far from both ends, which is checked here without relying on
  // Interpolate.
  EXPECT_NEAR(Quaternion::Angle(Shown().rotation, follow->Pose().rotation),
              Quaternion::Angle(Shown().rotation, warehouse->Pose().rotation), 0.05f);

  // 0.25 + 0.25 - 1/60 s have now passed, so the single frame that follows is the one that must
  // complete the blend.
  engine.Advance(0.25 - kFrame);
  EXPECT_TRUE(brain->IsBlending()) << "one frame short of 0.5 s";
  EXPECT_FALSE(Same(Shown(), warehouse->Pose(), 1e-4f));
  engine.Frame(kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Same(Shown(), warehouse->Pose()));

  // Back below the other camera's 10, so the view returns without that camera being touched.
  warehouse->SetCameraPriority(9);
  engine.Frame(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_TRUE(brain->IsBlending()) << "the way back is blended too";
  engine.Advance(0.5 - kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Same(Shown(), follow->Pose()));
}

TEST_F(CameraBrainTest, LosingTheLiveCameraHandsTheViewToTheBestRemainingOne) {
  VirtualCamera* first = MakeVirtual("First", 10, {0, 10, -10}, {0, 0, 0});
  VirtualCamera* second = MakeVirtual("Second", 10, {5, 10, -10}, {0, 0, 0});
  VirtualCamera* special = MakeVirtual("Special", 11, {0, 30, -5}, {0, 0, 0});
  // Switched off before the first frame, so its higher priority plays no part until a step turns
  // it on.
  special->GetGameObject().SetActive(false);
  engine.Frame(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), second) << "equal priorities: the one activated last";

  struct Step {
    const char* what;
    std::function<void()> change;
    VirtualCamera* expected;
  };
  // The steps build on one another and cannot be reordered. The last one expects the first camera
  // only because the special one was switched off in the second step and stays off.
  const Step steps[] = {
      {"the special camera switched on", [&] { special->GetGameObject().SetActive(true); }, special},
      {"the special camera switched off", [&] { special->GetGameObject().SetActive(false); }, second},
      {"the live one's component disabled", [&] { second->SetEnabled(false); }, first},
      {"re-enabled: the latest activation wins the tie again", [&] { second->SetEnabled(true); }, second},
      {"the live one destroyed", [&] { Scene::Destroy(&second->GetGameObject()); }, first},
  };
  for (const Step& step : steps) {
    step.change();
    engine.Frame(kFrame);
    EXPECT_EQ(brain->ActiveVirtualCamera(), step.expected) << step.what;
    EXPECT_TRUE(brain->IsBlending()) << step.what;
    // Lets the blend finish, so that the next step's check for blending can only be answered by
    // its own change.
    engine.Advance(0.5);
    EXPECT_TRUE(Same(Shown(), step.expected->Pose())) << step.what;
  }

  // The second camera is already destroyed and the special one is inactive, so this leaves the
  // brain nothing to choose.
  Scene::Destroy(&first->GetGameObject());
  engine.Frame(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_FALSE(brain->IsBlending());
  // Written out as numbers because the camera that gave this pose is gone: it stood at (0, 10,
  // -10) and looked at the origin, hence the direction (0, -10, 10).
  EXPECT_TRUE(Same(Shown(), CameraPose{{0, 10, -10}, Quaternion::LookRotation(Vector3{0, -10, 10}), 60}))
      << "with no virtual camera left, the camera stays where it was";
}

TEST_F(CameraBrainTest, AChangeInTheMiddleOfABlendStartsFromTheBlendedPose) {
  VirtualCamera* follow = MakeVirtual("Follow", 10, {0, 10, -10}, {0, 0, 0}, 60);
  VirtualCamera* map = MakeVirtual("Map", 9, {0, 40, 0}, {0, 0, 1}, 30);
  engine.Frame(kFrame);
  map->SetCameraPriority(11);
  engine.Advance(0.25);
  // Kept as a value, since the camera moves on from here while the later checks still need the
  // pose at the moment of the change.
  const CameraPose cutShort = Shown();

  map->SetCameraPriority(9);
  engine.Frame(kFrame);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  EXPECT_TRUE(brain->IsBlending());
  const float gap = Vector3::Distance(cutShort.position, follow->Pose().position);
  // One frame is a thirtieth of the blend's time, and an ease in-out starts slowly and covers far
  // less than a thirtieth of the way. A cut or a restart from the map camera's pose would exceed 1
  // percent at once.
  EXPECT_LT(Vector3::Distance(Shown().position, cutShort.position), gap * 0.01f) << "no jump";
  // The new blend takes its full time from where the old one stood.
  engine.Advance(0.25 - kFrame);
  EXPECT_TRUE(Same(Shown(), CameraPose::Interpolate(cutShort, follow->Pose(), 0.5f)));
  engine.Advance(0.25);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_TRUE(Same(Shown(), follow->Pose()));
}

TEST_F(CameraBrainTest, APausedGameHoldsABlendUnlessTheBrainRunsOnRealTime) {
  // Both rounds share the scene and the brain, so each must clean up after itself.
  for (const bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "real time" : "game time");
    brain->SetUseUnscaledTime(unscaled);
    VirtualCamera* low = MakeVirtual("Low", 10, {0, 10, -10}, {0, 0, 0});
    VirtualCamera* high = MakeVirtual("High", 9, {10, 20, -10}, {0, 0, 0});
    // In the first round there is nothing to blend from and the view is cut to; in the second, 0.6
    // s outlasts the half-second blend. Either way the round goes on from a settled view.
    engine.Advance(0.6);  // the second round blends in from the first round's view
    ASSERT_TRUE(Same(Shown(), low->Pose()));
    high->SetCameraPriority(11);
    engine.Advance(0.1);
    const CameraPose before = Shown();

    Time::SetTimeScale(0);
    // On real time this second is more than the 0.4 s still missing, so the blend ends during the
    // pause. On game time it adds nothing.
    engine.Advance(1.0);
    if (unscaled) {
      EXPECT_FALSE(brain->IsBlending());
      EXPECT_TRUE(Same(Shown(), high->Pose()));
    } else {
      EXPECT_TRUE(brain->IsBlending());
      EXPECT_TRUE(Same(Shown(), before, 1e-5f));
      Time::SetTimeScale(1);
      engine.Advance(0.4);
      EXPECT_FALSE(brain->IsBlending()) << "0.1 s before the pause and 0.4 s after make the blend";
      EXPECT_TRUE(Same(Shown(), high->Pose()));
    }
    // Needed after the real-time round, which leaves the scale at 0.
    Time::SetTimeScale(1);
    // Both cameras have to go before the next round: the old high one, at priority 11, would
    // outrank the new low one at 10 and hold the view.
    Scene::Destroy(&low->GetGameObject());
    Scene::Destroy(&high->GetGameObject());
    engine.Frame(kFrame);
  }
}

TEST_F(CameraBrainTest, OverridesPickTheBlendOfAPairMostSpecificFirst) {
  brain->SetDefaultBlend({CameraBlendStyle::EaseInOut, 0.5f});
  brain->SetBlendOverride("", "Map", {CameraBlendStyle::Linear, 1.0f});
  brain->SetBlendOverride("Follow", "", {CameraBlendStyle::Linear, 2.0f});
  // Both of the overrides set just before name one end of this pair as well, yet the one that
  // names the two together must win.
  brain->SetBlendOverride("Follow", "Map", {CameraBlendStyle::Cut, 0});
  brain->SetBlendOverride("Map", "Follow", {CameraBlendStyle::Linear, 3.0f});
  brain->SetBlendOverride("Map", "Follow", {CameraBlendStyle::Linear, 0.4f});  // replaces the one before
  // Direction counts. Follow to Map is a cut while Map to Follow takes 0.4 s, and Top to Follow
  // falls back to the default because no override has Follow as its destination alone.
  const struct {
    const char* from;
    const char* to;
    CameraBlendStyle style;
    float seconds;
  } cases[] = {
      {"Follow", "Map", CameraBlendStyle::Cut, 0},       {"Top", "Map", CameraBlendStyle::Linear, 1.0f},
      {"", "Map", CameraBlendStyle::Linear, 1.0f},       {"Follow", "Top", CameraBlendStyle::Linear, 2.0f},
      {"Map", "Follow", CameraBlendStyle::Linear, 0.4f}, {"Top", "Follow", CameraBlendStyle::EaseInOut, 0.5f},
  };
  for (const auto& c : cases) {
    const CameraBlend blend = brain->BlendBetween(c.from, c.to);
    EXPECT_EQ(blend.style, c.style) << c.from << " -> " << c.to;
    EXPECT_FLOAT_EQ(blend.seconds, c.seconds) << c.from << " -> " << c.to;
  }

  // The objects carry the names used in the overrides, which is how the settings above reach a
  // real change of camera.
  VirtualCamera* follow = MakeVirtual("Follow", 10, {0, 10, -10}, {0, 0, 0});
  VirtualCamera* map = MakeVirtual("Map", 9, {0, 40, 0}, {0, 0, 1});
  engine.Frame(kFrame);
  map->SetCameraPriority(11);
  engine.Frame(kFrame);
  EXPECT_FALSE(brain->IsBlending()) << "cut";
  EXPECT_TRUE(Same(Shown(), map->Pose()));
  map->SetCameraPriority(9);
  // 0.1 s of the replaced 0.4 s is a quarter of the way. The 3 s first given for this pair would
  // have reached only a thirtieth.
  engine.Advance(0.1);
  EXPECT_TRUE(Same(Shown(), CameraPose::Interpolate(map->Pose(), follow->Pose(), 0.25f))) << "linear, 0.4 s";
}

TEST_F(CameraBrainTest, TheRenderingCamerasProjectionFollowsTheDrivenPoseAndFieldOfView) {
  const Vector3 stall{20, 0, 10};
  MakeVirtual("Follow", 10, {0, 10, -10}, {0, 0, 0}, 60);
  VirtualCamera* close = MakeVirtual("Close", 11, {20, 5, 0}, stall, 30);
  // Held back so that the first frame shows the follow view, from which the stall must appear off
  // centre; without that the centred result later would prove little.
  close->GetGameObject().SetActive(false);
  engine.Frame(kFrame);
  EXPECT_GT(std::fabs(camera->WorldToScreenPoint(stall).x - 540), 100) << "off centre from the follow view";

  close->GetGameObject().SetActive(true);
  engine.Advance(0.5);
  const Vector3 centre = camera->WorldToScreenPoint(stall);
  // The close camera looks straight at the stall, which therefore lands in the middle of a screen
  // 1080 wide and 1920 high.
  EXPECT_NEAR(centre.x, 540, 0.1f);
  EXPECT_NEAR(centre.y, 960, 0.1f);
  // At the stall's depth, half the driven 30 degrees above the axis is the top row of the screen.
  const float depth = Vector3::Distance(close->Pose().position, stall);
  // The distance serves as depth because the stall lies on the camera's axis. It is about 11.18
  // here, and times tan 15 degrees that puts the point 3 units up. Screen y grows upwards, so the
  // top row is 1920.
  const Vector3 top = stall + close->GetTransform().Up() * (depth * std::tan(15 * Mathf::Deg2Rad));
  EXPECT_NEAR(camera->WorldToScreenPoint(top).y, 1920, 0.5f);
  // The same relation backwards: the ray through the middle pixel must point at the stall, giving
  // a dot product of 1 between the unit directions.
  const Ray ray = camera->ScreenPointToRay({540, 960});
  EXPECT_NEAR(Vector3::Dot(ray.direction, (stall - close->Pose().position).Normalized()), 1, 1e-5f);
}

TEST_F(CameraBrainTest, ABrainWithoutACameraSaysSoOnceAndDrivesNothing) {
  // Created before the stray brain, so that a message logged as early as its creation is caught
  // too.
  LogCapture log;
  GameObject* stray = scene.CreateObject("Stray");
  CameraBrain* lonely = stray->AddComponent<CameraBrain>();
  MakeVirtual("Follow", 10, {0, 10, -10}, {0, 0, 0});
  // Longer than a single frame, so a complaint repeated on every update would give more than the
  // one line allowed below.
  engine.Advance(0.2);
  EXPECT_EQ(lonely->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Stray"));
  EXPECT_NE(brain->ActiveVirtualCamera(), nullptr) << "the real brain is not disturbed";
}

// The follow rig on a virtual camera, seen through the brain.
TEST_F(CameraBrainTest, AFollowRigKeepsItsOffsetFromAMovingTargetAndLooksAtIt) {
  GameObject* player = scene.CreateObject("Player");
  // This placement is only a start: once a follow and a look-at target are set, the rig moves and
  // turns its own object.
  VirtualCamera* rig = MakeVirtual("Follow", 10, {0, 0, 0}, {0, 0, 1});
  const Vector3 offset{0, 7.5f, -15};
  rig->SetFollow(player);
  rig->SetFollowOffset(offset);
  rig->SetLookAt(player);
  for (Vector3 at : {Vector3{0, 0, 0}, Vector3{3, 0, 4}, Vector3{-8, 1, 12}}) {
    player->GetTransform().SetPosition(at);
    // One frame has to carry the target's move through the rig to the rendering camera. If the
    // brain read the rig before it had moved, the camera would trail by a frame and fail the
    // second check.
    engine.Frame(kFrame);
    EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), at + offset), 1e-4f);
    EXPECT_LT(Vector3::Distance(camera->GetTransform().Position(), at + offset), 1e-4f) << "driven this frame";
    const Vector3 screen = camera->WorldToScreenPoint(at);
    EXPECT_NEAR(screen.x, 540, 0.1f);
    EXPECT_NEAR(screen.y, 960, 0.1f);
  }
}

TEST_F(CameraBrainTest, ADampedRigClosesTheGapOverTimeAndSnapsWhenSwitchedOn) {
  GameObject* player = scene.CreateObject("Player");
  player->GetTransform().SetPosition({5, 0, 5});
  VirtualCamera* rig = MakeVirtual("Follow", 10, {0, 0, 0}, {0, 0, 1});
  const Vector3 offset{0, 10, -10};
  rig->SetFollow(player);
  rig->SetFollowOffset(offset);
  // The time constant of the approach: each 0.5 s leaves 1/e of the remaining gap.
  rig->SetFollowDamping(0.5f);
  engine.Frame(kFrame);
  EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), Vector3{5, 0, 5} + offset), 1e-4f)
      << "the first update after activation snaps";

  player->GetTransform().SetPosition({15, 0, 5});
  engine.Advance(0.5);
  // After one damping time about e^-1 of the 10-unit gap is left, whatever the frame rate.
  const float left = Vector3::Distance(rig->GetTransform().Position(), Vector3{15, 0, 5} + offset);
  // 10 / e is about 3.68 units. Steps that each remove a fixed share of the gap, regardless of
  // their length, would miss this at other frame rates.
  EXPECT_NEAR(left, 10 * std::exp(-1.0f), 0.05f);
  Time::SetTimeScale(0);
  engine.Advance(0.5);
  // With game time stopped the damping must neither close the gap nor snap over it.
  EXPECT_NEAR(Vector3::Distance(rig->GetTransform().Position(), Vector3{15, 0, 5} + offset), left, 1e-4f) << "paused";
  Time::SetTimeScale(1);

  // Switched off and on again with no frame in between, so the snap has to come from the
  // activation itself and not from a missed update. The target jumps 35 units along x meanwhile,
  // and damping would close only a little of that in one frame.
  rig->GetGameObject().SetActive(false);
  player->GetTransform().SetPosition({-20, 0, 0});
  rig->GetGameObject().SetActive(true);
  engine.Frame(kFrame);
  EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), Vector3{-20, 0, 0} + offset), 1e-4f);
}

}  // namespace
}  // namespace tw
