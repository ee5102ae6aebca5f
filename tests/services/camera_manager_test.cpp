/*
 * Drives CameraManager, Follow and BlackScreenSpread in a running scene and checks what reaches
 * the screen. For the cameras, a show or hide call changes a virtual camera's priority or active
 * state, the next frame lets the brain choose, and the tests compare its choice with the expected
 * camera. They also watch the IsShowNoMainCamera flag, which goes up with a special view and comes
 * down only after a delay in game time. The follower and the darkening circle are checked by
 * advancing frames and reading positions or effect parameters.
 */
#include "services/camera_manager.h"

#include <cmath>
#include <functional>
#include <string>

#include "foundation/config.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/camera_effect.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/screen.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/screen_effect.h"
#include "services/black_screen_spread.h"
#include "services/follow.h"
#include "tests/services/services_fixture.h"
#include "world/game_manager.h"

namespace tidewater::test {
namespace {

::testing::AssertionResult Near(tw::Vector3 actual, tw::Vector3 expected, float tolerance = 1e-3f) {
  // Compares by distance, so the tolerance covers all three axes together. The failure text prints
  // both points, which a plain true or false would not.
  if (tw::Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The island's camera rig as the scene builder makes it: a rendering camera with a brain, the
// player's follow camera at 10, the priority-switched views at 9 and the switched-on ones off.
class CameraManagerTest : public ServicesTest {
 protected:
  CameraManagerTest() {
    tw::GameObject* cameraObject = scene->CreateObject("Main Camera");
    mainCamera = cameraObject->AddComponent<tw::Camera>();
    brain = cameraObject->AddComponent<tw::CameraBrain>();
    // With a cut there is no blend to wait for, so one frame after a switch is enough to see the
    // new camera.
    brain->SetDefaultBlend({tw::CameraBlendStyle::Cut, 0});

    follow = MakeVirtual("FollowCamera", 10, true);
    // The brain puts the rendering camera here: 45 degrees down onto (3, 1, 4).
    follow->GetTransform().SetPosition({3, 21, -16});
    follow->GetTransform().LookAt({3, 1, 4});
    playerObject = scene->CreateObject("Player");
    // Away from the origin, so that a view placed at its bare offset, without the player's
    // position added, would fail.
    playerObject->GetTransform().SetPosition({4, 0, 6});

    tw::GameObject* managerObject = scene->CreateObject("CameraManager");
    cameras = managerObject->AddComponent<CameraManager>();
    cameras->mainCamera = cameraObject;
    cameras->main = mainCamera;
    cameras->player = playerObject;
    cameras->fruitTreeCamera = MakeVirtual("FruitTreeCamera", 10, false);
    cameras->gopherCamera = MakeVirtual("GopherCamera", 10, false);
    cameras->topCamera = MakeVirtual("TopCamera", 10, false);
    cameras->houseCamera = MakeVirtual("HouseCamera", 10, false);
    cameras->indoorCamera = MakeVirtual("IndoorCamera", 10, false);
    cameras->houseUpgradeCamera = MakeVirtual("HouseUpgradeCamera", 10, false);
    // Left above the follow camera on purpose: the manager hands the view back at start.
    cameras->warehouseCamera = MakeVirtual("WarehouseCamera", 11, true);
    cameras->mapCamera = MakeVirtual("MapCamera", 9, true);
    // The manager starts in this frame and lowers the warehouse camera from 11, so each test
    // begins with the follow camera in view.
    engine.Frame();
  }
  // The time scale is static and outlives the engine. Without this, a test that pauses or doubles
  // time would change the timing of the tests after it.
  ~CameraManagerTest() override { tw::Time::SetTimeScale(1); }

  tw::VirtualCamera* MakeVirtual(const char* name, int priority, bool active) {
    tw::GameObject* o = scene->CreateObject(name);
    auto* v = o->AddComponent<tw::VirtualCamera>();
    // At equal priority the camera switched on last wins, which is how the views at 10 can take
    // over from the follow camera, also at 10.
    v->SetCameraPriority(priority);
    o->SetActive(active);
    return v;
  }
  // Runs a frame before asking, since the brain takes up a changed priority or active state only
  // when a frame runs. It therefore also moves game time on a little, which counts towards any
  // pending delay.
  tw::VirtualCamera* Shown() {
    engine.Frame();
    return brain->ActiveVirtualCamera();
  }

  tw::Camera* mainCamera;
  tw::CameraBrain* brain;
  tw::VirtualCamera* follow;
  tw::GameObject* playerObject;
  CameraManager* cameras;
};

// One view that raises the flag, with its calls wrapped so that views with and without an anchor
// can share a loop. clearDelay is the game time in seconds from hide until the flag drops.
struct SpecialView {
  const char* name;
  std::function<void(CameraManager&, tw::GameObject* anchor)> show;
  std::function<void(CameraManager&)> hide;
  float clearDelay;
};

// The order matters: the mini-game camera test takes entries 0 and 1 as the fruit tree and the
// gopher. The map clears after 0.5 s, the others after 0.8 s.
const SpecialView kSpecialViews[] = {
    {"fruit tree", [](CameraManager& m, tw::GameObject* a) { m.ShowShakeFruitTreeCamera(a); },
     [](CameraManager& m) { m.HideShakeFruitTreeCamera(); }, 0.8f},
    {"gopher", [](CameraManager& m, tw::GameObject* a) { m.ShowGopherCamera(a); },
     [](CameraManager& m) { m.HideGopherCamera(); }, 0.8f},
    {"warehouse", [](CameraManager& m, tw::GameObject*) { m.ShowWarehouseCamera(); },
     [](CameraManager& m) { m.HideWarehouseCamera(); }, 0.8f},
    {"map", [](CameraManager& m, tw::GameObject*) { m.ShowMapCamera(); }, [](CameraManager& m) { m.HideMapCamera(); },
     0.5f},
};

TEST_F(CameraManagerTest, EachViewRaisesTheFlagAtOnceAndClearsItOnlyAfterItsBlendBack) {
  tw::GameObject* anchor = scene->CreateObject("Anchor");
  for (const SpecialView& view : kSpecialViews) {
    SCOPED_TRACE(view.name);
    // The views share one manager, so each must have cleared its flag before the next begins;
    // otherwise the next check would pass on a leftover.
    ASSERT_FALSE(cameras->IsShowNoMainCamera());
    view.show(*cameras, anchor);
    EXPECT_TRUE(cameras->IsShowNoMainCamera());
    engine.Advance(1.0);
    EXPECT_TRUE(cameras->IsShowNoMainCamera()) << "a view stays up until it is hidden";
    view.hide(*cameras);
    EXPECT_TRUE(cameras->IsShowNoMainCamera());
    // Brackets the delay from both sides. For 0.8 s the flag is read at 0.75 s, still up, and at
    // 0.85 s, down; for the map the readings fall at 0.45 s and 0.55 s.
    engine.Advance(view.clearDelay - 0.05);
    EXPECT_TRUE(cameras->IsShowNoMainCamera()) << "panels wait for the blend back";
    engine.Advance(0.1);
    EXPECT_FALSE(cameras->IsShowNoMainCamera());
  }
}

TEST_F(CameraManagerTest, TheDelaysRunInScaledGameTime) {
  cameras->ShowGopherCamera(playerObject);
  cameras->HideGopherCamera();
  tw::Time::SetTimeScale(0);
  // At scale 0 these two seconds add no game time, so the whole 0.8 s is still to run afterwards.
  engine.Advance(2.0);
  EXPECT_TRUE(cameras->IsShowNoMainCamera()) << "a paused game holds the flag";
  tw::Time::SetTimeScale(2);
  // 0.45 s at double speed is 0.9 s of game time, past the 0.8 s delay. Unscaled, it would fall
  // short and the flag would still be up.
  engine.Advance(0.45);
  EXPECT_FALSE(cameras->IsShowNoMainCamera()) << "0.8 s of game time at double speed";
}

TEST_F(CameraManagerTest, WarehouseAndMapTakeTheViewAtElevenAndHandItBackAtNine) {
  // The fixture made this camera at 11, so the lower value can only come from the manager's start.
  EXPECT_EQ(cameras->warehouseCamera->CameraPriority(), CameraManager::kHiddenPriority);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  struct Case {
    const char* name;
    tw::VirtualCamera* camera;
    void (CameraManager::*show)();
    void (CameraManager::*hide)();
  };
  const Case cases[] = {
      {"warehouse", cameras->warehouseCamera, &CameraManager::ShowWarehouseCamera, &CameraManager::HideWarehouseCamera},
      {"map", cameras->mapCamera, &CameraManager::ShowMapCamera, &CameraManager::HideMapCamera},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (cameras->*c.show)();
    // The follow camera stays at 10 throughout: 11 beats it and 9 loses to it. These two cameras
    // are never switched off, only moved across that line.
    EXPECT_EQ(c.camera->CameraPriority(), 11);
    EXPECT_EQ(Shown(), c.camera);
    (cameras->*c.hide)();
    EXPECT_EQ(c.camera->CameraPriority(), 9);
    EXPECT_EQ(Shown(), follow);
  }
}

TEST_F(CameraManagerTest, MiniGameCamerasAreSwitchedOnAtTheirOffsetAndOffAgain) {
  tw::GameObject* target = scene->CreateObject("Tree");
  // A target away from both the origin and the player shows that the view is placed from the
  // object handed in.
  target->GetTransform().SetPosition({-7, 2, 12});
  struct Case {
    const SpecialView& view;
    tw::VirtualCamera* camera;
    tw::Vector3 offset;
  };
  const Case cases[] = {{kSpecialViews[0], cameras->fruitTreeCamera, Config::FruitTreeCameraOffset},
                        {kSpecialViews[1], cameras->gopherCamera, Config::GopherCameraOffset}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.name);
    c.view.show(*cameras, target);
    EXPECT_TRUE(c.camera->GetGameObject().ActiveSelf());
    // The position is read before any frame runs, so the show call itself must place the camera.
    EXPECT_TRUE(Near(c.camera->GetTransform().Position(), tw::Vector3{-7, 2, 12} + c.offset));
    EXPECT_EQ(Shown(), c.camera);
    c.view.hide(*cameras);
    EXPECT_FALSE(c.camera->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(), follow);
  }
}

TEST_F(CameraManagerTest, HouseCamerasFollowTheirSwitchAndLeaveTheFlagAlone) {
  struct Case {
    const char* name;
    tw::VirtualCamera* camera;
    void (CameraManager::*show)(bool);
  };
  const Case cases[] = {{"house", cameras->houseCamera, &CameraManager::ShowHouseCamera},
                        {"indoor", cameras->indoorCamera, &CameraManager::ShowIndoorCamera},
                        {"upgrade", cameras->houseUpgradeCamera, &CameraManager::ShowHouseUpgradeCamera}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (cameras->*c.show)(true);
    EXPECT_TRUE(c.camera->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(), c.camera);
    (cameras->*c.show)(false);
    EXPECT_FALSE(c.camera->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(), follow);
    // Read without advancing past a clear delay, so a flag raised by the show and dropped late, as
    // the special views do it, would still be seen here.
    EXPECT_FALSE(cameras->IsShowNoMainCamera());
  }
}

TEST_F(CameraManagerTest, TopViewShowsForATenthOfASecondAboveThePlayer) {
  // Starts from another view to show that the top view switches it off and keeps the flag up
  // through the change.
  cameras->ShowShakeFruitTreeCamera(playerObject);
  cameras->ShowTopCamera();
  EXPECT_TRUE(cameras->IsShowNoMainCamera());
  EXPECT_FALSE(cameras->fruitTreeCamera->GetGameObject().ActiveSelf()) << "the top view replaces the tree view";
  EXPECT_TRUE(Near(cameras->topCamera->GetTransform().Position(), tw::Vector3{4, 0, 6} + Config::TopCameraOffset));
  EXPECT_EQ(Shown(), cameras->topCamera);
  // The frame inside Shown plus 0.05 s stays below the 0.1 s the view lasts; the further 0.1 s
  // below goes past it. No hide call is made, as the view ends by itself.
  engine.Advance(0.05);
  EXPECT_TRUE(cameras->topCamera->GetGameObject().ActiveSelf());
  EXPECT_TRUE(cameras->IsShowNoMainCamera());
  engine.Advance(0.1);
  EXPECT_FALSE(cameras->topCamera->GetGameObject().ActiveSelf());
  EXPECT_FALSE(cameras->IsShowNoMainCamera());
  EXPECT_EQ(Shown(), follow);
}

TEST_F(CameraManagerTest, AShowRightAfterAHideCancelsThePendingClear) {
  cameras->ShowMapCamera();
  cameras->HideMapCamera();
  // The map's clear is due 0.5 s after its hide, so 0.3 s remain when the gopher view opens. Left
  // running, it would drop the flag early in the next advance.
  engine.Advance(0.2);
  cameras->ShowGopherCamera(playerObject);
  engine.Advance(1.0);
  EXPECT_TRUE(cameras->IsShowNoMainCamera()) << "the map's clear must not hide the gopher view's panels";

  cameras->HideGopherCamera();
  // Cancelling the old clear must not block new ones: this hide starts its own 0.8 s, and 0.85 s
  // passes it.
  engine.Advance(0.85);
  EXPECT_FALSE(cameras->IsShowNoMainCamera()) << "the later hide still clears";
}

TEST_F(CameraManagerTest, AShowDuringTheTopViewKeepsTheFlagButTheTopCameraStillGoesOff) {
  cameras->ShowTopCamera();
  engine.Advance(0.05);
  cameras->ShowWarehouseCamera();
  // Passes the 0.1 s end of the top view, which has two effects: switching its camera off and
  // clearing the flag. Only the clear is cancelled by the warehouse show; if the switch-off were
  // lost too, the top camera would stay on.
  engine.Advance(0.5);
  EXPECT_FALSE(cameras->topCamera->GetGameObject().ActiveSelf());
  EXPECT_TRUE(cameras->IsShowNoMainCamera());
  EXPECT_EQ(Shown(), cameras->warehouseCamera);
}

TEST_F(CameraManagerTest, ScreenPointsLandOnTheCheckSurfaceOnlyWhileItIsShown) {
  const int uiCheckLayer = tw::LayerMask::NameToLayer("UiCheck");
  ASSERT_EQ(uiCheckLayer, CameraManager::kPreferredUiCheckLayer) << "the manager names the layer at creation";
  auto* game = scene->CreateObject("GameManager")->AddComponent<GameManager>();
  game->uiCheck = scene->CreateObject("UiCheck");
  game->uiCheck->SetLayer(uiCheckLayer);
  game->uiCheck->GetTransform().SetPosition({0, 0.95f, 0});
  // The box is 0.1 thick and centred at 0.95, so its upper face lies at height 1, exactly where
  // the camera aims. That is why the expected hit is (3, 1, 4).
  game->uiCheck->AddComponent<tw::BoxCollider>(tw::Vector3{200, 0.1f, 200});
  // A solid on the default layer right in the ray's way: the cast must look past it.
  tw::GameObject* blocker = scene->CreateObject("Blocker");
  // Halfway between the camera at (3, 21, -16) and its aim at (3, 1, 4), so a ray through the
  // middle of the screen must cross this box.
  blocker->GetTransform().SetPosition({3, 11, -6});
  blocker->AddComponent<tw::BoxCollider>(tw::Vector3{4, 4, 4});

  // The centre of a 1080 by 1920 screen, whose ray runs along the camera's own viewing direction.
  const tw::Vector2 middle{540, 960};
  EXPECT_TRUE(Near(cameras->UiPosToWorld(middle), {3, 1, 4}));
  const tw::Vector3 lower = cameras->UiPosToWorld({100, 200});
  EXPECT_NEAR(lower.y, 1, 1e-3f);
  EXPECT_LT(lower.z, 4) << "lower on the screen is nearer the camera";

  game->ShowUiCheck(false);
  // A miss returns the zero vector, not the last hit, so callers cannot tell it from a real hit at
  // the origin.
  EXPECT_TRUE(Near(cameras->UiPosToWorld(middle), {0, 0, 0}));
  game->ShowUiCheck(true);
  EXPECT_TRUE(Near(cameras->UiPosToWorld(middle), {3, 1, 4}));

  game->uiCheck->GetTransform().SetPosition({0, -1500, 0});
  EXPECT_TRUE(Near(cameras->UiPosToWorld(middle), {0, 0, 0})) << "beyond 1000 units";
}

// Uses its own engine because the fixture would already have created a CameraManager, and the
// preferred layer has to be taken before the manager names one.
TEST(CameraManagerLayerTest, TheCheckLayerMovesUpWhenItsPreferredIndexIsTaken) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  ASSERT_TRUE(tw::LayerMask::DefineLayer(CameraManager::kPreferredUiCheckLayer, "Boats"));
  scene.CreateObject("CameraManager")->AddComponent<CameraManager>();
  EXPECT_EQ(tw::LayerMask::NameToLayer("UiCheck"), CameraManager::kPreferredUiCheckLayer + 1);
  EXPECT_EQ(CameraManager::UiCheckLayer(), CameraManager::kPreferredUiCheckLayer + 1);
}

TEST_F(CameraManagerTest, EnteringTheHouseHidesLayerEightAndLeavingShowsIt) {
  const uint32_t everything = mainCamera->CullingMask();
  const uint32_t bit = 1u << CameraManager::kIndoorLayer;
  // If the layer were already hidden, removing its bit would change nothing and the checks below
  // would prove nothing.
  ASSERT_NE(everything & bit, 0u);
  cameras->AddMainCullingMask(false, CameraManager::kIndoorLayer);
  EXPECT_EQ(mainCamera->CullingMask(), everything & ~bit);
  // A repeated hide separates clearing the bit from flipping it: a flip would show the layer again
  // here.
  cameras->AddMainCullingMask(false, CameraManager::kIndoorLayer);
  EXPECT_EQ(mainCamera->CullingMask(), everything & ~bit) << "hiding twice is still hidden";
  cameras->AddMainCullingMask(true, CameraManager::kIndoorLayer);
  EXPECT_EQ(mainCamera->CullingMask(), everything);
  // The mask has 32 bits, so valid indices run from 0 to 31. Shifting a 32-bit value by 32 is
  // undefined in C++, so the manager has to turn such an index away before it shifts.
  cameras->AddMainCullingMask(false, 32);
  EXPECT_EQ(mainCamera->CullingMask(), everything) << "an index out of range changes nothing";
}

class FollowTest : public ServicesTest {
 protected:
  FollowTest() {
    first = scene->CreateObject("Tourist");
    first->GetTransform().SetPosition({1, 0, 1});
    second = scene->CreateObject("Boat");
    second->GetTransform().SetPosition({11, 0, 1});
    follower = scene->CreateObject("Rig")->AddComponent<Follow>();
    // Added to the target's position in world space: a target at (1, 0, 1) puts the rig at (1, 5,
    // -4).
    follower->followOffset = {0, 5, -5};
    // Set directly, the target is followed from the first frame; going through SetTarTrans would
    // start a glide instead.
    follower->tarTrans = first;
    engine.Frame();
  }
  tw::Vector3 At() const { return follower->GetTransform().Position(); }

