/*
 * Checks how RenderSystem::Gather turns the scene's mesh renderers into a SceneDrawList: one array
 * of instances, cut into groups that each name a mesh and a run of that array. Tests place
 * objects, gather through the fixture's camera and read back sharing, culling, draw order and
 * lifetime. The last test covers what Gather leaves behind for DrawnLately and SeenLately. That
 * record ages with engine.Frame, so the order of the two calls matters there.
 */
#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/scene.h"
#include "platform/input/screen.h"
#include "platform/render/mesh_factory.h"

namespace tw {
namespace {

// A camera at the origin looking along +z over a row of objects in front of it.
class GatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* cam = scene.CreateObject("Camera");
    camera = cam->AddComponent<Camera>();
  }

  // Creates a separate object for each call, by default an opaque unit box on the default layer.
  // The renderer is returned so that a test can change its layer, state or mesh before gathering.
  MeshRenderer* Place(const char* name, Vector3 at, MeshShape shape = MeshShape::Box(Vector3::One()),
                      bool transparent = false) {
    GameObject* o = scene.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetShape(shape);
    r->SetTransparent(transparent);
    return r;
  }

  SceneDrawList Gather() {
    SceneDrawList list;
    RenderSystem::Current().Gather(camera->View(), list);
    return list;
  }

  // Declared before the scene because the reference below is taken from this engine during
  // construction.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  Camera* camera = nullptr;
};

TEST_F(GatherTest, EqualShapesShareOneMeshAndOneInstancedGroup) {
  for (int i = 0; i < 5; ++i) Place("Crate", {static_cast<float>(i) - 2, 0, 10});
  Place("Ball", {0, 2, 10}, MeshShape::Sphere(0.5f));
  const SceneDrawList list = Gather();
  ASSERT_EQ(list.groups.size(), 2u);
  EXPECT_EQ(list.instances.size(), 6u);
  // Walks the groups and adds up their counts: each must start where the one before ended, as with
  // 0 and 5 for five crates followed by the ball. A gap or overlap would draw the wrong instances.
  uint32_t next = 0;
  for (const DrawGroup& g : list.groups) {
    EXPECT_EQ(g.firstInstance, next) << "groups must tile the instance array";
    next += g.instanceCount;
    ASSERT_NE(g.data, nullptr);
    EXPECT_EQ(g.data, RenderSystem::Current().Mesh(g.mesh));
  }
  // Found by its count of five, so the test does not depend on which group comes first.
  const auto crates =
      std::find_if(list.groups.begin(), list.groups.end(), [](const DrawGroup& g) { return g.instanceCount == 5; });
  ASSERT_NE(crates, list.groups.end());
  // Instance matrices carry each object's world pose.
  EXPECT_FLOAT_EQ(list.instances[crates->firstInstance].model.GetPosition().z, 10);
}

TEST_F(GatherTest, TheCullingMaskDecidesByLayer) {
  MeshRenderer* ground = Place("Ground", {0, 0, 10});
  MeshRenderer* water = Place("Water", {1, 0, 10});
  MeshRenderer* ui = Place("Marker", {2, 0, 10});
  water->GetGameObject().SetLayer(4);
  ui->GetGameObject().SetLayer(31);
  struct Case {
    uint32_t mask;
    std::size_t expected;
  };
  // Ground stays on layer 0, so mask 1 finds it alone; bits 4 and 31 pick water and marker, and an
  // empty mask draws nothing.
  for (const Case c :
       {Case{0xFFFFFFFFu, 3}, Case{1u, 1}, Case{1u << 4, 1}, Case{(1u << 4) | (1u << 31), 2}, Case{0, 0}}) {
    camera->SetCullingMask(c.mask);
    EXPECT_EQ(Gather().instances.size(), c.expected) << "mask " << c.mask;
  }
  camera->SetCullingMask(1u << 31);
  ASSERT_EQ(Gather().instances.size(), 1u);
  EXPECT_FLOAT_EQ(Gather().instances[0].model.GetPosition().x, 2);
  (void)ground;
}

