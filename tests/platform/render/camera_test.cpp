/*
 * These tests check how a camera maps the world to the screen and back, which camera counts as the
 * main one, and what its view hands over for drawing. Each test places cameras with the fixture's
 * helper and projects points whose pixel, depth or ray can be worked out by hand. The first test
 * takes the screen to be 1080 by 1920 pixels, so its centre is (540, 960). The scene lives in the
 * fixture's engine, and an object marked for destruction is checked only after a frame has run.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/screen.h"

namespace tw {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  // The position is set before LookAt, because the direction to the target depends on where the
  // object already stands.
  Camera* MakeCamera(const char* name, Vector3 position, Vector3 target) {
    GameObject* o = scene.CreateObject(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().LookAt(target);
    return o->AddComponent<Camera>();
  }

  // Members are initialised in the order they are declared, so the engine must stay above the
  // scene reference that is taken from it.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
};

TEST_F(CameraTest, TheLookAtPointLandsInTheScreenCentreAtItsDistance) {
  const Vector3 eyes[] = {{0, 10, -10}, {4, 3, 7}, {-6, 20, -1}, {0, 0, -5}};
  const Vector3 target{1, 0, 2};
  for (Vector3 eye : eyes) {
    Camera* camera = MakeCamera("Cam", eye, target);
    const Vector3 screen = camera->WorldToScreenPoint(target);
    EXPECT_NEAR(screen.x, 540, 0.05f);
    EXPECT_NEAR(screen.y, 960, 0.05f);
    // The target lies straight ahead, so its depth along the view axis equals its full distance:
    // from (0, 0, -5) to (1, 0, 2) that is the root of 50, about 7.07.
    EXPECT_NEAR(screen.z, Vector3::Distance(eye, target), 1e-3f);
  }
}

TEST_F(CameraTest, ScreenDirectionsFollowTheCamerasAxes) {
  Camera* camera = MakeCamera("Cam", {0, 10, -10}, {0, 0, 0});
  const Transform& t = camera->GetTransform();
  const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  const Vector3 right = camera->WorldToScreenPoint(t.Right());
  const Vector3 up = camera->WorldToScreenPoint(t.Up());
  EXPECT_GT(right.x, centre.x + 10);
  EXPECT_NEAR(right.y, centre.y, 0.05f);
  EXPECT_GT(up.y, centre.y + 10);
  EXPECT_NEAR(up.x, centre.x, 0.05f);
  // Seen from in front and above, the far side of the ground is higher on the screen.
  EXPECT_GT(camera->WorldToScreenPoint({0, 0, 3}).y, centre.y);
  // The camera is about 14.1 from the origin, so a point 20 units back along its axis lies some
  // 5.9 behind it and gets a negative depth.
  EXPECT_LT(camera->WorldToScreenPoint(Vector3{0, 0, 0} - t.Forward() * 20).z, 0) << "behind the camera";
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughWhatIsDrawnThere) {
  Camera* camera = MakeCamera("Cam", {2, 9, -7}, {0, 0, 1});
  const Transform& t = camera->GetTransform();
  const Ray centre = camera->ScreenPointToRay({540, 960});
  EXPECT_NEAR(Vector3::Dot(centre.direction, t.Forward()), 1, 1e-5f);
  EXPECT_NEAR(Vector3::Dot(centre.origin - t.Position(), t.Forward()), camera->NearClipPlane(), 1e-4f);
  for (Vector3 world : {Vector3{3, 0, 4}, Vector3{-2, 1, 0}, Vector3{0.5f, -1, 6}}) {
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    // With a unit direction this dot product gives the ray's closest approach to the point, so the
    // distance checked next is how far the ray misses it.
    const float along = Vector3::Dot(world - ray.origin, ray.direction);
    EXPECT_LT(Vector3::Distance(ray.GetPoint(along), world), 1e-3f);
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_LT(Vector3::Distance(back, world), 1e-3f);
  }
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
  Camera* camera = MakeCamera("Cam", {0, 0, -10}, {0, 0, 0});
  const float halfHeight = 10 * std::tan(camera->FieldOfView() * 0.5f * Mathf::Deg2Rad);
  // The top edge of the view at the target's depth lands on the top row, whatever the width.
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1920, 1080}}) {
    // The camera already exists when the size changes, so a projection cached at creation would
    // fail here. The first two sizes share the aspect 0.5625 and differ only in pixels.
    Screen::SetSize(w, h);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, halfHeight, 0}).y, static_cast<float>(h), 0.05f);
    EXPECT_NEAR(camera->WorldToScreenPoint({halfHeight * Camera::Aspect(), 0, 0}).x, static_cast<float>(w), 0.05f);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedCameraThenTheHighestDepth) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* low = MakeCamera("Low", {0, 0, -1}, {});
  Camera* high = MakeCamera("High", {0, 0, -2}, {});
  low->SetDepth(-1);
  high->SetDepth(3);
  EXPECT_EQ(Camera::Main(), high);
  // The tag outweighs depth: this camera wins with -1 against 3.
  low->GetGameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), low);
  low->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), high);
  high->GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // Only the tagged camera comes back. The other one's object stays inactive, so once this one is
  // destroyed there is no main camera left.
  low->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), low);
  Scene::Destroy(&low->GetGameObject());
  engine.Frame();
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ViewCarriesTheMatricesMaskAndClearColour) {
  Camera* camera = MakeCamera("Cam", {1, 5, -3}, {0, 0, 0});
  camera->SetCullingMask(0b101);
  camera->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f));
  const CameraView v = camera->View();
  EXPECT_EQ(v.cullingMask, 0b101u);
  EXPECT_EQ(v.clearColor, Color(0.1f, 0.2f, 0.3f));
  // The camera looks at the origin, which therefore lands in the middle of the view, with a depth
  // strictly between the two clip planes.
  const Vector3 ndc = v.viewProjection.MultiplyPoint({0, 0, 0});
  EXPECT_NEAR(ndc.x, 0, 1e-5f);
  EXPECT_NEAR(ndc.y, 0, 1e-5f);
  EXPECT_GT(ndc.z, -1);
  EXPECT_LT(ndc.z, 1);
}

}  // namespace
}  // namespace tw