  tw::GameObject* first;
  tw::GameObject* second;
  Follow* follower;
};

TEST_F(FollowTest, KeepsItsOffsetFromAMovingTargetUnlessToldNotTo) {
  EXPECT_TRUE(follower->isLookAt);
  EXPECT_TRUE(Near(At(), {1, 5, -4}));
  first->GetTransform().SetPosition({2, 1, 3});
  engine.Frame();
  EXPECT_TRUE(Near(At(), {2, 6, -2}));
  // Despite its name, this switch also stops the position from following, as the unchanged place
  // below shows.
  follower->isLookAt = false;
  first->GetTransform().SetPosition({9, 9, 9});
  engine.Frame();
  EXPECT_TRUE(Near(At(), {2, 6, -2}));
}

TEST_F(FollowTest, GlidesToANewTargetInFourTenthsOfASecondThenFollowsIt) {
  follower->SetTarTrans(second);
  // The rig's x runs from 1 to 11 in 0.4 s, or 25 units a second, so it is near 6 after 0.2 s. The
  // tolerance of 0.5 equals 0.02 s of travel and absorbs frame steps.
  engine.Advance(0.2);
  EXPECT_EQ(follower->TarTrans(), first) << "the old target stays until the glide ends";
  EXPECT_NEAR(At().x, 6, 0.5f) << "half way, at a steady pace";
  EXPECT_NEAR(At().y, 5, 1e-3f);
  // Moves both targets in mid-glide. At 0.3 s x should still be about 1 + 7.5 = 8.5, which a pull
  // towards -20 would spoil, while the second target's new z shows up only in the end point.
  first->GetTransform().SetPosition({-20, 0, 0});
  second->GetTransform().SetPosition({11, 0, 5});
  engine.Advance(0.1);
  EXPECT_NEAR(At().x, 8.5f, 0.5f) << "the old target no longer pulls";
  // Brings the total to 0.45 s, just past the end of the glide, when the new target takes over.
  engine.Advance(0.15);
  EXPECT_EQ(follower->TarTrans(), second);
  EXPECT_FALSE(follower->IsGliding());
  EXPECT_TRUE(Near(At(), {11, 5, 0})) << "the glide ends on the target where it is now";
  second->GetTransform().SetPosition({0, 0, 0});
  engine.Frame();
  EXPECT_TRUE(Near(At(), {0, 5, -5}));
}

TEST_F(FollowTest, ATargetFreedMidGlideLeavesTheObjectWhereItGot) {
  follower->SetTarTrans(second);
  engine.Advance(0.2);
  const tw::Vector3 reached = At();
  tw::Scene::Destroy(second);
  // Long enough for the glide to have finished. About 5 units were left to travel, far more than
  // the 0.3 allowed below, so a rig that kept going would be noticed.
  engine.Advance(0.5);
  EXPECT_TRUE(Near(At(), reached, 0.3f));
  EXPECT_FALSE(follower->IsGliding());
  EXPECT_EQ(follower->TarTrans(), nullptr) << "it had already left the old target";
}

class BlackScreenSpreadTest : public ServicesTest {
 protected:
  // The spread is left to each test, because one of them has to put an effect on the camera first.
  BlackScreenSpreadTest() {
    cameraObject = scene->CreateObject("Main Camera");
    cameraObject->AddComponent<tw::Camera>();
  }
  tw::GameObject* cameraObject;
};

TEST_F(BlackScreenSpreadTest, FeedsTheDarkeningCircleEveryFrameWithAHardEdgeWithoutBlur) {
  auto* spread = cameraObject->AddComponent<BlackScreenSpread>();
  EXPECT_FLOAT_EQ(spread->blur, 10);
  tw::CameraEffect* effect = cameraObject->GetComponent<tw::CameraEffect>();
  // The camera had no effect of its own, so the spread must have added this one, and done so
  // before any frame ran.
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Kind(), tw::ScreenEffect::kDarkenOutsideCircle);