TEST_F(GatherTest, TransparentThingsFollowOpaqueOnesFarthestFirst) {
  // The transparent objects are placed at depths 4, 30, 12 and 15, so creation order cannot pass
  // for depth order.
  Place("Glass near", {0, 0, 4}, MeshShape::Box(Vector3::One()), true);
  Place("Solid", {0, 0, 6});
  Place("Glass far", {0.5f, 0, 30}, MeshShape::Box(Vector3::One()), true);
  Place("Bubble mid", {-0.5f, 0, 12}, MeshShape::Sphere(0.5f), true);
  Place("Glass mid", {0, 0, 15}, MeshShape::Box(Vector3::One()), true);
  // Expected groups: the solid box, the glass at 30 and 15, the bubble at 12, and the glass at 4.
  // The near glass shares the box mesh but cannot join the other two, since the bubble must be
  // drawn between them.
  const SceneDrawList list = Gather();
  ASSERT_EQ(list.instances.size(), 5u);
  ASSERT_FALSE(list.groups.front().transparent);
  // Starts beyond any depth used here, so the first transparent instance passes; from then on each
  // must be strictly nearer than the last, within a group and across groups.
  float previous = 1e9f;
  bool seenTransparent = false;
  for (const DrawGroup& g : list.groups) {
    if (!g.transparent) {
      EXPECT_FALSE(seenTransparent) << "an opaque group after a transparent one";
      continue;
    }
    seenTransparent = true;
    for (uint32_t i = g.firstInstance; i < g.firstInstance + g.instanceCount; ++i) {
      const float z = list.instances[i].model.GetPosition().z;
      EXPECT_LT(z, previous);
      previous = z;
    }
  }
  // Far and mid glass are neighbours in depth order with the same mesh: one group of two.
  EXPECT_EQ(list.groups.size(), 4u);
}

TEST_F(GatherTest, InactiveDisabledDestroyedAndOffscreenRenderersAreSkipped) {
  MeshRenderer* kept = Place("Kept", {0, 0, 10});
  MeshRenderer* hidden = Place("Hidden", {1, 0, 10});
  MeshRenderer* disabled = Place("Disabled", {2, 0, 10});
  MeshRenderer* gone = Place("Gone", {3, 0, 10});
  Place("Behind", {0, 0, -10});
  Place("Beyond the far plane", {0, 0, 5000});
  Place("Far to the side", {400, 0, 10});
  GameObject* parent = scene.CreateObject("Parent");
  GameObject* child = scene.CreateObject("Child", parent);
  child->GetTransform().SetLocalPosition({-1, 0, 10});
  // Gets no shape of its own, yet is expected among the five at the end, so a renderer has
  // something to draw by default.
  child->AddComponent<MeshRenderer>();
  hidden->GetGameObject().SetActive(false);
  disabled->SetEnabled(false);
  parent->SetActive(false);
  Scene::Destroy(&gone->GetGameObject());
  // A frame runs so that the destroyed object is gone before gathering.
  engine.Frame();
  const SceneDrawList list = Gather();
  ASSERT_EQ(list.instances.size(), 1u);
  EXPECT_FLOAT_EQ(list.instances[0].model.GetPosition().x, 0);
  // A big object whose middle is off screen still reaches into view.
  Place("Wide", {12, 0, 10}, MeshShape::Box({30, 1, 1}));
  // Wide is centred at x = 12 and 30 across, so it spans -3 to 27 and crosses the middle of the
  // view. Culling by centre alone would lose it.
  EXPECT_EQ(Gather().instances.size(), 2u);
  parent->SetActive(true);
  hidden->GetGameObject().SetActive(true);
  disabled->SetEnabled(true);
  // Kept, Wide, Child, Hidden and Disabled. The destroyed object does not return, and the three
  // placed out of view stay culled.
  EXPECT_EQ(Gather().instances.size(), 5u);
  (void)kept;
}

// The sun comes from -x: a pillar just out of view on that side throws its shadow into the view,
// so the full look, whose shadow map takes its casters from the list, keeps it; the plain look,
// without shadows, and the far side do not.
TEST_F(GatherTest, CastersJustOutOfViewOnTheSunsSideAreKeptForTheirShadowsInTheFullLook) {
  camera->GetTransform().SetPosition({0, 20, 0});
  // Looks almost straight down; the small z offset keeps the view direction from being parallel to
  // the up axis, where the camera's roll would be undefined.
  camera->GetTransform().LookAt({0, 0, 0.01f});
  std::vector<MeshRenderer*> pillars;
  // Places 33 pillars on each side, half a unit apart and mirrored, so the edges of the view can
  // be compared. Each is 6 tall with its centre at y = 3, so it stands on y = 0.
  for (float x = 4; x <= 20; x += 0.5f) {
    for (const float side : {-1.0f, 1.0f})
      pillars.push_back(Place("Pillar", {side * x, 3, 0}, MeshShape::Box({1, 6, 1})));
  }
  engine.Frame();
  // Gathers at the given quality and returns the x positions sorted, so front() is the pillar
  // farthest towards the sun and back() the farthest away from it. The quality stays set
  // afterwards.
  const auto kept = [&](RenderQuality quality) {
    RenderSystem::Current().Lighting().quality = quality;
    std::vector<float> xs;
    for (const DrawInstance& i : Gather().instances) xs.push_back(i.model.GetPosition().x);
    std::sort(xs.begin(), xs.end());
    return xs;
  };
  const std::vector<float> plain = kept(RenderQuality::Low);
  const std::vector<float> full = kept(RenderQuality::High);
  // An empty list would make the front() and back() calls below invalid, so the test must stop
  // here.
  ASSERT_FALSE(plain.empty());
  ASSERT_LT(plain.size(), pillars.size()) << "some pillars lie out of view";
  EXPECT_LT(full.front(), plain.front()) << "one more on the sun's side";
  EXPECT_EQ(full.back(), plain.back()) << "none more on the far side";
  EXPECT_LE(plain.front() - full.front(), 3.0f) << "only those whose shadow reaches in";
}

