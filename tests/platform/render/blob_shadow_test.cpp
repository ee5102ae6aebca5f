// Contact shadows: what the render system gathers of them for a camera, and how a flying
// object's disc lies on its ground.
#include "platform/render/blob_shadow.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"

namespace tw {
namespace {

// A camera at the origin looking along +z.
class BlobShadowTest : public ::testing::Test {
 protected:
  void SetUp() override { camera = scene.CreateObject("Camera")->AddComponent<Camera>(); }
  // Every shadow gets an object of its own, so a test can disable, mask or destroy one without
  // touching the rest.
  BlobShadow* Place(Vector3 at) {
    GameObject* o = scene.CreateObject("Walker");
    o->GetTransform().SetPosition(at);
    return o->AddComponent<BlobShadow>();
  }
  // Asks the render system rather than the components, so the camera's culling takes part. The
  // list is new on each call and carries nothing over from an earlier one.
  std::vector<GroundBlob> Gather() {
    SceneDrawList list;
    RenderSystem::Current().Gather(camera->View(), list);
    return list.blobs;
  }

  // Declared first because the scene below is created from it; members are initialised in this
  // order and destroyed in reverse.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  Camera* camera = nullptr;
};

TEST_F(BlobShadowTest, OnlyEnabledShadowsOnActiveObjectsTheCameraSeesAreGathered) {
  BlobShadow* seen = Place({0, -1, 10});
  seen->SetRadius(0.6f);
  Place({0, -1, -10});  // behind the camera
  BlobShadow* disabled = Place({1, -1, 10});
  disabled->SetEnabled(false);
  BlobShadow* inactive = Place({-1, -1, 10});
  inactive->GetGameObject().SetActive(false);
  BlobShadow* masked = Place({2, -1, 10});
  masked->GetGameObject().SetLayer(5);
  // Clears only bit 5, the layer the masked object was just moved to, so the others stay visible.
  camera->SetCullingMask(~(1u << 5));
  BlobShadow* destroyed = Place({-2, -1, 10});
  scene.Destroy(&destroyed->GetGameObject());
  // Runs a frame so that the destruction has taken effect before the count.
  engine.Frame();

  const std::vector<GroundBlob> blobs = Gather();
  ASSERT_EQ(blobs.size(), 1u);
  EXPECT_FLOAT_EQ(blobs[0].centre.z, 10);
  EXPECT_FLOAT_EQ(blobs[0].centre.y, -1) << "an object on the ground keeps its disc at its feet";
  EXPECT_FLOAT_EQ(blobs[0].radius, 0.6f);

  // No frame runs in between: enabling has to show in the very next gather.
  disabled->SetEnabled(true);
  EXPECT_EQ(Gather().size(), 2u);
}

TEST_F(BlobShadowTest, AFlyingObjectsDiscStaysOnItsGroundWideningAndFadingWithHeight) {
  BlobShadow* drone = Place({3, 0, 10});
  drone->SetGroundHeight(0.2f);
  drone->GetGameObject().GetTransform().SetLocalScale({2, 2, 2});
  // The drone's scale of 2 is part of the expected radius. Height widens the disc by up to as much
  // again: halfway to kFadeHeight gives 2 * 1.5 = 3, the full height 2 * 2 = 4, while strength
  // falls from 1 through 0.5 to 0.
  const struct {
    float height;
    float radius;    // times the unscaled radius
    float strength;  // times the set strength
  } cases[] = {
      {0.2f, 2, 1},  // standing on its ground: scaled with its object
      {0.2f + BlobShadow::kFadeHeight / 2, 3, 0.5f},
      {0.2f + BlobShadow::kFadeHeight, 4, 0},
      {-1, 2, 1},  // below its ground (a dip): as if on it
  };
  for (const auto& c : cases) {
    drone->GetGameObject().GetTransform().SetPosition({3, c.height, 10});
    // Read from the component itself, because a disc of strength 0 still has a radius to check
    // here but is left out of the gathered list.
    const GroundBlob blob = drone->Blob();
    EXPECT_FLOAT_EQ(blob.centre.y, 0.2f) << c.height;
    EXPECT_FLOAT_EQ(blob.centre.x, 3) << c.height;
    EXPECT_NEAR(blob.radius, drone->Radius() * c.radius, 1e-5f) << c.height;
    EXPECT_NEAR(blob.strength, drone->Strength() * c.strength, 1e-5f) << c.height;
  }
  drone->GetGameObject().GetTransform().SetPosition({3, 0.2f + BlobShadow::kFadeHeight + 1, 10});
  EXPECT_TRUE(Gather().empty()) << "a faded disc is not drawn";
}

TEST_F(BlobShadowTest, ACopiedObjectCastsItsOwnContactShadow) {
  BlobShadow* original = Place({0, 0, 10});
  // Set before the copy is made, so finding 0.3 on the second disc shows that settings travel with
  // the copy.
  original->SetStrength(0.3f);
  GameObject* copy = scene.Instantiate(original->GetGameObject());
  copy->GetTransform().SetPosition({1, 0, 10});
  const std::vector<GroundBlob> blobs = Gather();
  ASSERT_EQ(blobs.size(), 2u);
  EXPECT_FLOAT_EQ(blobs[1].strength, 0.3f);
  scene.Destroy(copy);
  engine.Frame();
  EXPECT_EQ(Gather().size(), 1u);
}

}  // namespace
}  // namespace tw