  spread->center = {0.25f, 0.75f};
  spread->radius = 0.3f;
  spread->useEdgeBlur = true;
  engine.Frame();
  // The fallback of -1 is a value the test never sets, so a parameter that was not written cannot
  // pass for a correct one.
  EXPECT_FLOAT_EQ(effect->GetFloat("_Center_X", -1), 0.25f);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Center_Y", -1), 0.75f);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Radius", -1), 0.3f);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Sharp", -1), 10);

  spread->blur = 25;
  spread->radius = 0.6f;
  engine.Frame();
  EXPECT_FLOAT_EQ(effect->GetFloat("_Sharp", -1), 25);
  EXPECT_FLOAT_EQ(effect->GetFloat("_Radius", -1), 0.6f) << "an animated radius reaches the next frame";

  spread->useEdgeBlur = false;
  // With edge blur off, the sharpness becomes a fixed 200 and the blur of 25 set above is ignored.
  engine.Frame();
  EXPECT_FLOAT_EQ(effect->GetFloat("_Sharp", -1), 200);
}

TEST_F(BlackScreenSpreadTest, UsesTheEffectAlreadyOnTheCamera) {
  auto* existing = cameraObject->AddComponent<tw::CameraEffect>();
  existing->SetKind("Vignette");
  auto* spread = cameraObject->AddComponent<BlackScreenSpread>();
  spread->radius = 0.5f;
  engine.Frame();
  EXPECT_EQ(cameraObject->GetComponents<tw::CameraEffect>().size(), 1u);
  // An effect found on the camera keeps its kind and only receives the circle's parameters.
  EXPECT_EQ(existing->Kind(), "Vignette");
  EXPECT_FLOAT_EQ(existing->GetFloat("_Radius", -1), 0.5f);
  // useEdgeBlur was not touched here, so this also shows that it starts out off.
  EXPECT_FLOAT_EQ(existing->GetFloat("_Sharp", -1), 200);
}

}  // namespace
}  // namespace tidewater::test