TEST_F(GatherTest, CopiesDrawOnTheirOwnAndMeshesRegisteredByIdAreDrawn) {
  MeshRenderer* original = Place("Original", {0, 0, 10});
  original->SetColor(Color(1, 0, 0));
  GameObject* copy = scene.Instantiate(original->GetGameObject());
  copy->GetTransform().SetPosition({2, 0, 10});
  MeshData custom = MeshFactory::Cone(1, 1, 3);
  const MeshId id = RenderSystem::Current().RegisterMesh(std::move(custom));
  Place("Custom", {-2, 0, 10})->SetMesh(id);
  const SceneDrawList list = Gather();
  EXPECT_EQ(list.instances.size(), 3u);
  ASSERT_EQ(list.groups.size(), 2u);
  for (const DrawGroup& g : list.groups) {
    // The custom mesh forms its own group; the colour check is only for the original and its copy,
    // which share the box mesh.
    if (g.mesh == id) continue;
    ASSERT_EQ(g.instanceCount, 2u);
    EXPECT_EQ(list.instances[g.firstInstance].color, Color(1, 0, 0));
    EXPECT_EQ(list.instances[g.firstInstance + 1].color, Color(1, 0, 0));
  }
  EXPECT_TRUE(list.groups[0].mesh == id || list.groups[1].mesh == id);
  Scene::Destroy(copy);
  engine.Frame();
  // The original and the custom one are left once the copy is destroyed.
  EXPECT_EQ(RenderSystem::Current().RendererCount(), 2u);
  // Id 0 names no mesh.
  EXPECT_EQ(RenderSystem::Current().Mesh(0), nullptr);
}

TEST_F(GatherTest, WhatWasSeenIsKnownForAFrameAfterTheDrawing) {
  RenderSystem& render = RenderSystem::Current();
  const Vector3 ahead{0, 0, 10}, behind{0, 0, -10};
  engine.Frame();
  EXPECT_FALSE(render.DrawnLately()) << "nothing drawn yet";
  EXPECT_FALSE(render.SeenLately(ahead, 1));

  Gather();
  EXPECT_TRUE(render.DrawnLately());
  EXPECT_TRUE(render.SeenLately(ahead, 1));
  EXPECT_FALSE(render.SeenLately(behind, 1));
  // The centre is 10 behind the camera, so a radius of 12 reaches 2 units past it into the view,
  // while a radius of 1 falls well short.
  EXPECT_TRUE(render.SeenLately(behind, 12)) << "a big enough sphere reaches into the view";
  engine.Frame();
  EXPECT_TRUE(render.DrawnLately()) << "the frame after the drawing";
  EXPECT_TRUE(render.SeenLately(ahead, 1));
  // The second frame since the last Gather, one more than the record lasts.
  engine.Frame();
  EXPECT_FALSE(render.DrawnLately()) << "a frame that was not drawn in between";
  EXPECT_FALSE(render.SeenLately(ahead, 1));

  // Two views in one frame (a window and a screenshot): either one sees.
  Gather();
  // Turns the camera to face -z, so the second view sees only what the first did not. Both answers
  // hold only if the second Gather adds to the frame's record instead of replacing it.
  camera->GetTransform().SetRotation(Quaternion::AngleAxis(180, Vector3::Up()));
  Gather();
  EXPECT_TRUE(render.SeenLately(ahead, 1));
  EXPECT_TRUE(render.SeenLately(behind, 1));
}

}  // namespace
}  // namespace tw
